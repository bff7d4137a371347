#pragma once
// Random numbers from the game's 15-bit generator (KRandom, 0..32767).

// In [0, 1], both ends possible.
double random01();
// a + r * (b - a), r as random01.
double randomBetween(double a, double b);
float randomFloatBetween(float a, float b);
// a + draw % (b - a): a up to b - 1 when b > a; a when b equals a; when
// b < a the results run from a up to 2a - b - 1.
int randomIntBetween(int a, int b);
