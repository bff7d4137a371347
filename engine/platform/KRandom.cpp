#include "engine/platform/KRandom.h"

#include <ctime>

namespace {
// Linear congruential generator; the high 15 bits of the state are the value.
uint32_t g_state = 1;
} // namespace

namespace KRandom {

int next() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7fffu);
}

void seed(uint32_t value) { g_state = value; }

void seedFromClock() { seed(static_cast<uint32_t>(std::time(nullptr))); }

} // namespace KRandom
