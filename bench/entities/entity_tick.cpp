// One game tick of N entities with controllers in a level-sized field,
// against the element engine's tick over the same bodies carried by
// stand-in entities without entity logic. Both fields advance side by side
// in the same run; the ratio of their times is printed per N, with the
// share the entities' own updates take (run alone over the same field).
// Much of the rest is Box2D's: every steered body is awake and mostly its
// own island, and the step times each island.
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

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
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

struct Result {
  double entityUs, standInUs, updatesUs;
};
std::map<int, Result> g_results;

void entityTickVsTestEntities(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  EntityField entities(n);
  TestField standIns(n);
  using Clock = std::chrono::steady_clock;
  double entitySeconds = 0, standInSeconds = 0, updateSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    entities.engine.update(nullptr, 0);
    const auto t1 = Clock::now();
    standIns.engine.update(nullptr, 0);
    const auto t2 = Clock::now();
    entitySeconds += std::chrono::duration<double>(t1 - t0).count();
    standInSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // The entities' own updates alone, as many ticks over the same field.
  const auto u0 = Clock::now();
  for (int tick = 0; tick < state.iterations(); ++tick)
    for (const ElementEntityPtr &e : entities.entities)
      e->update();
  updateSeconds = std::chrono::duration<double>(Clock::now() - u0).count();

  const double ticks = static_cast<double>(state.iterations());
  Result r{entitySeconds / ticks * 1e6, standInSeconds / ticks * 1e6, updateSeconds / ticks * 1e6};
  state.counters["entity_us"] = r.entityUs;
  state.counters["standin_us"] = r.standInUs;
  state.counters["updates_us"] = r.updatesUs;
  state.counters["ratio"] = r.standInUs > 0 ? r.entityUs / r.standInUs : 0;
  g_results[n] = r;
}
BENCHMARK(entityTickVsTestEntities)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto &entry : g_results) {
    const Result &r = entry.second;
    std::printf("N = %d: entity tick %.1f us / stand-in tick %.1f us = %.3f; the entities' own "
                "updates %.1f us (%.0f %% of the tick)\n",
                entry.first, r.entityUs, r.standInUs,
                r.standInUs > 0 ? r.entityUs / r.standInUs : 0, r.updatesUs,
                r.entityUs > 0 ? 100.0 * r.updatesUs / r.entityUs : 0);
  }
  benchmark::Shutdown();
  return 0;
}
