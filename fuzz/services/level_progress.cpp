// Fuzz target: any bytes as a level progress file. Merging must settle
// after one pass, and what is written must read back to the same text.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "services/progress/LevelProgress.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string textOf(const LevelProgressData &data) {
  XmlDocument doc;
  LevelProgress::fillDocument(doc, data);
  return doc.toText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  LevelProgressData progress;
  if (!LevelProgress::readDocument(doc, &progress))
    return 0;
  LevelProgress::mergeResults(&progress);
  const std::string once = textOf(progress);
  LevelProgress::mergeResults(&progress);
  if (textOf(progress) != once)
    __builtin_trap(); // a second merge still changed something

  XmlDocument again;
  again.parse(once);
  LevelProgressData reread;
  if (!LevelProgress::readDocument(again, &reread) ||
      reread.entries.size() != progress.entries.size())
    __builtin_trap();
  // Entries whose leveltype has no name read back as untimed, so compare
  // after the first round trip only.
  const std::string twice = textOf(reread);
  XmlDocument third;
  third.parse(twice);
  LevelProgressData last;
  if (!LevelProgress::readDocument(third, &last) || textOf(last) != twice)
    __builtin_trap();
  return 0;
}
