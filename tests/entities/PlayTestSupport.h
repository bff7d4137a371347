#pragma once
// A small level in play for the entity tests: an element engine with one
// layer (a real Box2D world), round and box entities, and a game window
// double that records what eating and biting tell it.
#include "tests/entities/EntityTestSupport.h"

#include "gui/time/FrameTimer.h"
#include "world/engine/ElementEngine.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <boost/make_shared.hpp>

#include <utility>

// The normal game step while it lives.
class NormalStep {
public:
  NormalStep() {
    g_gameStep = 0.016;
    g_gameStepFloat = 0.016f;
  }
  ~NormalStep() {
    g_gameStep = savedStep;
    g_gameStepFloat = savedFloat;
  }

private:
  double savedStep = g_gameStep;
  float savedFloat = g_gameStepFloat;
};

// A round entity of that width (one circle of the full width), not yet in
// a world.
inline boost::shared_ptr<EntityProbe> roundProbe(double x, double y, double width) {
  boost::shared_ptr<EntityProbe> e = boost::make_shared<EntityProbe>();
  boost::shared_ptr<ShapeDefCircle> circle = boost::make_shared<ShapeDefCircle>();
  circle->setRadius(0.5);
  e->getShapeSet()->shapes.push_back(circle);
  e->setPosition(Point(x, y));
  e->setNatWidth(50);
  e->setNatDiameter(50);
  e->setWidth(width);
  e->refresh();
  e->setArea(e->widthToArea(width));
  e->sizing.displayArea = e->getArea();
  return e;
}

// A static box of that width and height.
inline boost::shared_ptr<EntityProbe> boxProbe(double x, double y, double width, double height) {
  boost::shared_ptr<EntityProbe> e = boost::make_shared<EntityProbe>();
  boost::shared_ptr<ShapeDefConPoly> box = boost::make_shared<ShapeDefConPoly>();
  const double h = height / width / 2.0;
  box->addVertex(Point(-0.5, -h), false);
  box->addVertex(Point(0.5, -h), false);
  box->addVertex(Point(0.5, h), false);
  box->addVertex(Point(-0.5, h), false);
  e->getShapeSet()->shapes.push_back(box);
  e->setPosition(Point(x, y));
  e->setStatic(true);
  e->setNatWidth(50);
  e->setNatDiameter(50);
  e->setWidth(width);
  e->refresh();
  // Large enough that nothing passes through it.
  e->setArea(width * height);
  return e;
}

// An element engine with one layer.
class SmallWorld {
public:
  SmallWorld() { engine.addLayer(); }
  template <class E> boost::shared_ptr<E> add(const boost::shared_ptr<E> &e) {
    engine.addElement(e, 0);
    return e;
  }
  // One tick: step, contact outcomes, updates.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i)
      engine.update(nullptr, 0);
  }
  b2World &physics() { return *engine.getWorld(); }

  ElementEngine engine;
};

// What a level in play tells the entities, with the answers a test sets.
class PlayWindow : public EntityGameWindowHost {
public:
  PlayWindow() {
    EntityHost host;
    host.gameWindow = this;
    host.sounds = sounds;
    installEntityHost(host);
  }
  explicit PlayWindow(EntitySoundsHost *soundHost) : sounds(soundHost) {
    EntityHost host;
    host.gameWindow = this;
    host.sounds = sounds;
    installEntityHost(host);
  }
  ~PlayWindow() override { resetEntityHost(); }

  void setSharedSize(double value) override { shared = value; }
  void addSharedSize(double amount) override { shared += amount; }
  void consumeSharedSize(const ElementEntity &biter) override {
    shared -= ElementEntity::biteAmount(biter, shared);
  }
  bool isDeadly() override { return deadly; }
  double getLevelGrowthRate() override { return levelRate; }
  double growthRateForSize(double area) override { return sizeRate; }
  int getNumGoos() override { return static_cast<int>(goos.size()); }
  ElementEntity *getGoo(int index) override { return goos.at(static_cast<size_t>(index)); }
  int getGooIndex(const ElementEntity &entity) override {
    for (size_t i = 0; i < goos.size(); ++i)
      if (goos[i] == &entity)
        return static_cast<int>(i);
    return -1;
  }
  void onEntityEaten(int gooIndex, ElementEntity &victim) override {
    eaten.emplace_back(gooIndex, victim.getName());
  }

  EntitySoundsHost *sounds = nullptr;
  double shared = 1.0;
  bool deadly = false;
  double levelRate = 0.5;
  double sizeRate = 0.25;
  std::vector<ElementEntity *> goos;
  std::vector<std::pair<int, std::string>> eaten;
};
