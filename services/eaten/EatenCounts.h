#pragma once
// Eaten counts: one table per profile (by catalogue name) and the list of
// one attempt (by eaten index, in first-eaten order).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EatenCatalogue;

struct EatenCount {
  int eatenIndex = -1;
  int count = 0;
};

// Name -> count, in byte order of the names.
class EatenCounts {
public:
  using Map = std::map<std::string, std::unique_ptr<EatenCount>>;

  // A zero count for every catalogue entry under its name (a later entry
  // of the same name replaces an earlier one).
  explicit EatenCounts(const EatenCatalogue *catalogue);

  EatenCount *find(const std::string &name) const;
  const Map &getRecords() const { return records_; }
  // Copies into our records the counts of the names other holds too; the
  // records themselves stay the same objects.
  void copyCountsFrom(const EatenCounts &other);
  void clearCounts();
  int64_t getTotal() const;

private:
  Map records_;
};

// The things eaten in one attempt.
class EatenList {
public:
  // One more of that eaten index.
  void add(int eatenIndex);
  void clear() { records_.clear(); }
  int size() const { return static_cast<int>(records_.size()); }
  // Null when i is out of range.
  const EatenCount *get(int i) const;

private:
  std::vector<std::unique_ptr<EatenCount>> records_;
};
