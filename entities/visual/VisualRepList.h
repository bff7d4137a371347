#pragma once
// An entity's representations in the order they were added, with the
// index of the current one (-1 none). A copy clones every representation
// and keeps the same current index.
#include "entities/visual/VisualRep.h"

#include <memory>
#include <vector>

class VisualRepList {
public:
  VisualRepList() = default;
  VisualRepList(const VisualRepList &other);
  VisualRepList &operator=(const VisualRepList &) = delete;

  void add(std::unique_ptr<VisualRep> rep) { reps.push_back(std::move(rep)); }
  // Null outside the list.
  VisualRep *get(int index) const;
  int count() const { return static_cast<int>(reps.size()); }
  bool empty() const { return reps.empty(); }
  VisualRep *current() const { return get(currentIndex); }
  int getCurrentIndex() const { return currentIndex; }
  void setCurrentIndex(int index) { currentIndex = index; }
  // With none current, the first one chosen by speed becomes current.
  void ensureCurrent();

private:
  std::vector<std::unique_ptr<VisualRep>> reps;
  int currentIndex = -1;
};
