/*
 * Reads entity records from a level's binary file and builds entities from named definitions.
 * readEntity looks the name up in the store, copies the definition and lets the record overwrite
 * the copy's fields, while the caller's context carries position and priority from one record to
 * the next. An entity gets a physics body only after setWorld and then createBody; removal and
 * destruction both go through destroyBody.
 */
#include "standin/LevelEntityStandIn.h"

#include "gui/data/BinaryFile.h"
#include "world/element/BodyLink.h"
#include "world/quadtree/QuadTree.h"
#include "world/shapes/ShapeDefCircle.h"

#include <box2d/box2d.h>
#include "world/records/LevelRecordContext.h"

#include <memory>

// The order of these reads is the file layout: swapping two of them, or dropping one, would shift
// every value read afterwards, including the records that follow.
void MoveDirectionRecord::readBinary(BinaryFile &file) {
  priority = file.readDouble();
  firstPriority = file.readDouble();
  first = file.readBool();
  maxSpeed = file.readDouble();
  accel = file.readDouble();
  direction = file.readDouble();
  directionVariation = file.readDouble();
  changeDirectionMinPeriod = file.readDouble();
  changeDirectionMaxPeriod = file.readDouble();
}

void PathFollowRecord::readBinary(BinaryFile &file) {
  priority = file.readDouble();
  firstPriority = file.readDouble();
  first = file.readBool();
  maxSpeed = file.readDouble();
  accel = file.readDouble();
  pathName = file.readString();
  loop = file.readBool();
  type = file.readInt();
  aimAhead = file.readDouble();
}

// The pointer list is in file order, eleven doubles followed by two ints, so a new or moved entry
// changes which field receives which value.
void EmitterRecord::readBinary(BinaryFile &file) {
  for (double *v : {&minSizeMult, &maxSizeMult, &emitWidth, &emitHeight, &redRange, &greenRange,
                    &blueRange, &opacityRange, &initialAngularVelRange, &emitMinPeriod,
                    &emitMaxPeriod})
    *v = file.readDouble();
  priorityRange = file.readInt();
  maxEntities = file.readInt();
}

// The circle has radius 0.5, so its diameter is 1 and the width given to createFixtures acts as
// the scale: a width of 50 makes a body 50 across.
LevelEntityStandIn::LevelEntityStandIn(double width) : width(width), shapes(new ShapeDefs()) {
  boost::shared_ptr<ShapeDefCircle> circle(new ShapeDefCircle());
  circle->setPosition(Point(0, 0));
  circle->setRadius(0.5);
  shapes->shapes.push_back(circle);
}

// The entity's own shared pointer to the world is released only after this body has run, so the
// world still exists while the body is destroyed.
LevelEntityStandIn::~LevelEntityStandIn() { destroyBody(); }

void LevelEntityStandIn::setWorld(boost::shared_ptr<b2World> w, boost::weak_ptr<Element> s) {
  world = w;
  self = s;
}

void LevelEntityStandIn::createBody() {
  // Box2D allows no body to be created or destroyed during a step, when the world is locked. The
  // check on body makes a second call harmless instead of leaving the first body without an owner.
  if (!world || body || world->IsLocked())
    return;
  body = shapes->createFixtures(*world, position.x, position.y, angle, flipY, 4.0, 4.0, self, width,
                                false, false, false);
}

void LevelEntityStandIn::destroyBody() {
  if (!world || !body || world->IsLocked())
    return;
  BodyLink::destroyBody(world.get(), body);
  // Clearing the pointer lets createBody build a new body later and stops a second removal from
  // destroying the same one twice.
  body = nullptr;
}

void LevelEntityStandIn::setPosition(const Point &p) {
  // The new position is stored first because refile is handed the entity itself, whose bounds are
  // computed from position.
  position = p;
  QuadTree::refile(*this, quadNode);
}

