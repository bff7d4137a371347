// Fuzz target: any bytes as "splashads.xml". What is read is written and
// read back to the same records and text; a refused file changes nothing.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "services/splashads/SplashShownRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string textOf(const std::vector<SplashShownRecord> &records) {
  XmlDocument doc;
  SplashShownRecords::fillDocument(doc, records);
  return doc.toText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  std::vector<SplashShownRecord> records(1, SplashShownRecord{"kept", 3, 4});
  if (!SplashShownRecords::readDocument(doc, &records)) {
    if (records.size() != 1 || records[0].name != "kept" || records[0].timesshown != 3)
      __builtin_trap();
    return 0;
  }
  const std::string once = textOf(records);
  XmlDocument again;
  again.parse(once);
  std::vector<SplashShownRecord> reread;
  if (!SplashShownRecords::readDocument(again, &reread) || reread.size() != records.size() ||
      textOf(reread) != once)
    __builtin_trap();
  return 0;
}
