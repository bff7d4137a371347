#pragma once
// A Mersenne-Twister generator (MT19937) seeded from the clock's seconds, so
// two runs started within the same second draw the same values. The
// settings store draws from it; game logic uses KRandom.
#include <cstdint>
#include <random>

class Random {
public:
  // Created on first use, seeded with time(nullptr).
  static Random *getInstance();
  static void destroy();

  // Seeded with the reference algorithm's single-value seeding.
  explicit Random(uint32_t seed) : mt_(seed) {}

  uint32_t next() { return static_cast<uint32_t>(mt_()); }

private:
  std::mt19937 mt_;
};
