// Fuzz target: any bytes as a profile list file. The list read back must
// respect the limit, name a listed profile as active, and survive a write
// and a second read unchanged.
#include "fuzz/services/SavedFileFuzz.h"
#include "services/profiles/Profiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct ProfileList {
  std::vector<std::string> names;
  std::string active;
};

struct Codec {
  using Value = ProfileList;
  static bool read(const XmlDocument &doc, Value *value) {
    return Profiles::readDocument(doc, &value->names, &value->active);
  }
  static void write(XmlDocument &doc, const Value &value) { Profiles::fillDocument(doc, value.names, value.active); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  ProfileList list;
  if (!savedfilefuzz::readBytes<Codec>(data, size, &list))
    return 0;
  const std::vector<std::string> &names = list.names;
  const std::string &active = list.active;
  if (static_cast<int>(names.size()) > Profiles::kMaxProfiles)
    __builtin_trap();
  if (!active.empty() && std::find(names.begin(), names.end(), active) == names.end())
    __builtin_trap();
  // Empty only with no names, or when an unnamed profile is the one chosen.
  if (active.empty() && std::find(names.begin(), names.end(), active) == names.end() &&
      !names.empty())
    __builtin_trap();

  ProfileList again;
  savedfilefuzz::reread<Codec>(list, &again);
  if (again.names != names || again.active != active)
    __builtin_trap();
  return 0;
}
