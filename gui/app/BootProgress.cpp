/*
 * Counts finished loading steps and passes each new total to the installed hook until finish stops
 * the count; reset leaves the hook installed.
 */
#include "gui/app/BootProgress.h"

namespace BootProgress {

namespace {
DrawHook g_draw = nullptr;
int g_steps = 0;
bool g_finished = false;
} // namespace

void setDrawHook(DrawHook hook) { g_draw = hook; }

void step() {
  if (g_finished)
    return;
  ++g_steps;
  if (g_draw)
    g_draw(g_steps);
}

int count() { return g_steps; }
void finish() { g_finished = true; }

void reset() {
  g_steps = 0;
  g_finished = false;
}

} // namespace BootProgress
