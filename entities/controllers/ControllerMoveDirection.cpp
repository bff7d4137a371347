/*
 * Steers an entity along a heading that may be redrawn from time to time. The settings record is
 * loaded from binary or XML and makeController copies it into a controller. From there start draws
 * the first heading and interval, and each steer counts the interval down, redraws when it runs
 * out and aims along the heading.
 */
#include "entities/controllers/ControllerMoveDirection.h"

#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"

#include <cmath>

// The data carries no field names, so order and types must match writeBinary: eight doubles and
// one four-byte flag, which is true only for exactly 1.
void ContVarMoveDirection::readBinary(BinaryFile &file) {
  priority = file.readDouble();
  firstPriority = file.readDouble();
  first = file.readInt() == 1;
  maxSpeed = file.readDouble();
  accel = file.readDouble();
  direction = file.readDouble();
  directionVariation = file.readDouble();
  changeDirectionMinPeriod = file.readDouble();
  changeDirectionMaxPeriod = file.readDouble();
}

void ContVarMoveDirection::writeBinary(BinaryFile &file) const {
  file.writeDouble(priority);
  file.writeDouble(firstPriority);
  file.writeBool(first);
  file.writeDouble(maxSpeed);
  file.writeDouble(accel);
  file.writeDouble(direction);
  file.writeDouble(directionVariation);
  file.writeDouble(changeDirectionMinPeriod);
  file.writeDouble(changeDirectionMaxPeriod);
}

void ContVarMoveDirection::readXml(const XmlElement &element) {
  element.getDoubleAttribute("priority", &priority);
  element.getDoubleAttribute("firstpriority", &firstPriority);
  element.getBoolAttribute("first", &first);
  element.getDoubleAttribute("maxspeed", &maxSpeed);
  element.getDoubleAttribute("accel", &accel);
  element.getDoubleAttribute("direction", &direction);
  element.getDoubleAttribute("directionvariation", &directionVariation);
  element.getDoubleAttribute("changedirectionminperiod", &changeDirectionMinPeriod);
  element.getDoubleAttribute("changedirectionmaxperiod", &changeDirectionMaxPeriod);
}

void ContVarMoveDirection::writeXml(XmlElement &element) const {
  element.setDoubleAttribute("priority", priority);
  element.setDoubleAttribute("firstpriority", firstPriority);
  element.setBoolAttribute("first", first);
  element.setDoubleAttribute("maxspeed", maxSpeed);
  element.setDoubleAttribute("accel", accel);
  element.setDoubleAttribute("direction", direction);
  element.setDoubleAttribute("directionvariation", directionVariation);
  element.setDoubleAttribute("changedirectionminperiod", changeDirectionMinPeriod);
  element.setDoubleAttribute("changedirectionmaxperiod", changeDirectionMaxPeriod);
}

// Only copies the settings. The heading stays 0 until start draws one, whatever the direction
// says.
EntityControllerPtr ContVarMoveDirection::makeController() const {
  boost::shared_ptr<ControllerMoveDirection> c(new ControllerMoveDirection());
  c->setPriority(priority);
  c->setFirstPriority(firstPriority);
  c->setFirst(first);
  c->setSpeed(maxSpeed);
  c->setAccel(accel);
  c->setDirection(direction);
  c->setVariation(directionVariation);
  c->setChangeMinPeriod(changeDirectionMinPeriod);
  c->setChangeMaxPeriod(changeDirectionMaxPeriod);
  return c;
}

ControllerMoveDirection::ControllerMoveDirection() {
  priority = 0.5;
  firstPriority = 0.5;
  affectDist = 1.0;
  firstAffectDist = 1.0;
}

EntityControllerPtr ControllerMoveDirection::clone() const {
  return EntityControllerPtr(new ControllerMoveDirection(*this));
}

double ControllerMoveDirection::pickHeading() const {
  const double h = direction + randomBetween(-variation, variation);
  // Rounding down also handles negative angles: 370 becomes 10 and -30 becomes 330.
  const double wrapped = h - std::floor(h / 360.0) * 360.0;
  // Infinite or undefined settings fall back to heading 0 instead of reaching the steering.
  return std::isfinite(wrapped) ? wrapped : 0.0;
}

void ControllerMoveDirection::start() {
  heading = pickHeading();
  // Zero does not switch redrawing off: with both periods 0 the heading changes on every tick.
  // Only a negative minimum does, and steer makes the same test.
  if (changeMinPeriod >= 0.0)
    changeTimer = randomBetween(changeMinPeriod, changeMaxPeriod);
}

void ControllerMoveDirection::steer() {
  if (!owner)
    return;
  if (changeMinPeriod >= 0.0) {
    changeTimer -= g_gameStep;
    if (changeTimer <= 0.0) {
      heading = pickHeading();
      // The new interval replaces the timer without carrying over the overrun, so there is at most
      // one redraw per tick.
      changeTimer = randomBetween(changeMinPeriod, changeMaxPeriod);
    }
  }
  Point aim;
  // The aim lies 100 units ahead of the present position and moves along with the entity, so it is
  // never reached.
  aim.setPolar(100.0, heading);
  const Point at = owner->getPosition();
  owner->steerTowards(at.x + aim.x, at.y + aim.y, speed, accel, true);
}
