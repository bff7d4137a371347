/*
 * A round entity that works with or without a Box2D body and records what is done to it. setWorld
 * must come before createBody, which otherwise does nothing. While a body exists it leads: update
 * copies its place into position, and setPosition moves it along. Being eaten or exploding marks
 * the entity removed and dead and asks for its body to be destroyed at once.
 */
#include "tests/support/world/TestEntity.h"

#include "world/element/BodyLink.h"
#include "world/quadtree/QuadTree.h"
#include "world/shapes/ShapeDefCircle.h"

#include <box2d/box2d.h>

#include <cmath>

TestEntity::TestEntity(double x, double y, double width, double area)
    : position(x, y), width(width), area(area), shapes(new ShapeDefs()) {
  boost::shared_ptr<ShapeDefCircle> circle(new ShapeDefCircle());
  circle->setPosition(Point(0, 0));
  // Shapes are in units of the width, so 0.5 matches getRadius: a width of 40 gives a radius of
  // 20.
  circle->setRadius(0.5);
  shapes->shapes.push_back(circle);
}

TestEntity::~TestEntity() { destroyBody(); }

void TestEntity::setWorld(boost::shared_ptr<b2World> w, boost::weak_ptr<Element> s) {
  world = w;
  self = s;
}

void TestEntity::createBody() {
  if (!world || body)
    return;
  // Box2D forbids making or destroying bodies during a step, so the request is recorded and
  // dropped, not queued.
  if (world->IsLocked()) {
    touchedBodyInsideStep = true;
    return;
  }
  body = shapes->createFixtures(*world, position.x, position.y, angle, flipY, 4.0, 4.0, self,
                                width, false, false, isStatic || viewUpdated);
}

void TestEntity::destroyBody() {
  if (!world || !body)
    return;
  if (world->IsLocked()) {
    touchedBodyInsideStep = true;
    return;
  }
  BodyLink::destroyBody(world.get(), body);
  // Clearing the pointer lets eat, onRemoved and the destructor each call this without destroying
  // the body twice.
  body = nullptr;
}

void TestEntity::note(const char *what) const {
  if (journal)
    journal->push_back(std::string(what) + " " + name);
}

void TestEntity::takeBite(WorldEntity &biter) {
  note("bitten");
  bitesTaken.push_back(&biter);
}

void TestEntity::onRemoved() {
  note("removed");
  ++removedCalls;
  destroyBody();
}

void TestEntity::setPosition(const Point &p) {
  position = p;
  // position takes any value, but Box2D gets only finite ones and only between steps.
  if (body && world && !world->IsLocked() && std::isfinite(p.x) && std::isfinite(p.y))
    body->SetTransform(b2Vec2(static_cast<float>(p.x * ShapeDefs::kPhysicsScale),
                              static_cast<float>(p.y * ShapeDefs::kPhysicsScale)),
                       body->GetAngle());
  QuadTree::refile(*this, quadNode);
}

void TestEntity::update() {
  ++updateCalls;
  note("update");
  if (body) {
    b2Vec2 p = body->GetPosition();
    position = Point(p.x / ShapeDefs::kPhysicsScale, p.y / ShapeDefs::kPhysicsScale);
    QuadTree::refile(*this, quadNode);
  }
  // A victim being swallowed is pulled halfway to the eater every tick.
  for (const WorldEntityPtr &victim : swallowed) {
    // position is already this tick's, so the pull aims at where the eater is now. A victim 100
    // units away is 50 away after one tick and 25 after two.
    Point v = victim->getPosition();
    victim->setPosition(Point((v.x + position.x) / 2, (v.y + position.y) / 2));
  }
  if (onUpdate)
    onUpdate(*this);
}

ElementPtr TestEntity::clone() const {
  boost::shared_ptr<TestEntity> copy(new TestEntity(position.x, position.y, width, area));
  copy->priority = priority;
  copy->name = name;
  copy->angle = angle;
  copy->defaultInteraction = defaultInteraction;
  copy->interactions = interactions;
  copy->viewUpdated = viewUpdated;
  copy->player = player;
  copy->passesEdges = passesEdges;
  // The shapes are shared, not copied, so a shape added to one entity appears in both. World,
  // body, journal and counters start fresh.
  copy->shapes = shapes;
  return copy;
}

int TestEntity::getInteractionResult(const WorldEntity &other) const {
  // The key is the entity's address, so a clone of other gets the default result.
  auto found = interactions.find(&other);
  return found != interactions.end() ? found->second : defaultInteraction;
}

void TestEntity::eat(const WorldEntityPtr &victim, const WorldEntityPtr &) {
  if (!victim || victim->isDead() || dead)
    return;
  auto *v = dynamic_cast<TestEntity *>(victim.get());
  if (!v)
    return;
  v->note("eaten");
  v->beingEaten = true;
  v->removed = true;
  // Makes any later eat of this victim return at the first check, so it is swallowed once.
  v->dead = true;
  v->destroyBody();
  swallowed.push_back(victim);
}

void TestEntity::explode() {
  // Counted and noted even when the entity is already eaten or dead and nothing else happens.
  ++explodeCalls;
  note("explode");
  if (beingEaten || dead)
    return;
  removed = true;
  dead = true;
  destroyBody();
}
