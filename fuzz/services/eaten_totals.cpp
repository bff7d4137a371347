// Fuzz target: any bytes as an eaten-totals file over a small catalogue.
// Counts never read below 0, and the written file reads back the same.
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/data/XmlDocument.h"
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

std::string textOf(const EatenCounts &counts, const EatenCatalogue &catalogue) {
  XmlDocument doc;
  TotalEntitiesEaten::fillDocument(doc, counts, &catalogue);
  return doc.toText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  static const Catalogue catalogue;
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  EatenCounts counts(&catalogue);
  if (!TotalEntitiesEaten::readDocument(doc, &counts))
    return 0;
  for (const auto &record : counts.getRecords())
    if (record.second->count < 0)
      __builtin_trap();
  if (counts.getTotal() < 0)
    __builtin_trap();

  const std::string once = textOf(counts, catalogue);
  XmlDocument again;
  again.parse(once);
  EatenCounts reread(&catalogue);
  if (!TotalEntitiesEaten::readDocument(again, &reread) || textOf(reread, catalogue) != once ||
      reread.getTotal() != counts.getTotal())
    __builtin_trap();
  return 0;
}
