#pragma once
// The game's one random generator: 15-bit values 0..32767, the same range on
// every platform, so that every "rand() % n" of the game behaves alike.
// Seeded from the clock at start-up; tests seed it to replay a sequence.
#include <cstdint>

namespace KRandom {

constexpr int kMax = 32767;

// Next value in 0..kMax.
int next();

// Restart the sequence from a seed.
void seed(uint32_t value);

// Seed from the wall clock (start-up).
void seedFromClock();

} // namespace KRandom