void LevelEntityStandIn::readBinary(BinaryFile &file, int, LevelRecordContext &context) {
  RecordRunningValues &running = context.running;
  // The running values belong to the caller's context, so records of a group must be read in file
  // order, each exactly once, or later entities are misplaced.
  const int32_t x = RecordRunningValues::advance(running.x, file.readInt());
  const int32_t y = RecordRunningValues::advance(running.y, file.readInt());
  position = Point(x, y);
  tranlevs = file.readInt();
  special = file.readInt();
  const int vx = file.readInt();
  const int vy = file.readInt();
  // Velocities and angles are stored as whole hundredths: a stored 250 becomes 2.5, and an angle
  // of 9000 becomes 90 degrees.
  initialVelocity = Point(vx * 0.01, vy * 0.01);
  initialAngularVelocity = file.readInt() * 0.01;
  angle = file.readInt() * 0.01;
  hasFlipClip = file.readByte() != 0;
  // When the flag byte is zero the file holds no flip or clip values, and those of the copied
  // definition stay in effect.
  if (hasFlipClip) {
    flipY = file.readBool();
    clipLeft = file.readInt();
    clipRight = file.readInt();
    clipTop = file.readInt();
    clipBottom = file.readInt();
  }
  colour.readBinary(file);
  // The area comes from the record alone; width keeps the definition's value and is not recomputed
  // from it.
  area = displayedArea = file.readDouble();
  priority = RecordRunningValues::advance(running.priority, file.readInt());
  hasMoveDirection = file.readBool();
  if (hasMoveDirection)
    moveDirection.readBinary(file);
  hasPathFollow = file.readBool();
  if (hasPathFollow)
    pathFollow.readBinary(file);
  hasEmitterRecord = file.readBool();
  if (hasEmitterRecord)
    emitterRecord.readBinary(file);
  // Assigned even when there is no emitter record, so the record and not the copied definition
  // decides what hasEmitter answers.
  emitter = hasEmitterRecord;
}

void LevelEntityStandIn::readBinary(BinaryFile &file, int version) {
  LevelRecordContext context;
  readBinary(file, version, context);
}

// The copy shares its ShapeDefs with the definition, since only the pointer is copied; changing
// the shapes through one entity would change them for all copies.
boost::shared_ptr<LevelEntityStandIn> LevelEntityStandIn::cloneInto() const {
  // Definitions never join a world, so there is no body to share.
  return boost::shared_ptr<LevelEntityStandIn>(new LevelEntityStandIn(*this));
}

namespace EntityDefsStandIn {

namespace {
// A local static is built on first use, so definitions can be added even while other files'
// globals are still being initialised.
std::map<std::string, std::unique_ptr<LevelEntityStandIn>> &store() {
  static std::map<std::string, std::unique_ptr<LevelEntityStandIn>> definitions;
  return definitions;
}
} // namespace

const LevelEntityStandIn *find(const std::string &name) {
  auto found = store().find(name);
  return found == store().end() ? nullptr : found->second.get();
}

// The store owns the definition. Adding the same name again deletes the old one, so a pointer from
// find must not be kept across add or clear.
void add(const std::string &name, double width) {
  std::unique_ptr<LevelEntityStandIn> definition(new LevelEntityStandIn(width));
  definition->definition = name;
  definition->name = name;
  store()[name] = std::move(definition);
}

void clear() { store().clear(); }

ElementPtr readEntity(const std::string &definitionName, BinaryFile &file, int version,
                      LayerLevel *level, LevelRecordContext &context) {
  const LevelEntityStandIn *definition = find(definitionName);
  if (!definition) {
    // The scratch entity consumes the same bytes and also advances the context, so the next
    // record's relative position and priority still come out right.
    LevelEntityStandIn scratch;
    scratch.readBinary(file, version, context);
    return ElementPtr();
  }
  boost::shared_ptr<LevelEntityStandIn> entity = definition->cloneInto();
  entity->setLevel(level);
  entity->readBinary(file, version, context);
  entity->refreshGooInteractionFlag();
  return entity;
}

} // namespace EntityDefsStandIn
