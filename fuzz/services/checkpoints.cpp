// Fuzz target: any bytes as a checkpoint file. Every checkpoint kept has a
// usable level time, and the written file reads back the same.
#include "fuzz/services/SavedFileFuzz.h"
#include "services/progress/MidLevelProgress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct Codec {
  using Value = std::vector<MidLevelCheckpoint>;
  static bool read(const XmlDocument &doc, Value *value) { return MidLevelProgress::readDocument(doc, value); }
  static void write(XmlDocument &doc, const Value &value) { MidLevelProgress::fillDocument(doc, value); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<MidLevelCheckpoint> list;
  if (!savedfilefuzz::readBytes<Codec>(data, size, &list))
    return 0;
  for (const MidLevelCheckpoint &c : list)
    if (!MidLevelProgress::isUsableTime(c.levelTime))
      __builtin_trap();
  // Six decimals may round a time just under the limit up to it, never past.
  std::vector<MidLevelCheckpoint> reread;
  savedfilefuzz::rereadSame<Codec>(list, &reread);
  if (reread.size() != list.size())
    __builtin_trap();
  return 0;
}
