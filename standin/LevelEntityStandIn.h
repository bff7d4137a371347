#pragma once
// Stand-in for the entity as the level files need it, until the entity
// classes land: the entity record of a level binary file read into an
// entity, and a store of named definitions that entities are copied from.
// The record's layout lives only in LevelEntityStandIn::readBinary; a record
// naming an unknown definition is read into a scratch entity and dropped.
#include "gui/data/Colour.h"
#include "world/entity/WorldEntity.h"
#include "world/shapes/ShapeDefs.h"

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

class LevelEntityStandIn : public WorldEntity {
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

  // A round body of the definition's width that touches nothing and
  // does nothing of its own.
  ~LevelEntityStandIn() override;
  void setWorld(boost::shared_ptr<b2World> world, boost::weak_ptr<Element> self) override;
  void createBody() override;
  void setQuadNode(QuadTree *node) override { quadNode = node; }
  void onAddedToWorld() override { ++addedCalls; }
  void reset() override { ++resetCalls; }
  void onRemoved() override { destroyBody(); }
  std::string getDebugName() const override { return "Entity " + name; }
  Point getPosition() const override { return position; }
  void setPosition(const Point &p) override;
  double getAngle() const override { return angle; }
  void setAngle(double degrees) override { angle = degrees; }
  double getWidth() const override { return width; }
  double getHeight() const override { return width; }
  void refresh() override {}
  double getLeft() const override { return position.x - width / 2; }
  double getRight() const override { return position.x + width / 2; }
  double getTop() const override { return position.y - width / 2; }
  double getBottom() const override { return position.y + width / 2; }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  double getSize() const override { return width; }
  double getDiagonal() const override { return width; }
  double getRadius() const override { return width / 2; }
  double getMaxSide() const override { return width; }
  bool isRemoved() const override { return false; }
  void update() override {}
  void draw(const ViewTransform &) override {}
  ElementPtr clone() const override { return cloneInto(); }
  int getInteractionResult(const WorldEntity &) const override { return Solid; }
  void eat(const WorldEntityPtr &, const WorldEntityPtr &) override {}
  void bite(WorldEntity &) override {}
  void takeBite(WorldEntity &) override {}
  void explode() override {}
  double getArea() const override { return area; }
  bool isDead() const override { return false; }
  bool hasEmitter() const override { return emitter; }
  bool isFreshSpawn() const override { return false; }
  bool isBeingEaten() const override { return false; }
  double getTimeOutsideLevel() const override { return 0.0; }
  bool facesMotion() const override { return false; }
  bool getFlipY() const override { return flipY; }
  b2Body *getBody() const override { return body; }
  const ShapeDefs *getShapes() const override { return shapes.get(); }
  bool isPlayer() const override { return false; }
  bool passesEdgeWalls() const override { return true; }

  std::string name;
  Point position;
  double angle = 0.0;
  double width;
  double area = 0.0;
  bool flipY = false;
  bool emitter = false;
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
  int addedCalls = 0, resetCalls = 0;

private:
  void destroyBody();

  LayerLevel *level = nullptr;
  boost::shared_ptr<ShapeDefs> shapes;
  boost::shared_ptr<b2World> world;
  boost::weak_ptr<Element> self;
  b2Body *body = nullptr;
  QuadTree *quadNode = nullptr;
};

namespace EntityDefsStandIn {
// Reads one entity record after its definition name: a copy of that
// definition in the level, or empty for an unknown name (the record is
// still read, so the next one starts where it should).
ElementPtr readEntity(const std::string &definition, BinaryFile &file, int version,
                      LayerLevel *level, LevelRecordContext &context);
// The definition of that name, or null.
const LevelEntityStandIn *find(const std::string &name);
// Registers (or replaces) a definition under its name.
void add(const std::string &name, double width);
// Forgets every definition.
void clear();
} // namespace EntityDefsStandIn
