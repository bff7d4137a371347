/*
 * Keeps the speed rules common to the derived kinds: which speeds allow a representation, and how
 * a speed becomes an animation rate for the virtual setAnimationSpeed.
 */
#include "entities/visual/VisualRep.h"

void VisualRep::init() {
  trigger = BySpeed;
  speedMin = 0.0;
  speedMax = 100000000.0;
  speedMappingEnabled = false;
  speedDivisor = 1.0;
  rateMin = 0.0001;
  rateMax = 10000.0;
}

void VisualRep::setSpeedRange(double min, double max) {
  speedMin = min;
  speedMax = max;
}

void VisualRep::setSpeedMapping(bool enabled, double divisor, double minRate, double maxRate) {
  speedMappingEnabled = enabled;
  speedDivisor = divisor;
  rateMin = minRate;
  rateMax = maxRate;
}

bool VisualRep::isInSpeedRange(double speed) const {
  return speedMin <= speed && speed <= speedMax;
}

void VisualRep::applySpeed(double speed) {
  if (!speedMappingEnabled)
    return;
  // Divisor 2 with rates 0.5 to 3 turns speed 4 into 2, speed 10 into 3 and speed 0 into 0.5.
  double rate = speed / speedDivisor;
  // A NaN rate (0 / 0, or a NaN speed) would freeze the clock for good.
  if (!(rate >= rateMin))
    rate = rateMin;
  if (rate > rateMax)
    rate = rateMax;
  setAnimationSpeed(rate);
}
