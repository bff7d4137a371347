/*
 * Builds the text forms of numbers, money and times on top of intToString and a replaceable string
 * lookup. The lookup is one global function pointer shared by the grouping and money functions, so
 * their results change once setStringLookup installs another. The clock texts split their value by
 * division and remainder and pad the parts through twoDigits.
 */
#include "gui/util/TextUtils.h"

#include "gui/util/NumberUtils.h"

#include <cmath>

std::string toUpper(const std::string &text) {
  std::string out = text;
  for (char &c : out)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return out;
}

void replaceAll(std::string &text, const std::string &pattern, const std::string &replacement) {
  if (pattern.empty())
    return;
  // A replacement holding the pattern would be found again forever: then
  // carry on after it instead of from the start.
  const bool selfMatching = replacement.find(pattern) != std::string::npos;
  std::string::size_type from = 0;
  for (;;) {
    std::string::size_type at = text.find(pattern, from);
    if (at == std::string::npos)
      return;
    text.replace(at, pattern.size(), replacement);
    // Starting over lets a result match again: with "aa" replaced by "a", "aaaa" shrinks to "aaa",
    // "aa" and then "a".
    from = selfMatching ? at + replacement.size() : 0;
  }
}

namespace HGUI {

namespace {

std::string missingString(const std::string &, const std::string &) { return "#####"; }

StringLookup g_lookup = &missingString;

} // namespace

// Null brings back the default, so lookUpString can call the pointer unchecked.
void setStringLookup(StringLookup lookup) { g_lookup = lookup ? lookup : &missingString; }

std::string lookUpString(const std::string &key, const std::string &arg1) { return g_lookup(key, arg1); }

std::string intToCommaString(int n) {
  std::string s = intToString(n);
  const std::string sep = lookUpString("digitgroupseparator");
  // Each position counts from the end, so earlier insertions do not move
  // later ones.
  if (n >= 1000000000)
    s.insert(s.size() - 9, sep);
  // With a one-byte separator 1234567 becomes 1,234567 here (7 - 6 = 1), then 1,234,567 below (8 -
  // 3 = 5).
  if (n >= 1000000)
    s.insert(s.size() - 6, sep);
  if (n >= 1000)
    s.insert(s.size() - 3, sep);
  return s;
}

std::string intToFrancs(int n) {
  return lookUpString(n == 1 ? "numfrancssingular" : "numfrancsplural", intToCommaString(n));
}

} // namespace HGUI

namespace {

std::string twoDigits(int n) {
  if (n <= 0)
    return "00";
  if (n < 10)
    return "0" + intToString(n);
  return intToString(n);
}

} // namespace

std::string intSecondsToClockText(int seconds) {
  return intToString(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string secondsToClockText(double seconds, bool roundUp) {
  // 59.2 seconds reads 1:00 when rounded up and 0:59 otherwise.
  double x = roundUp ? std::ceil(seconds) : seconds;
  // Truncation toward zero; out-of-range values saturate.
  int whole = x < 0 ? ceilToInt(x) : floorToInt(x);
  return intSecondsToClockText(whole);
}

std::string hundredthsToClockText(int hundredths) {
  int rest = hundredths % 6000;
  return intToString(hundredths / 6000) + ":" + twoDigits(rest / 100) + "." + twoDigits(rest % 100);
}
