/*
 * Makes varied copies of the emitter's owner and adds them to the owner's layer at random
 * intervals. update runs the countdown and calls emit when time is up and the number of emitted
 * entities is below the limit. emit clones the owner, varies size, position, colour, spin and
 * priority, and hands the copy to the element engine while also keeping it in the emitted list.
 * purgeDead clears dead entries from that list from time to time. The settings are read and
 * written through one table of fields, shared by the binary and XML forms.
 */
#include "entities/emitter/EntityEmitter.h"

#include "entities/host/EntityHost.h"
#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"
#include "world/level/Level.h"
#include "world/records/LevelRecordContext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSafetyDistance = 300.0;

// The argument order matters for NaN: max(0.0, v) returns its first argument when the comparison
// fails, so NaN becomes 0.
float clamp01(double v) { return static_cast<float>(std::min(1.0, std::max(0.0, v))); }

struct DoubleField {
  const char *name;
  double EntityEmitter::*field;
};

// The settings' doubles in file order, with their attribute names.
const DoubleField kDoubles[] = {
    {"minsizemult", &EntityEmitter::minSizeMult},
    {"maxsizemult", &EntityEmitter::maxSizeMult},
    {"emitwidth", &EntityEmitter::emitWidth},
    {"emitheight", &EntityEmitter::emitHeight},
    {"redrange", &EntityEmitter::redRange},
    {"greenrange", &EntityEmitter::greenRange},
    {"bluerange", &EntityEmitter::blueRange},
    {"opacityrange", &EntityEmitter::opacityRange},
    {"initialangularvelrange", &EntityEmitter::initialAngularVelRange},
    {"emitminperiod", &EntityEmitter::emitMinPeriod},
    {"emitmaxperiod", &EntityEmitter::emitMaxPeriod},
};

} // namespace

// Settings and running timers are taken over, but the owner and the list of emitted entities are
// not.
EntityEmitter::EntityEmitter(const EntityEmitter &other)
    : minSizeMult(other.minSizeMult), maxSizeMult(other.maxSizeMult), emitWidth(other.emitWidth),
      emitHeight(other.emitHeight), redRange(other.redRange), greenRange(other.greenRange),
      blueRange(other.blueRange), opacityRange(other.opacityRange),
      initialAngularVelRange(other.initialAngularVelRange), emitMinPeriod(other.emitMinPeriod),
      emitMaxPeriod(other.emitMaxPeriod), priorityRange(other.priorityRange),
      maxEntities(other.maxEntities), armed(other.armed), countdown(other.countdown),
      purgeTimer(other.purgeTimer), priorityOffset(other.priorityOffset) {}

// The order must match writeBinary: the table's eleven doubles, then the two integers. Moving or
// adding a table row changes the binary layout, while the XML form goes by name.
void EntityEmitter::readBinary(BinaryFile &file) {
  for (const DoubleField &d : kDoubles)
    this->*d.field = file.readDouble();
  priorityRange = file.readInt();
  maxEntities = file.readInt();
}

void EntityEmitter::writeBinary(BinaryFile &file) const {
  for (const DoubleField &d : kDoubles)
    file.writeDouble(this->*d.field);
  file.writeInt(priorityRange);
  file.writeInt(maxEntities);
}

void EntityEmitter::readXml(const XmlElement &element) {
  for (const DoubleField &d : kDoubles)
    element.getDoubleAttribute(d.name, &(this->*d.field));
  element.getIntAttribute("priorityrange", &priorityRange);
  element.getIntAttribute("maxentities", &maxEntities);
}

void EntityEmitter::writeXml(XmlElement &element) const {
  for (const DoubleField &d : kDoubles)
    element.setDoubleAttribute(d.name, this->*d.field);
  element.setIntAttribute("priorityrange", priorityRange);
  element.setIntAttribute("maxentities", maxEntities);
}

void EntityEmitter::update() {
  if (!armed) {
    // A random part of one period first, so that emitters do not fire
    // together.
    countdown = randomBetween(0.0, randomBetween(emitMinPeriod, emitMaxPeriod));
    armed = true;
  }
  countdown -= g_gameStep;
  // The countdown is redrawn only after a successful emit. At the limit, or when emit refuses, it
  // stays at or below zero and the next tick tries again.
  if (countdown <= 0.0 && getEmittedCount() < maxEntities && emit())
    countdown = randomBetween(emitMinPeriod, emitMaxPeriod);
  purgeTimer -= g_gameStep;
  if (purgeTimer <= 0.0) {
    purgeDead();
    purgeTimer = randomBetween(2.0, 3.0);
  }
}

