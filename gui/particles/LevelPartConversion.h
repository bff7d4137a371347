#pragma once
// How positions and lengths of the previous part of a multi-part level map
// into the current part's frame. The multi-level provides it; particles and
// other things still alive when play moves on are converted through it.
#include "gui/util/Point.h"

class LevelPartConversion {
public:
  virtual ~LevelPartConversion() = default;
  virtual Point positionFromPreviousPart(const Point &p) const = 0;
  virtual double lengthFromPreviousPart(double length) const = 0;
};
