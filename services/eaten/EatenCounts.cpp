/*
 * Keeps two kinds of tally: a table made from the catalogue and looked up by name, and a growing
 * list for one attempt looked up by eaten index. The table gets its entries only in the
 * constructor. Copying and clearing change the counts in place, so pointers from find stay valid
 * as long as the table lives.
 */
#include "services/eaten/EatenCounts.h"

#include "services/eaten/EatenCatalogue.h"

#include <climits>

EatenCounts::EatenCounts(const EatenCatalogue *catalogue) {
  if (!catalogue)
    return;
  const int size = catalogue->size();
  for (int i = 0; i < size; ++i) {
    std::string name;
    auto record = std::make_unique<EatenCount>();
    record->count = 0;
    if (catalogue->getEntry(i, &name, &record->eatenIndex))
      records_[name] = std::move(record);
  }
}

EatenCount *EatenCounts::find(const std::string &name) const {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : it->second.get();
}

void EatenCounts::copyCountsFrom(const EatenCounts &other) {
  for (auto &record : records_)
    if (const EatenCount *source = other.find(record.first))
      record.second->count = source->count;
}

void EatenCounts::clearCounts() {
  for (auto &record : records_)
    record.second->count = 0;
}

int64_t EatenCounts::getTotal() const {
  // Summed in 64 bits, since two counts of 2147483647 already exceed an int.
  int64_t total = 0;
  for (const auto &record : records_)
    total += record.second->count;
  return total;
}

void EatenList::add(int eatenIndex) {
  for (auto &record : records_) {
    if (record->eatenIndex == eatenIndex) {
      // A full count stays put, as one more would overflow.
      if (record->count < INT_MAX)
        ++record->count;
      return;
    }
  }
  auto record = std::make_unique<EatenCount>();
  record->eatenIndex = eatenIndex;
  record->count = 1;
  records_.push_back(std::move(record));
}

const EatenCount *EatenList::get(int i) const {
  return i >= 0 && i < size() ? records_[i].get() : nullptr;
}
