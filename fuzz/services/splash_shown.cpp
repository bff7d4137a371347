// Fuzz target: any bytes as "splashads.xml". What is read is written and
// read back to the same records and text; a refused file changes nothing.
#include "fuzz/services/SavedFileFuzz.h"
#include "services/splashads/SplashShownRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Codec {
  using Value = std::vector<SplashShownRecord>;
  static bool read(const XmlDocument &doc, Value *value) { return SplashShownRecords::readDocument(doc, value); }
  static void write(XmlDocument &doc, const Value &value) { SplashShownRecords::fillDocument(doc, value); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<SplashShownRecord> records(1, SplashShownRecord{"kept", 3, 4});
  if (!savedfilefuzz::readBytes<Codec>(data, size, &records)) {
    if (records.size() != 1 || records[0].name != "kept" || records[0].timesshown != 3)
      __builtin_trap();
    return 0;
  }
  std::vector<SplashShownRecord> reread;
  savedfilefuzz::rereadSame<Codec>(records, &reread);
  if (reread.size() != records.size())
    __builtin_trap();
  return 0;
}
