#include "gui/util/NumberUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

int absInt(int n) { return n == INT_MIN ? INT_MAX : (n < 0 ? -n : n); }
float absFloat(float x) { return std::fabs(x); }
double absDouble(double x) { return std::fabs(x); }

int minInt(int a, int b) { return a < b ? a : b; }
int maxInt(int a, int b) { return a > b ? a : b; }
double minDouble(double a, double b) { return a < b ? a : b; }
double maxDouble(double a, double b) { return a > b ? a : b; }

namespace {

template <typename T> T *clampValue(T *value, T lo, T hi) {
  if (value) {
    if (*value < lo)
      *value = lo;
    else if (*value > hi)
      *value = hi;
  }
  return value;
}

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

int roundDivideByTen(int n) { return saturateToInt(std::floor(n / 10.0 + 0.5)); }

double withSignOf(double a, double s) { return s > 0 ? std::fabs(a) : -std::fabs(a); }

bool haveOppositeSigns(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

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
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 6);
  return std::string(buf, res.ptr);
}

bool parseIntPrefix(const std::string &text, int *out) {
  const char *begin = text.c_str();
  char *end = nullptr;
  errno = 0;
  long long v = strtoll_l(begin, &end, 10, cLocale());
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return false;
  if (out)
    *out = static_cast<int>(v);
  return true;
}

bool parseDoublePrefix(const std::string &text, double *out) {
  const char *begin = text.c_str();
  char *end = nullptr;
  double v = strtod_l(begin, &end, cLocale());
  if (end == begin || !std::isfinite(v))
    return false;
  if (out)
    *out = v;
  return true;
}
