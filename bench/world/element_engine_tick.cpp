// One tick of the element engine against a bare b2World::Step of the same
// bodies: N moving circles and small squares in a walled field, stand-in
// entities, no camera. Both worlds advance side by side in the same run and
// the ratio of their times is printed per N (goal: within 1.3).
#include "world/engine/ElementEngine.h"
#include "gui/time/FrameTimer.h"
#include "engine/platform/KRandom.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "tests/support/world/FieldWalls.h"
#include "tests/support/world/StandInEntity.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr double kScale = 0.03;

boost::shared_ptr<ShapeDefs> smallSquare() {
  boost::shared_ptr<ShapeDefs> set(new ShapeDefs());
  boost::shared_ptr<ShapeDefConPoly> square(new ShapeDefConPoly());
  for (Point p : {Point(-0.35, -0.35), Point(0.35, -0.35), Point(0.35, 0.35), Point(-0.35, 0.35)})
    square->addVertex(p, false);
  set->shapes.push_back(square);
  return set;
}

double frand(double lo, double hi) { return lo + (hi - lo) * KRandom::next() / KRandom::kMax; }

// The same field twice: once as elements of an engine, once as bare bodies.
struct Field {
  ElementEngine engine;
  b2World bare{b2Vec2(0.0f, 0.0f)};
  std::vector<boost::shared_ptr<StandInEntity>> entities;

  explicit Field(int n) {
    bare.SetAllowSleeping(true);
    KRandom::seed(1234);
    Layer *layer = engine.addLayer();
    double half = std::sqrt(static_cast<double>(n)) * 40.0 / 2.0;
    addWalls(*layer, half);
    boost::shared_ptr<ShapeDefs> squares = smallSquare();
    for (int i = 0; i < n; ++i) {
      double x = frand(-half + 30, half - 30), y = frand(-half + 30, half - 30);
      float vx = static_cast<float>(frand(-3, 3)), vy = static_cast<float>(frand(-3, 3));
      bool square = i % 2 == 1;
      boost::shared_ptr<StandInEntity> e(new StandInEntity(x, y, 20, 300));
      if (square)
        e->shapes = squares;
      layer->addElement(e);
      e->getBody()->SetLinearDamping(0);
      e->getBody()->SetAngularDamping(0);
      e->getBody()->SetLinearVelocity(b2Vec2(vx, vy));
      entities.push_back(e);

      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(static_cast<float>(x * kScale), static_cast<float>(y * kScale));
      def.linearVelocity.Set(vx, vy);
      b2Body *body = bare.CreateBody(&def);
      b2FixtureDef fixture;
      fixture.density = 1.0f;
      fixture.friction = 0.0f;
      b2CircleShape circle;
      b2PolygonShape box;
      circle.m_radius = static_cast<float>(10 * kScale);
      box.SetAsBox(static_cast<float>(7 * kScale), static_cast<float>(7 * kScale));
      fixture.shape = square ? static_cast<b2Shape *>(&box) : &circle;
      body->CreateFixture(&fixture);
    }
  }

  void addWalls(Layer &layer, double half) {
    addFieldWalls(layer, half);
    for (const FieldSide &s : fieldSides(half)) {
      b2BodyDef def;
      def.position.Set(static_cast<float>(s.x * kScale), static_cast<float>(s.y * kScale));
      b2Body *body = bare.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(static_cast<float>(s.w / 2 * kScale), static_cast<float>(s.h / 2 * kScale));
      body->CreateFixture(&box, 0.0f);
    }
  }
};

std::map<int, double> g_ratios;

void engineTickVsBareStep(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  Field field(n);
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    field.engine.update(nullptr, 0);
    auto t1 = Clock::now();
    field.bare.Step(g_gameStepFloat, 8, 3);
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double ticks = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engineSeconds / ticks * 1e6;
  state.counters["bare_us"] = bareSeconds / ticks * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
  g_ratios[n] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}
BENCHMARK(engineTickVsBareStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto &entry : g_ratios)
    std::printf("N = %d: element engine tick / bare b2World::Step = %.3f\n", entry.first,
                entry.second);
  benchmark::Shutdown();
  return 0;
}
