// Fuzz target: any bytes as a checkpoint file. Every checkpoint kept has a
// usable level time, and the written file reads back the same.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "services/progress/MidLevelProgress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string textOf(const std::vector<MidLevelCheckpoint> &list) {
  XmlDocument doc;
  MidLevelProgress::fillDocument(doc, list);
  return doc.toText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  std::vector<MidLevelCheckpoint> list;
  if (!MidLevelProgress::readDocument(doc, &list))
    return 0;
  for (const MidLevelCheckpoint &c : list)
    if (!MidLevelProgress::isUsableTime(c.levelTime))
      __builtin_trap();

  const std::string once = textOf(list);
  XmlDocument again;
  again.parse(once);
  std::vector<MidLevelCheckpoint> reread;
  // Six decimals may round a time just under the limit up to it, never past.
  if (!MidLevelProgress::readDocument(again, &reread) || reread.size() != list.size())
    __builtin_trap();
  if (textOf(reread) != once)
    __builtin_trap();
  return 0;
}
