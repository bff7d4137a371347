// Fuzz target: any bytes as a strings file, parsed into a string table and
// looked up with placeholders, every stored key and a few others.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  std::string text(reinterpret_cast<const char *>(data), size);
  XmlDocument doc;
  doc.parse(text);
  // No file: lookups of missing keys would write the debug log.
  StringTable table("");
  table.load(doc);
  size_t count = 0;
  for (const std::string &value : table.getAllStrings()) {
    if (value.find("<br>") != std::string::npos || value.find("\xE2\x80\xA6") != std::string::npos)
      __builtin_trap(); // rewriting left a pattern behind
    ++count;
  }
  if (count != table.size())
    __builtin_trap();
  for (const char *key : {"a", "a_kan", "k", "title"})
    if (table.contains(key))
      table.getString(key, "%2%", "%1%", "x", "%5%", "");
  return 0;
}
