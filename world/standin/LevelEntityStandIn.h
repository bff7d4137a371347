#pragma once
// Stand-in for the entity as the level files need it, until the entity
// classes land: the entity record of a level binary file read into an
// entity, and a store of named definitions that entities are copied from.
// The record's layout lives only in LevelEntityStandIn::readBinary; a record
// naming an unknown definition is read into a scratch entity and dropped.
#include "gui/data/Colour.h"
#include "world/standin/StandInEntity.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

class LayerLevel;
struct LevelRecordContext;

// The three optional settings records of an entity, kept as read; their
// meaning belongs to the entity's controllers and emitter.
struct MoveDirectionRecord {
  double priority = 0, firstPriority = 0;
  bool first = false;
  double maxSpeed = 0, accel = 0, direction = 0, directionVariation = 0;
  double changeDirectionMinPeriod = 0, changeDirectionMaxPeriod = 0;
  void readBinary(BinaryFile &file);
};

struct PathFollowRecord {
  double priority = 0, firstPriority = 0;
  bool first = false;
  double maxSpeed = 0, accel = 0;
  std::string pathName;
  bool loop = false;
  int type = 0;
  double aimAhead = 0;
  void readBinary(BinaryFile &file);
};

struct EmitterRecord {
  double minSizeMult = 0, maxSizeMult = 0, emitWidth = 0, emitHeight = 0;
  double redRange = 0, greenRange = 0, blueRange = 0, opacityRange = 0;
  double initialAngularVelRange = 0, emitMinPeriod = 0, emitMaxPeriod = 0;
  int priorityRange = 0, maxEntities = 0;
  void readBinary(BinaryFile &file);
};

class LevelEntityStandIn : public StandInEntity {
public:
  explicit LevelEntityStandIn(double width = 50.0);

  // The record after the definition name. Position and priority are stored
  // relative to the previous entity of the group (the context's running
  // values, which advance).
  void readBinary(BinaryFile &file, int version, LevelRecordContext &context);
  // As the first record of a group.
  void readBinary(BinaryFile &file, int version) override;
  // A new entity with this definition's settings (a definition is never
  // in a world).
  boost::shared_ptr<LevelEntityStandIn> cloneInto() const;
  void setLevel(LayerLevel *l) { level = l; }
  LayerLevel *getLevel() const { return level; }
  void refreshGooInteractionFlag() { ++gooFlagRefreshes; }

  std::string definition;
  int tranlevs = 0;
  int special = 0;
  Point initialVelocity;
  double initialAngularVelocity = 0.0;
  bool hasFlipClip = false;
  int clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  Colour colour;
  double displayedArea = 0.0;
  bool hasMoveDirection = false;
  MoveDirectionRecord moveDirection;
  bool hasPathFollow = false;
  PathFollowRecord pathFollow;
  bool hasEmitterRecord = false;
  EmitterRecord emitterRecord;
  int gooFlagRefreshes = 0;

private:
  LayerLevel *level = nullptr;
};

namespace EntityDefsStandIn {
// The definition of that name, or null.
const LevelEntityStandIn *find(const std::string &name);
// Registers (or replaces) a definition under its name.
void add(const std::string &name, double width);
// Forgets every definition.
void clear();
} // namespace EntityDefsStandIn
