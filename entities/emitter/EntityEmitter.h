#pragma once
// Turns an entity placed in a level into a source of copies of itself. The
// owner is only the template: it has no body and the queries pass over it.
// At random intervals a copy is made, varied in size, place, colour, spin
// and draw priority, and added to the owner's layer, up to a number of
// live copies; dead copies are forgotten every two to three seconds.
#include "entities/entity/ElementEntity.h"

#include <boost/shared_ptr.hpp>

#include <vector>

class BinaryFile;
class XmlElement;

class EntityEmitter {
public:
  EntityEmitter() = default;
  // Settings and timers; the copy has emitted nothing yet and belongs to
  // the entity that holds it.
  EntityEmitter(const EntityEmitter &other);
  EntityEmitter &operator=(const EntityEmitter &) = delete;
  virtual ~EntityEmitter() = default;

  void setOwner(ElementEntity *entity) { owner = entity; }
  ElementEntity *getOwner() const { return owner; }

  // 96 bytes: eleven doubles, then the two ints.
  void readBinary(BinaryFile &file);
  void writeBinary(BinaryFile &file) const;
  // Missing or malformed attributes keep their values.
  void readXml(const XmlElement &element);
  void writeXml(XmlElement &element) const;

  // Once per tick, from the owner's update.
  void update();
  // One attempt; false when refused (too near a goo while deadly) or when
  // there is nowhere to put the copy.
  bool emit();

  int getEmittedCount() const { return static_cast<int>(emitted.size()); }
  const std::vector<ElementEntityPtr> &getEmitted() const { return emitted; }
  double getCountdown() const { return countdown; }

  double minSizeMult = 1.0;
  double maxSizeMult = 1.0;
  double emitWidth = 0.0;
  double emitHeight = 0.0;
  double redRange = 0.0;
  double greenRange = 0.0;
  double blueRange = 0.0;
  double opacityRange = 0.0;
  double initialAngularVelRange = 0.0;
  double emitMinPeriod = 5.0;
  double emitMaxPeriod = 10.0;
  int priorityRange = 0;
  int maxEntities = 10;

private:
  void purgeDead();
  // The rotating draw-priority offset moves on.
  void advancePriorityOffset();
  // A deadly copy is not made this close to a goo.
  bool tooNearAGoo() const;

  ElementEntity *owner = nullptr;
  bool armed = false;
  double countdown = 0.0;
  std::vector<ElementEntityPtr> emitted;
  double purgeTimer = 0.0;
  int priorityOffset = 0;
};
