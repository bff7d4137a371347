/*
 * Turns a length in metres into a number of three significant digits and a unit name from the
 * string table. unitIndex picks the unit and format divides by its size. The shared instance is
 * made on first use; after destroyInstance, pointers kept from earlier are invalid and the next
 * getInstance makes a new one.
 */
#include "screens/hud/UnitConverter.h"

#include "gui/data/StringTable.h"

#include <cstdio>

namespace {

UnitConverter *g_instance = nullptr;

struct Unit {
  const char *name;
  double metres;
};

// The sizes have to stay in rising order, because unitIndex searches from the end. The names are
// also the stems of the string table keys.
const Unit kUnits[UnitConverter::kUnitCount] = {
    {"picometers", 1e-12},         {"nanometers", 1e-9},    {"micrometers", 1e-6},
    {"millimeters", 0.001},        {"centimeters", 0.01},   {"meters", 1.0},
    {"kilometers", 1000.0},        {"megameters", 1e6},     {"gigameters", 1e9},
    {"astronomicalunit", 1.496e11}, {"kiloastronomicalunit", 1.496e14},
    {"parsec", 3.086e16},          {"kiloparsec", 3.086e19}, {"megaparsec", 3.086e22},
    {"gigaparsec", 3.086e25},      {"teraparsec", 3.086e28}, {"petaparsec", 3.086e31},
    {"exaparsec", 3.086e34},
};

// A length that would print as 1000 of a unit at three digits takes the
// next unit up instead.
constexpr double kSwitchFactor = 0.9995;

} // namespace

UnitConverter::UnitConverter() = default;

UnitConverter *UnitConverter::getInstance() {
  if (!g_instance)
    g_instance = new UnitConverter();
  return g_instance;
}

UnitConverter *UnitConverter::peekInstance() { return g_instance; }

void UnitConverter::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

int UnitConverter::unitIndex(double metres) const {
  for (int i = kUnitCount - 1; i >= 0; --i)
    if (metres >= kSwitchFactor * kUnits[i].metres)
      return i;
  return -1; // also NaN
}

const char *UnitConverter::unitName(int index) const {
  return index >= 0 && index < kUnitCount ? kUnits[index].name : "";
}

double UnitConverter::unitSize(int index) const {
  return index >= 0 && index < kUnitCount ? kUnits[index].metres : 0.0;
}

// Lengths without a unit give a bare 0. Beyond the largest unit the number can pass 1000 and takes
// exponent form, such as 1.62e+03.
std::string UnitConverter::format(double metres, bool abbreviated) const {
  const int unit = unitIndex(metres);
  if (unit < 0)
    return "0";
  char number[64];
  std::snprintf(number, sizeof number, "%.3g", metres / kUnits[unit].metres);
  const std::string text = StringTable::getInstance()->getString(
      std::string(kUnits[unit].name) + (abbreviated ? "_abr" : "_full"));
  return abbreviated ? number + text : std::string(number) + " " + text;
}
