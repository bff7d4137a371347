/*
 * Scales single draws of the generator into real and integer ranges.
 */
#include "gui/util/RandomUtils.h"

#include "engine/platform/KRandom.h"

#include <climits>
#include <cstdint>

double random01() { return KRandom::next() / 32767.0; }

double randomBetween(double a, double b) { return a + KRandom::next() / 32767.0 * (b - a); }

float randomFloatBetween(float a, float b) {
  return a + static_cast<float>(KRandom::next()) / 32767.0f * (b - a);
}

int randomIntBetween(int a, int b) {
  if (a == b)
    return a;
  // 64-bit so that wide ranges neither overflow nor divide by zero.
  const int64_t span = static_cast<int64_t>(b) - a;
  // The remainder keeps the sign of the draw, not of the span: a = 5, b = 2 and a draw of 7 give 5
  // + 7 % -3 = 6.
  int64_t v = a + KRandom::next() % span;
  if (v > INT_MAX)
    v = INT_MAX;
  if (v < INT_MIN)
    v = INT_MIN;
  return static_cast<int>(v);
}
