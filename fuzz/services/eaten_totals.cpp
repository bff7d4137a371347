// Fuzz target: any bytes as an eaten-totals file over a small catalogue.
// Counts never read below 0, and the written file reads back the same.
#include "fuzz/services/SavedFileFuzz.h"
#include "services/eaten/EatenCatalogue.h"
#include "services/eaten/EatenCounts.h"
#include "services/eaten/TotalEntitiesEaten.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Two entries share a name, as catalogue rebuilds can leave them.
class Catalogue : public EatenCatalogue {
public:
  int size() const override { return 5; }
  bool getEntry(int index, std::string *name, int *eatenIndex) const override {
    static const char *const names[] = {"apple", "bee", "cat", "bee", "zebra"};
    if (index < 0 || index >= size())
      return false;
    if (name)
      *name = names[index];
    if (eatenIndex)
      *eatenIndex = index;
    return true;
  }
};

const Catalogue &catalogue() {
  static const Catalogue instance;
  return instance;
}

struct Codec {
  using Value = EatenCounts;
  static bool read(const XmlDocument &doc, Value *value) { return TotalEntitiesEaten::readDocument(doc, value); }
  static void write(XmlDocument &doc, const Value &value) {
    TotalEntitiesEaten::fillDocument(doc, value, &catalogue());
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  EatenCounts counts(&catalogue());
  if (!savedfilefuzz::readBytes<Codec>(data, size, &counts))
    return 0;
  for (const auto &record : counts.getRecords())
    if (record.second->count < 0)
      __builtin_trap();
  if (counts.getTotal() < 0)
    __builtin_trap();

  EatenCounts reread(&catalogue());
  savedfilefuzz::rereadSame<Codec>(counts, &reread);
  if (reread.getTotal() != counts.getTotal())
    __builtin_trap();
  return 0;
}