void EntityEmitter::purgeDead() {
  emitted.erase(std::remove_if(emitted.begin(), emitted.end(),
                               [](const ElementEntityPtr &e) { return e->isDead(); }),
                emitted.end());
}

// Steps from 0 to the range inclusive and wraps: a range of 2 gives 0, 1, 2, 0 and a range of -2
// gives 0, -1, -2, 0. A range of 0 leaves the offset alone.
void EntityEmitter::advancePriorityOffset() {
  if (priorityRange > 0) {
    if (++priorityOffset > priorityRange)
      priorityOffset = 0;
  } else if (priorityRange < 0) {
    if (--priorityOffset < priorityRange)
      priorityOffset = 0;
  }
}

bool EntityEmitter::tooNearAGoo() const {
  EntityGameWindowHost &window = entityGameWindow();
  const Point at = owner->getPosition();
  for (int i = 0, n = window.getNumGoos(); i < n; ++i) {
    const ElementEntity *goo = window.getGoo(i);
    if (!goo)
      continue;
    const Point g = goo->getPosition();
    // Half diagonals are taken off so that the gap between the two outlines is compared, not the
    // centre distance. Centres 400 apart with half diagonals of 60 and 50 leave 290, which is too
    // near. The owner's position is used, not the copy's shifted one.
    if (distance(g.x, g.y, at.x, at.y) - goo->getHalfDiagonal() - owner->getHalfDiagonal() <
        kSafetyDistance)
      return true;
  }
  return false;
}

bool EntityEmitter::emit() {
  if (!owner)
    return false;
  Level *level = owner->getLevel();
  ElementEngine *engine = level ? level->getElementEngine() : nullptr;
  // The owner must be in one of the engine's layers, because the copy is added to that same layer.
  const int layer = engine ? engine->findLayerIndex(owner) : -1;
  if (layer < 0)
    return false;

  ElementEntityPtr copy = owner->cloneInto();
  // Without its own emitter the copy does not emit further copies.
  copy->setEmitter(boost::shared_ptr<EntityEmitter>());
  copy->setSpawned(true);
  copy->setLevel(level);

  const double factor = randomBetween(minSizeMult, maxSizeMult);
  // A factor from the file that gives no usable width keeps the owner's.
  const double width = copy->getWidth() * factor;
  if (std::isfinite(width) && width > 0.0)
    copy->setWidth(width);

  // The area is centred on the copy's position, so an emitWidth of 100 shifts it by -50 to 50.
  const double dy = randomBetween(-0.5, 0.5) * emitHeight;
  const double dx = randomBetween(-0.5, 0.5) * emitWidth;
  const Point at = copy->getPosition();
  if (std::isfinite(dx) && std::isfinite(dy))
    copy->setPosition(Point(at.x + dx, at.y + dy));

  Colour c = copy->getColour();
  // Colour ranges apply in full to either side and are then clamped: red 0.9 with a range of 0.3
  // draws from 0.6 to 1.2 and ends at 1 at most.
  const float r = clamp01(c.r + randomBetween(-redRange, redRange));
  const float g = clamp01(c.g + randomBetween(-greenRange, greenRange));
  const float b = clamp01(c.b + randomBetween(-blueRange, blueRange));
  const float a = clamp01(c.a + randomBetween(-opacityRange, opacityRange));
  c.set(r, g, b, a);
  copy->setColour(c);

  // This range is the whole spread, so 10 means 5 either way, unlike the colour ranges above.
  const double spin = copy->getInitialAngularVelocity() +
                      randomBetween(-0.5 * initialAngularVelRange, 0.5 * initialAngularVelRange);
  if (std::isfinite(spin))
    copy->setInitialAngularVelocity(spin);

  copy->setPriority(RecordRunningValues::clampedSum(owner->getPriority(), priorityOffset));
  // The offset moves on here even if the copy is dropped by the check below.
  advancePriorityOffset();

  // Has to follow the width change, so that the area belongs to the new width.
  copy->setAreaFromWidth();

  // Nothing has been added to the engine yet, so returning simply lets the copy go, and update
  // tries again on the next tick.
  if (copy->isDeadly() && tooNearAGoo())
    return false;
  emitted.push_back(copy);
  engine->addElement(copy, layer);
  return true;
}
