/*
 * Checks the number, text and clock helpers against tables of inputs with their expected results,
 * mostly one row per edge case. Parsers take a leading number and write through a pointer, so both
 * the return flag and the target are checked. Two pieces of state outlive a test: the process
 * locale, set back to "C" by the test that changes it, and the string lookup, installed and
 * removed by a fixture. Tests that format text or compare with strtod depend on both being
 * restored.
 */
#include "gui/util/NumberUtils.h"
#include "tests/support/TestSupport.h"
#include "gui/util/TextUtils.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Numbers, RoundingHalvesUpAndSaturates) {
  struct Case {
    double x;
    int floor, round, ceil;
  } cases[] = {{2.5, 2, 3, 3}, {-2.5, -3, -2, -2}, {-0.4, -1, 0, 0}, {7.0, 7, 7, 7}, {-7.6, -8, -8, -7}};
  for (const Case &c : cases) {
    EXPECT_EQ(floorToInt(c.x), c.floor) << c.x;
    EXPECT_EQ(roundToInt(c.x), c.round) << c.x;
    EXPECT_EQ(ceilToInt(c.x), c.ceil) << c.x;
  }
  // Bad data never becomes undefined behaviour.
  EXPECT_EQ(roundToInt(NAN), 0);
  EXPECT_EQ(roundToInt(1e300), INT_MAX);
  EXPECT_EQ(floorToInt(-INFINITY), INT_MIN);
  EXPECT_EQ(roundToInt(42), 42);
  EXPECT_EQ(roundDivideByTen(15), 2);
  // -15 / 10 is -1.5, and the half goes up to -1, as in roundToInt.
  EXPECT_EQ(roundDivideByTen(-15), -1);
  EXPECT_EQ(roundDivideByTen(14), 1);
}

