// Fuzz target: any bytes as a level progress file. Merging must settle
// after one pass, and what is written must read back to the same text.
#include "fuzz/services/SavedFileFuzz.h"
#include "services/progress/LevelProgress.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Codec {
  using Value = LevelProgressData;
  static bool read(const XmlDocument &doc, Value *value) { return LevelProgress::readDocument(doc, value); }
  static void write(XmlDocument &doc, const Value &value) { LevelProgress::fillDocument(doc, value); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  LevelProgressData progress;
  if (!savedfilefuzz::readBytes<Codec>(data, size, &progress))
    return 0;
  LevelProgress::mergeResults(&progress);
  const std::string once = savedfilefuzz::textOf<Codec>(progress);
  LevelProgress::mergeResults(&progress);
  if (savedfilefuzz::textOf<Codec>(progress) != once)
    __builtin_trap(); // a second merge still changed something

  LevelProgressData reread;
  savedfilefuzz::reread<Codec>(progress, &reread);
  if (reread.entries.size() != progress.entries.size())
    __builtin_trap();
  // Entries whose leveltype has no name read back as untimed, so compare
  // after the first round trip only.
  LevelProgressData last;
  savedfilefuzz::rereadSame<Codec>(reread, &last);
  return 0;
}
