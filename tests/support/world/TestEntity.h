#pragma once
// A test entity for the level world's tests and benchmarks: a round body
// of a given width and area with settable interaction results and flags,
// which records what the world asks of it.
#include "world/shapes/ShapeDefs.h"
#include "world/entity/WorldController.h"
#include "world/entity/WorldEntity.h"

#include <functional>
#include <map>
#include <vector>

class TestEntity : public WorldEntity {
public:
  // One circle shape of radius half the width, centred.
  TestEntity(double x, double y, double width, double area);
  ~TestEntity() override;

  std::string getDebugName() const override { return "Entity " + name; }
  Point getPosition() const override { return position; }
  // Moves the entity and its body, and re-files it when it left its node.
  void setPosition(const Point &p) override;
  double getAngle() const override { return angle; }
  void setAngle(double degrees) override { angle = degrees; }
  double getWidth() const override { return width; }
  double getHeight() const override { return width; }
  void refresh() override {}
  double getLeft() const override { return position.x - getRadius(); }
  double getRight() const override { return position.x + getRadius(); }
  double getTop() const override { return position.y - getRadius(); }
  double getBottom() const override { return position.y + getRadius(); }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  double getSize() const override { return width; }
  double getDiagonal() const override { return width; }
  double getRadius() const override { return width / 2; }
  double getMaxSide() const override { return width; }
  bool isRemoved() const override { return removed; }
  void onRemoved() override;
  void setWorld(boost::shared_ptr<b2World> world, boost::weak_ptr<Element> self) override;
  void createBody() override;
  void setQuadNode(QuadTree *node) override { quadNode = node; }
  void onAddedToWorld() override { ++addedCalls; }
  void reset() override { ++resetCalls; }
  int getUpdateGroup() const override { return viewUpdated ? UpdateWhenInView : UpdateAlways; }
  // Follows its body, and draws each victim it is swallowing towards itself.
  void update() override;
  void draw(const ViewTransform &) override { ++drawCalls; }
  void drawShadow(const ViewTransform &) override { ++shadowCalls; }
  ElementPtr clone() const override;

  int getInteractionResult(const WorldEntity &other) const override;
  void eat(const WorldEntityPtr &victim, const WorldEntityPtr &eater) override;
  void bite(WorldEntity &victim) override { victim.takeBite(*this); }
  void takeBite(WorldEntity &biter) override;
  void explode() override;
  double getArea() const override { return area; }
  bool isDead() const override { return dead; }
  bool hasEmitter() const override { return emitter; }
  bool isFreshSpawn() const override { return freshSpawn; }
  bool isBeingEaten() const override { return beingEaten; }
  double getTimeOutsideLevel() const override { return timeOutside; }
  bool facesMotion() const override { return facingMotion; }
  bool getFlipY() const override { return flipY; }
  b2Body *getBody() const override { return body; }
  const ShapeDefs *getShapes() const override { return shapes.get(); }
  bool isPlayer() const override { return player; }
  bool passesEdgeWalls() const override { return passesEdges; }

  void destroyBody();
  void note(const char *what) const;
  QuadTree *getQuadNode() const { return quadNode; }

  // Settings.
  std::string name;
  Point position;
  double angle = 0.0;
  double width;
  double area;
  int defaultInteraction = Solid;
  std::map<const WorldEntity *, int> interactions;
  bool viewUpdated = false;
  bool emitter = false;
  bool freshSpawn = false;
  double timeOutside = 0.0;
  bool facingMotion = false;
  bool flipY = false;
  bool player = false;
  bool passesEdges = true;
  bool isStatic = false;
  boost::shared_ptr<ShapeDefs> shapes;

  // State and what was asked of it.
  bool removed = false;
  bool dead = false;
  bool beingEaten = false;
  std::vector<WorldEntityPtr> swallowed;
  std::vector<WorldEntity *> bitesTaken;
  int explodeCalls = 0, updateCalls = 0, drawCalls = 0, shadowCalls = 0;
  int addedCalls = 0, resetCalls = 0, removedCalls = 0;
  // Set when a body was made or destroyed while the world was stepping.
  bool touchedBodyInsideStep = false;
  // When set, "update", "removed", "eat", "bitten" and "explode" lines
  // followed by the name.
  std::vector<std::string> *journal = nullptr;
  // Called at the end of every update, when set.
  std::function<void(TestEntity &)> onUpdate;

private:
  boost::shared_ptr<b2World> world;
  boost::weak_ptr<Element> self;
  b2Body *body = nullptr;
  QuadTree *quadNode = nullptr;
};

// A test controller: affects the entities its test accepts (all by
// default).
class TestController : public WorldController {
public:
  explicit TestController(WorldEntity *owner) : owner(owner) {}
  WorldEntity *getOwner() const override { return owner; }
  bool doesAffect(const WorldEntity &entity) const override {
    return affects ? affects(entity) : true;
  }
  double getSpeed() const override { return speed; }

  WorldEntity *owner;
  std::function<bool(const WorldEntity &)> affects;
  double speed = 2.0;
};