TEST(Numbers, ClampsSignsAndBooleans) {
  int i = 12;
  // The clamp works in place and returns the same pointer, so the address is compared here and the
  // value on the next line.
  EXPECT_EQ(clampInt(&i, 0, 10), &i);
  EXPECT_EQ(i, 10);
  double d = -3;
  clampDouble(&d, -1, 1);
  EXPECT_EQ(d, -1);
  float f = 0.5f;
  clampFloat(&f, 0, 1);
  EXPECT_EQ(f, 0.5f);

  EXPECT_EQ(absInt(-4), 4);
  // The magnitude of INT_MIN is one more than INT_MAX, so the result saturates instead of
  // overflowing.
  EXPECT_EQ(absInt(INT_MIN), INT_MAX);
  EXPECT_EQ(minInt(3, -2), -2);
  EXPECT_EQ(maxDouble(3, -2), 3);
  EXPECT_EQ(withSignOf(-3, 1), 3);
  // Zero counts as negative here, so only a sign argument above zero gives a positive result.
  EXPECT_EQ(withSignOf(3, 0), -3);
  EXPECT_EQ(withSignOf(3, -1), -3);
  EXPECT_TRUE(haveOppositeSigns(1, -1));
  EXPECT_FALSE(haveOppositeSigns(0, -1));

  // Only the low byte counts: 0x100 has a low byte of 0 and is false, 0x101 has 1 and is true.
  // intToBool looks at the whole value.
  EXPECT_FALSE(byteToBool(0x100));
  EXPECT_TRUE(byteToBool(0x101));
  EXPECT_TRUE(intToBool(0x100));
  bool flag = false;
  EXPECT_TRUE(toggleBool(&flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(implies(true, false));
  EXPECT_TRUE(implies(false, false));
  EXPECT_EQ(boolToString(true), "true");
  EXPECT_EQ(boolToString(false), "false");
}

TEST(NumberText, FormatsLikeTheCLocale) {
  EXPECT_EQ(intToString(-42), "-42");
  EXPECT_EQ(longToString(9000000000L), "9000000000");
  EXPECT_EQ(doubleToString(0.55), "0.550000");
  EXPECT_EQ(doubleToString(2), "2.000000");
  EXPECT_EQ(doubleToString(0.5), "0.500000");
  EXPECT_EQ(doubleToString(-1234.5678912), "-1234.567891");
  EXPECT_EQ(doubleToString(1e20), "100000000000000000000.000000");
  // Rounding to six decimals leaves only zeros, but the minus sign stays.
  EXPECT_EQ(doubleToString(-0.0000001), "-0.000000");
}

TEST(NumberText, ParsesLeadingNumbersAndRejectsTheRest) {
  struct IntCase {
    const char *text;
    bool ok;
    int value;
  } ints[] = {{"12", true, 12},   {"  -7", true, -7}, {"12px", true, 12}, {"3.7", true, 3},
              {"+5", true, 5},    {"abc", false, 0},  {"", false, 0},     {"- 3", false, 0},
              {"99999999999", false, 0}, {"2147483647", true, INT_MAX}};
  for (const IntCase &c : ints) {
    // The -1 is a marker: a rejected text must leave the target untouched, so -1 has to survive
    // the call.
    int v = -1;
    EXPECT_EQ(parseIntPrefix(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
  }
  struct DoubleCase {
    const char *text;
    bool ok;
    double value;
  } doubles[] = {{"0.55", true, 0.55}, {" 2.5e2x", true, 250}, {".5", true, 0.5}, {"-3", true, -3},
                 {"nan", false, 0},    {"inf", false, 0},      {"-Infinity", false, 0},
                 {"1e999", false, 0},  {"x1", false, 0},       {"", false, 0}};
  for (const DoubleCase &c : doubles) {
    double v = -1;
    EXPECT_EQ(parseDoublePrefix(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
  }
}

// The quick reading of plain decimals gives exactly what strtod gives,
// down to the last bit, and leaves every other form to it.
TEST(NumberText, PlainDecimalsReadExactlyAsStrtod) {
  // These sit at the edges of a quick reading: 15 and 16 digits, a negative zero, a second dot,
  // exponent and hex forms. 9007199254740993 is 2^53 + 1, which a double can't hold, so it must
  // round just as strtod rounds it.
  std::vector<std::string> texts = {"0.1",      "-0.000000", "+7",      "123456789012345", "1234567890123456",
                                    "0.3000000000000000", "9007199254740993", "1.e5", "0x1p3", "007.50x",
                                    "1.5.5",    "-.5",       "2.500000px", "99999999999999.9", "4.35", "0.000001"};
  char buffer[64];
  for (int i = -2000; i <= 2000; ++i) {
    std::snprintf(buffer, sizeof buffer, "%f", i * 0.731);
    texts.emplace_back(buffer);
    std::snprintf(buffer, sizeof buffer, "%.3f", i / 7.0);
    texts.emplace_back(buffer);
  }
  for (const std::string &text : texts) {
    double quick = -1;
    const bool ok = parseDoublePrefix(text, &quick);
    char *end = nullptr;
    const double full = std::strtod(text.c_str(), &end);
    // This equality holds only for finite texts. strtod also consumes "inf" and "1e999", which
    // parseDoublePrefix rejects, so such texts don't belong in the list.
    ASSERT_EQ(ok, end != text.c_str()) << text;
    // Bytes are compared because == would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&quick, &full, sizeof full), 0) << text << ": " << quick << " / " << full;
  }
  int n = 0;
  // The digits alone, 2147483648, exceed INT_MAX, so the range check has to take the sign into
  // account.
  EXPECT_TRUE(parseIntPrefix("-2147483648", &n));
  EXPECT_EQ(n, INT_MIN);
  EXPECT_FALSE(parseIntPrefix("2147483648", &n));
  EXPECT_FALSE(parseIntPrefix("99999999999999999999", &n));
  EXPECT_TRUE(parseIntPrefix("+12x", &n));
  EXPECT_EQ(n, 12);
}

TEST(NumberText, IgnoresACommaDecimalLocale) {
  testsupport::TempDir dir;
  const char *found = testsupport::useCommaDecimalLocale(dir);
  if (!found) {
    // Later tests need the "C" locale whatever state the failed search left behind.
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no comma-decimal locale available";
  }
  EXPECT_EQ(doubleToString(0.55), "0.550000") << found;
  double v = 0;
  EXPECT_TRUE(parseDoublePrefix("0.25", &v));
  EXPECT_EQ(v, 0.25);
  v = 0;
  EXPECT_TRUE(parseDoublePrefix("1,5", &v)); // the comma is not a decimal mark
  EXPECT_EQ(v, 1.0);

  // The files the game saves read back in any country.
  XmlElement e("settings");
  e.setDoubleAttribute("music", 0.55);
  e.setFloatAttribute("sound", 0.25f);
  std::string text;
  e.getStringAttribute("music", &text);
  EXPECT_EQ(text, "0.550000");
  float sound = 0;
  EXPECT_FALSE(e.getFloatAttribute("sound", &sound));
  EXPECT_EQ(sound, 0.25f);
  // The checks above are EXPECTs, which carry on after a failure, so this reset is still reached.
  std::setlocale(LC_ALL, "C");
}

TEST(Text, UpperCaseAndReplaceAll) {
  // Only ASCII letters change; the bytes c3 a9, a UTF-8 e with an acute accent, pass through.
  EXPECT_EQ(toUpper("Goo level 3: \xc3\xa9t\xc3\xa9"), "GOO LEVEL 3: \xc3\xa9T\xc3\xa9");
  std::string s = "one<br>two<br>three";
  replaceAll(s, "<br>", "\n");
  EXPECT_EQ(s, "one\ntwo\nthree");
  // Removing the inner "ab" of "aabb" joins the outer letters into a new "ab", which must go too.
  std::string again = "aabb";
  replaceAll(again, "ab", ""); // searched again from the start
  EXPECT_EQ(again, "");
  std::string grow = "x.x";
  replaceAll(grow, "x", "xx"); // a replacement holding the pattern ends
  EXPECT_EQ(grow, "xx.xx");
  std::string same = "abc";
  // An empty pattern matches at any position, so the text is left as it is.
  replaceAll(same, "", "z");
  EXPECT_EQ(same, "abc");
}

class CommaStrings : public ::testing::Test {
protected:
  // Stands in for the string table. The number arrives in arg1 already grouped: 2500 comes as
  // "2,500" and leaves as "2,500 francs".
  static std::string lookup(const std::string &key, const std::string &arg1) {
    if (key == "digitgroupseparator")
      return ",";
    if (key == "numfrancssingular")
      return arg1 + " franc";
    if (key == "numfrancsplural")
      return arg1 + " francs";
    return "#####";
  }
  void SetUp() override { HGUI::setStringLookup(&lookup); }
  // The lookup outlives the fixture, and CommaStringsWithoutTable needs it to be null.
  void TearDown() override { HGUI::setStringLookup(nullptr); }
};

TEST_F(CommaStrings, GroupsDigitsOfPositiveNumbersOnly) {
  struct Case {
    int n;
    const char *text;
  } cases[] = {{999, "999"},           {1000, "1,000"},     {1234567, "1,234,567"},
               {2000000000, "2,000,000,000"}, {0, "0"}, {-5000, "-5000"}, {-1234567, "-1234567"},
               {INT_MAX, "2,147,483,647"}};
  for (const Case &c : cases)
    EXPECT_EQ(HGUI::intToCommaString(c.n), c.text);
  EXPECT_EQ(HGUI::intToFrancs(1), "1 franc");
  EXPECT_EQ(HGUI::intToFrancs(0), "0 francs");
  EXPECT_EQ(HGUI::intToFrancs(2500), "2,500 francs");
}

TEST(CommaStringsWithoutTable, ReadLikeAnEmptyTable) {
  EXPECT_EQ(HGUI::intToFrancs(3), "#####");
}

TEST(ClockText, MinutesSecondsAndHundredths) {
  struct Seconds {
    int s;
    const char *text;
  } secs[] = {{65, "1:05"}, {600, "10:00"}, {59, "0:59"}, {0, "0:00"}, {750, "12:30"}, {-65, "-1:00"}};
  for (const Seconds &c : secs)
    EXPECT_EQ(intSecondsToClockText(c.s), c.text) << c.s;
  // With true a started second counts in full, so 59.2 becomes 60 and carries into the minutes;
  // with false the fraction is dropped.
  EXPECT_EQ(secondsToClockText(59.2, true), "1:00");
  EXPECT_EQ(secondsToClockText(59.9, false), "0:59");
  EXPECT_EQ(secondsToClockText(-0.5, false), "0:00");
  EXPECT_EQ(secondsToClockText(NAN, true), "0:00");

  struct Hundredths {
    int h;
    const char *text;
  } hs[] = {{6507, "1:05.07"}, {100, "0:01.00"}, {0, "0:00.00"}, {5999, "0:59.99"}, {61234, "10:12.34"}};
  for (const Hundredths &c : hs)
    EXPECT_EQ(hundredthsToClockText(c.h), c.text) << c.h;
}

} // namespace
