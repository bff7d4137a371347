#pragma once
// Lengths in metres as short texts with a unit from picometres to
// exaparsecs ("1.5 metres", "1.5m"), the unit texts from the string table.
#include <string>

class UnitConverter {
public:
  static UnitConverter *getInstance();
  static void destroyInstance();
  static UnitConverter *peekInstance();

  // abbreviated: number and "<unit>_abr" text joined; otherwise number, a
  // blank and the "<unit>_full" text. "0" below 0.9995 picometres (zero,
  // negative and NaN too); an endless length is "inf" exaparsecs.
  std::string format(double metres, bool abbreviated) const;

  static constexpr int kUnitCount = 18;
  // The unit a length takes, -1 when none does.
  int unitIndex(double metres) const;
  const char *unitName(int index) const;
  double unitSize(int index) const;

private:
  UnitConverter();
};
