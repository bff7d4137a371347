/*
 * Holds the target pointers in a fixed array, oldest first, with g_count as the index of the next
 * free slot.
 */
#include "engine/sdl/KRenderTargetStack.h"

namespace {
KGraphicSDL *g_targets[KRenderTargetStack::kDepth];
int g_count = 0;
} // namespace

void KRenderTargetStack::push(KGraphicSDL *target) {
  if (g_count == kDepth) {
    // With A B C D held, pushing E shifts to B C D and E takes the last slot.
    for (int i = 1; i < kDepth; ++i)
      g_targets[i - 1] = g_targets[i];
    --g_count;
  }
  g_targets[g_count++] = target;
}

KGraphicSDL *KRenderTargetStack::pop() {
  if (g_count == 0)
    return nullptr;
  KGraphicSDL *target = g_targets[--g_count];
  g_targets[g_count] = nullptr;
  return target;
}

KGraphicSDL *KRenderTargetStack::top() { return g_count ? g_targets[g_count - 1] : nullptr; }

int KRenderTargetStack::size() { return g_count; }

void KRenderTargetStack::clear() {
  for (auto &target : g_targets)
    target = nullptr;
  g_count = 0;
}
