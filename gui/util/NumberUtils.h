#pragma once
// Rounding, clamping, boolean helpers and the number <-> text conversions of
// the whole game. Number text never depends on the process locale: a data
// file written in one country must read back in any other.
#include <string>

// --- numbers -------------------------------------------------------------

int absInt(int n);
float absFloat(float x);
double absDouble(double x);

int minInt(int a, int b);
int maxInt(int a, int b);
double minDouble(double a, double b);
double maxDouble(double a, double b);

// In place: below lo becomes lo, above hi becomes hi. Returns value.
int *clampInt(int *value, int lo, int hi);
float *clampFloat(float *value, float lo, float hi);
double *clampDouble(double *value, double lo, double hi);

// floor(x), floor(x + 0.5) and ceil(x) as integers; halves round up, also
// below zero (-2.5 gives -2). Values beyond the integer range saturate and
// NaN gives 0, so bad data never turns into undefined behaviour.
int floorToInt(double x);
int roundToInt(double x);
int ceilToInt(double x);
// Integer forms, for widgets that already hold whole pixels.
inline int floorToInt(int n) { return n; }
inline int roundToInt(int n) { return n; }
inline int ceilToInt(int n) { return n; }

// floor(n / 10 + 0.5)
int roundDivideByTen(int n);

// Seconds as whole milliseconds, halves up; saturates like roundToInt, so
// a clock that ran for weeks still gives a time.
int secondsToMs(double seconds);

// abs(a) when s > 0, else -abs(a) (s = 0 gives the negative).
double withSignOf(double a, double s);
bool haveOppositeSigns(double a, double b);

// --- booleans ------------------------------------------------------------

// The low byte of n is not zero.
bool byteToBool(int n);
bool intToBool(int n);
// Flips the flag and returns its new value.
bool toggleBool(bool *flag);
// not a, or b
bool implies(bool a, bool b);
// "true" or "false"
std::string boolToString(bool b);

// --- number text ---------------------------------------------------------

std::string intToString(int n);       // as "%d"
std::string longToString(long n);     // as "%ld"
std::string doubleToString(double x); // as "%f": six decimals, a '.' always

// Reads a leading integer the way "%d" does (leading white space skipped,
// trailing text ignored, so "12px" reads 12 and "3.7" reads 3). False, with
// *out untouched, when the text does not begin with a number or the number
// does not fit an int.
bool parseIntPrefix(const std::string &text, int *out);

// Reads a leading real the way "%lf" does. False, with *out untouched, when
// the text does not begin with a number or the number is not finite.
bool parseDoublePrefix(const std::string &text, double *out);

// The same two over a NUL-terminated text.
bool parseIntText(const char *text, int *out);
bool parseDoubleText(const char *text, double *out);
