/*
 * Clamps, rounds and compares numbers and converts them to and from text. The rounding functions
 * hand their result to saturateToInt(), so the range checks sit in one place. Parsing tries a
 * short hand-written reader first and falls back to the C library with a fixed locale; the
 * caller's output is written only once the value has been accepted.
 */
#include "gui/util/NumberUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

// The positive form of INT_MIN does not fit an int, so it saturates to INT_MAX instead of
// overflowing.
int absInt(int n) { return n == INT_MIN ? INT_MAX : (n < 0 ? -n : n); }
float absFloat(float x) { return std::fabs(x); }
double absDouble(double x) { return std::fabs(x); }

int minInt(int a, int b) { return a < b ? a : b; }
int maxInt(int a, int b) { return a > b ? a : b; }
// Comparisons with NaN are false, so here and in maxDouble() b is returned when either argument is
// NaN.
double minDouble(double a, double b) { return a < b ? a : b; }
double maxDouble(double a, double b) { return a > b ? a : b; }

namespace {

// A null pointer is handed back as it is. NaN fails both tests and stays NaN.
template <typename T> T *clampValue(T *value, T lo, T hi) {
  if (value) {
    if (*value < lo)
      *value = lo;
    else if (*value > hi)
      *value = hi;
  }
  return value;
}

// Casting a double outside the int range is undefined, so the limits are handled before the cast.
// The cast itself cuts towards zero, which is why callers apply floor or ceil first.
int saturateToInt(double x) {
  if (std::isnan(x))
    return 0;
  if (x <= static_cast<double>(INT_MIN))
    return INT_MIN;
  if (x >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(x);
}

// The "C" locale, for parsing independent of whatever locale the process
// runs in.
locale_t cLocale() {
  // Created on the first call and then reused for the life of the process.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

} // namespace

int *clampInt(int *value, int lo, int hi) { return clampValue(value, lo, hi); }
float *clampFloat(float *value, float lo, float hi) { return clampValue(value, lo, hi); }
double *clampDouble(double *value, double lo, double hi) { return clampValue(value, lo, hi); }

int floorToInt(double x) { return saturateToInt(std::floor(x)); }
int roundToInt(double x) { return saturateToInt(std::floor(x + 0.5)); }
int ceilToInt(double x) { return saturateToInt(std::ceil(x)); }

// Dividing by 10.0 keeps the half that integer division would lose: 25 gives 3 and -25 gives -2.
int roundDivideByTen(int n) { return saturateToInt(std::floor(n / 10.0 + 0.5)); }

// 0.0625 seconds is 62.5 ms and gives 63.
int secondsToMs(double seconds) { return roundToInt(seconds * 1000.0); }

double withSignOf(double a, double s) { return s > 0 ? std::fabs(a) : -std::fabs(a); }

// Zero counts as having no sign, so the answer is false when either value is 0.
bool haveOppositeSigns(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Only the low eight bits count: 256 gives false here but true in intToBool().
bool byteToBool(int n) { return (n & 0xff) != 0; }
bool intToBool(int n) { return n != 0; }

bool toggleBool(bool *flag) {
  if (!flag)
    return false;
  *flag = !*flag;
  return *flag;
}

bool implies(bool a, bool b) { return !a || b; }

std::string boolToString(bool b) { return b ? "true" : "false"; }

std::string intToString(int n) { return std::to_string(n); }
std::string longToString(long n) { return std::to_string(n); }

std::string doubleToString(double x) {
  if (std::isnan(x))
    return std::signbit(x) ? "-nan" : "nan";
  if (std::isinf(x))
    return x < 0 ? "-inf" : "inf";
  // Largest double in fixed notation: 309 digits, six decimals, sign.
  char buf[400];
  // to_chars writes no terminating NUL, so the string is built from the range that ends at
  // res.ptr.
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  return std::string(buf, res.ptr);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain "[-+]digits" the quick way; the rest goes to strtoll_l.
bool quickInt(const char *p, long long *v) {
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  long long n = 0;
  int digits = 0;
  for (; isDigit(*p); ++p, ++digits) {
    // Eighteen digits fit a long long, but a longer run could overflow n, so it is left to the
    // library call.
    if (digits == 18)
      return false;
    n = n * 10 + (*p - '0');
  }
  if (digits == 0)
    return false;
  *v = negative ? -n : n;
  return true;
}

// Plain "[-+]digits[.digits]" of up to 15 digits, as strtod reads it: the
// digits are exact in a double and so is the power of ten, and one
// division rounds correctly. Exponents, hex, "inf", "nan" and leading
// white space go to strtod_l.
bool quickDouble(const char *p, double *v) {
  static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  long long n = 0;
  int digits = 0, decimals = 0;
  // The loops can take a sixteenth digit, which still fits n and makes the test below refuse the
  // text.
  for (; isDigit(*p) && digits <= 15; ++p, ++digits)
    n = n * 10 + (*p - '0');
  if (*p == '.')
    for (++p; isDigit(*p) && digits <= 15; ++p, ++digits, ++decimals)
      n = n * 10 + (*p - '0');
  const char c = *p;
  // These characters may mean that the number goes on: "1e3" would otherwise be read as 1.
  if (digits == 0 || digits > 15 || c == 'e' || c == 'E' || c == 'x' || c == 'X' || isDigit(c))
    return false;
  // "1.25" gives n = 125 and decimals = 2, so 125 / 100. The sign is applied to the double, so
  // "-0" keeps its minus sign.
  const double magnitude = static_cast<double>(n) / kPowers[decimals];
  *v = negative ? -magnitude : magnitude;
  return true;
}

} // namespace

bool parseIntText(const char *text, int *out) {
  long long v = 0;
  if (!quickInt(text, &v)) {
    char *end = nullptr;
    // The library sets errno on overflow but does not clear it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    v = strtoll_l(text, &end, 10, cLocale());
    if (end == text || errno == ERANGE)
      return false;
  }
  // A value such as 3000000000 fits a long long but not a 32-bit int, and is refused rather than
  // cut.
  if (v < INT_MIN || v > INT_MAX)
    return false;
  if (out)
    *out = static_cast<int>(v);
  return true;
}

bool parseDoubleText(const char *text, double *out) {
  double v = 0.0;
  if (!quickDouble(text, &v)) {
    char *end = nullptr;
    v = strtod_l(text, &end, cLocale());
    // Numbers too large for a double come back infinite and are refused here, together with the
    // words "inf" and "nan".
    if (end == text || !std::isfinite(v))
      return false;
  }
  if (out)
    *out = v;
  return true;
}

bool parseIntPrefix(const std::string &text, int *out) { return parseIntText(text.c_str(), out); }

bool parseDoublePrefix(const std::string &text, double *out) { return parseDoubleText(text.c_str(), out); }
