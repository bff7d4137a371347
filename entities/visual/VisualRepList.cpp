/*
 * Looks representations up by a bounds-checked index, so a current index of -1 or past the end
 * counts as none and lets ensureCurrent pick another.
 */
#include "entities/visual/VisualRepList.h"

VisualRepList::VisualRepList(const VisualRepList &other) : currentIndex(other.currentIndex) {
  reps.reserve(other.reps.size());
  for (const auto &rep : other.reps)
    reps.push_back(rep->clone());
}

VisualRep *VisualRepList::get(int index) const {
  return index >= 0 && index < count() ? reps[index].get() : nullptr;
}

void VisualRepList::ensureCurrent() {
  if (current())
    return;
  for (int i = 0; i < count(); ++i)
    if (reps[i]->getTrigger() == VisualRep::BySpeed) {
      currentIndex = i;
      return;
    }
}
