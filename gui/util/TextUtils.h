#pragma once
// Text helpers: upper-casing, pattern replacement, grouped numbers and money
// texts, and the clock texts of level times and timers.
#include <string>

// ASCII letters upper-cased, every other byte unchanged.
std::string toUpper(const std::string &text);

// Replaces occurrences of pattern until none is left, searching again from
// the start after each replacement. An empty pattern changes nothing.
void replaceAll(std::string &text, const std::string &pattern, const std::string &replacement);

namespace HGUI {

// Looks a key up in the string table and fills its first placeholder.
using StringLookup = std::string (*)(const std::string &key, const std::string &arg1);

// HOOK: the string table installs its lookup here when it is created; until
// then every key reads as missing ("#####"), as from an empty table.
void setStringLookup(StringLookup lookup);
std::string lookUpString(const std::string &key, const std::string &arg1 = std::string());

// n with digit groups separated by the "digitgroupseparator" text:
// 1234567 -> 1,234,567. Negative numbers are never grouped.
std::string intToCommaString(int n);
// "numfrancssingular" for 1, else "numfrancsplural", with the grouped number
// as the first placeholder.
std::string intToFrancs(int n);

} // namespace HGUI

// Clock texts: minutes unpadded, seconds (and hundredths) as two digits.
std::string intSecondsToClockText(int seconds);                  // 65 -> 1:05
std::string secondsToClockText(double seconds, bool roundUp);    // ceil first when roundUp
std::string hundredthsToClockText(int hundredths);              // 6507 -> 1:05.07
