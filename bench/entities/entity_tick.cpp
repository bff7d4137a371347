// One game tick of N entities with controllers in a level-sized field,
// against the element engine's tick over the same bodies carried by
// stand-in entities without entity logic. Both fields advance interleaved
// in the same run and must hold as many bodies, all awake; the ratio is
// printed per N, with the share the entities' own updates take (run alone
// over the same field). Much of the rest is Box2D's: every steered body is
// awake and mostly its own island, and the step times each island.
// Goal: within 1.5 of the stand-ins.
#include "bench/support/SidePair.h"
#include "engine/platform/KRandom.h"
#include "entities/controllers/EntityController.h"
#include "entities/entity/ElementEntity.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "tests/support/world/FieldWalls.h"
#include "tests/support/world/TestEntity.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefCircle.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kHalf = 2000.0; // a 4000 x 4000 level

double frand(double lo, double hi) { return lo + (hi - lo) * KRandom::next() / KRandom::kMax; }

// Wanders between random points of the level, choosing anew every think
// period; a second one with a lower priority keeps the choice honest.
class Wander : public EntityController {
public:
  explicit Wander(double p) { setPriority(p); }
  double getCurrentPriority() const override { return priority; }
  void chooseTarget(const EntityController *) override {
    target = Point(frand(-kHalf, kHalf), frand(-kHalf, kHalf));
  }
  void steer() override { owner->steerTowards(target.x, target.y, speed, accel, true); }
  int getKind() const override { return MoveDirection; }
  EntityControllerPtr clone() const override { return EntityControllerPtr(new Wander(*this)); }
  Point target;
};

struct Spot {
  double x, y, width;
};

std::vector<Spot> spots(int n) {
  KRandom::seed(1234);
  std::vector<Spot> list;
  for (int i = 0; i < n; ++i)
    list.push_back({frand(-kHalf + 50, kHalf - 50), frand(-kHalf + 50, kHalf - 50), frand(15, 40)});
  return list;
}

struct EntityField {
  ElementEngine engine;
  Level level;
  std::vector<ElementEntityPtr> entities;

  explicit EntityField(int n) {
    XmlDocument doc;
    doc.parse("<level edgeleft=\"-2000\" edgeright=\"2000\" edgetop=\"-2000\" "
              "edgebottom=\"2000\"/>");
    XmlElement root = doc.getRootElement();
    level.readXml(root);
    Layer *layer = engine.addLayer();
    addFieldWalls(*layer, kHalf);
    boost::shared_ptr<ShapeDefCircle> circle(new ShapeDefCircle());
    circle->setRadius(0.5);
    int i = 0;
    for (const Spot &s : spots(n)) {
      ElementEntityPtr e(new ElementEntity());
      e->getShapeSet()->shapes.push_back(circle);
      e->setName("thing", false);
      e->addInteractionRuleAll(SizeAll, WorldEntity::Solid);
      e->setPosition(Point(s.x, s.y));
      e->setNatWidth(50);
      e->setNatDiameter(50);
      e->setWidth(s.width);
      e->refresh();
      e->setArea(e->widthToArea(s.width));
      e->setDisplayArea(e->getArea());
      e->setSteerByHeading(i % 2 == 0);
      e->addController(EntityControllerPtr(new Wander(0.5)));
      e->addController(EntityControllerPtr(new Wander(0.25)));
      e->setLevel(&level);
      engine.addElement(e, 0);
      entities.push_back(e);
      ++i;
    }
  }
};

struct TestField {
  ElementEngine engine;
  std::vector<boost::shared_ptr<TestEntity>> entities;

  explicit TestField(int n) {
    Layer *layer = engine.addLayer();
    addFieldWalls(*layer, kHalf);
    for (const Spot &s : spots(n)) {
      boost::shared_ptr<TestEntity> e(new TestEntity(s.x, s.y, s.width, s.width * s.width));
      engine.addElement(e, 0);
      // Kept awake and moving, as steered entities are.
      e->getBody()->SetSleepingAllowed(false);
      e->getBody()->SetLinearDamping(0);
      e->getBody()->SetLinearVelocity(b2Vec2(static_cast<float>(frand(-2, 2) * s.width * 0.03),
                                             static_cast<float>(frand(-2, 2) * s.width * 0.03)));
      entities.push_back(e);
    }
  }
};

// Bodies in the world, and how many of them are awake.
std::pair<int, int> bodies(ElementEngine &engine) {
  int all = 0, awake = 0;
  for (b2Body *b = engine.getWorld()->GetBodyList(); b; b = b->GetNext()) {
    ++all;
    awake += b->IsAwake() && b->GetType() != b2_staticBody;
  }
  return {all, awake};
}

} // namespace

int main(int argc, char **argv) {
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  std::vector<std::unique_ptr<EntityField>> entityFields;
  std::vector<std::unique_ptr<TestField>> standInFields;
  bool same = true;
  for (int n : {200, 1000}) {
    entityFields.emplace_back(new EntityField(n));
    standInFields.emplace_back(new TestField(n));
    EntityField *entities = entityFields.back().get();
    TestField *standIns = standInFields.back().get();
    entities->engine.update(nullptr, 0);
    standIns->engine.update(nullptr, 0);
    const auto a = bodies(entities->engine), b = bodies(standIns->engine);
    std::printf("N = %d: bodies %d and %d, awake %d and %d (entities, stand-ins)\n", n, a.first, b.first, a.second,
                b.second);
    same = same && a == b;
    sidepair::add(
        "entity_tick/" + std::to_string(n), 1.5, [entities] { entities->engine.update(nullptr, 0); },
        [standIns] { standIns->engine.update(nullptr, 0); });
  }
  sidepair::run(argc, argv);
  if (RUNNING_ON_VALGRIND)
    return same ? 0 : 1;
  // The entities' own updates alone, over the same fields.
  for (const auto &field : entityFields) {
    constexpr int kTicks = 100;
    const double start = sidepair::threadSeconds();
    for (int tick = 0; tick < kTicks; ++tick)
      for (const ElementEntityPtr &e : field->entities)
        e->update();
    const double us = (sidepair::threadSeconds() - start) / kTicks * 1e6;
    auto found = sidepair::results().find("entity_tick/" + std::to_string(field->entities.size()));
    const double tickUs = found != sidepair::results().end() ? found->second["engine_us/median"] : 0;
    std::printf("N = %zu: the entities' own updates %.1f us a tick (%.0f %% of the tick)\n", field->entities.size(),
                us, tickUs > 0 ? 100.0 * us / tickUs : 0);
  }
  return same ? 0 : 1;
}
