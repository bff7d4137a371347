#pragma once
// A level part in play for the controller and emitter tests: a Level with
// an element engine of one layer (a real Box2D world), a game window double
// whose level time runs with the ticks, and the type names the affect
// rules resolve against.
#include "tests/entities/PlayTestSupport.h"
#include "tests/engine/EngineLogCapture.h"

#include "entities/controllers/EntityController.h"
#include "entities/types/EntityAICategories.h"
#include "world/level/Level.h"

#include <memory>

class TimedWindow : public PlayWindow {
public:
  double getLevelTime() override { return levelTime; }
  double levelTime = 0.0;
};

class LevelInPlay {
public:
  LevelInPlay() {
    EntityAICategories::deleteInstance();
    std::unique_ptr<ElementEngine> e(new ElementEngine());
    e->addLayer();
    level.setElementEngine(std::move(e));
  }
  ~LevelInPlay() {
    level.setElementEngine(nullptr);
    EntityAICategories::deleteInstance();
  }
  // Into the level: prepared (record settings become controllers), given a
  // body and started.
  template <class E> boost::shared_ptr<E> add(const boost::shared_ptr<E> &e) {
    e->setLevel(&level);
    e->resolveRuleTypeIds(typeTableLookup());
    e->prepare(false);
    engine().addElement(e, 0);
    return e;
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      window.levelTime += g_gameStep;
      engine().update(nullptr, 0);
    }
  }
  // Ticks for that many seconds of game time.
  void run(double seconds) { tick(static_cast<int>(std::lround(seconds / g_gameStep))); }
  ElementEngine &engine() { return *level.getElementEngine(); }
  std::vector<ElementEntityPtr> entitiesNamed(const std::string &name) {
    std::vector<ElementPtr> list;
    engine().collectEntities(list);
    std::vector<ElementEntityPtr> out;
    for (const ElementPtr &e : list) {
      ElementEntityPtr entity = boost::dynamic_pointer_cast<ElementEntity>(e);
      if (entity && entity->getName() == name)
        out.push_back(entity);
    }
    return out;
  }

  NormalStep step;
  TimedWindow window;
  Level level;
};

// A round entity with a type of its own.
inline boost::shared_ptr<EntityProbe> named(const std::string &name, double x, double y,
                                            double width) {
  boost::shared_ptr<EntityProbe> e = roundProbe(x, y, width);
  e->setName(name, false);
  const int id = EntityAICategories::getInstance()->find(name);
  e->identity.typeId = id >= 0 ? id : EntityAICategories::getInstance()->add(name);
  return e;
}

inline int countLines(const LogCapture &log, const std::string &fragment) {
  int n = 0;
  for (const std::string &line : log.lines)
    n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}
