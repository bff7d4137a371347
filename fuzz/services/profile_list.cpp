// Fuzz target: any bytes as a profile list file. The list read back must
// respect the limit, name a listed profile as active, and survive a write
// and a second read unchanged.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "services/profiles/Profiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  std::vector<std::string> names;
  std::string active;
  if (!Profiles::readDocument(doc, &names, &active))
    return 0;
  if (static_cast<int>(names.size()) > Profiles::kMaxProfiles)
    __builtin_trap();
  if (!active.empty() && std::find(names.begin(), names.end(), active) == names.end())
    __builtin_trap();
  // Empty only with no names, or when an unnamed profile is the one chosen.
  if (active.empty() && std::find(names.begin(), names.end(), active) == names.end() &&
      !names.empty())
    __builtin_trap();

  XmlDocument written;
  Profiles::fillDocument(written, names, active);
  XmlDocument again;
  again.parse(written.toText());
  std::vector<std::string> names2;
  std::string active2;
  if (!Profiles::readDocument(again, &names2, &active2) || names2 != names || active2 != active)
    __builtin_trap();
  return 0;
}
