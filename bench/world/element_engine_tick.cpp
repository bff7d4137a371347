// One tick of the element engine against a bare b2World::Step of the same
// bodies: N moving circles and small squares in a walled field, stand-in
// entities, no camera. The bare world is a copy of the engine's bodies and
// fixtures, made in the same order; both advance interleaved in the same
// run after a warm-up, in steady state, and must hold the same bodies at
// the same places before timing and when it ends. At 5000 bodies each
// repetition times 200 ticks of each side. Goal: within 1.10.
#include "bench/support/SidePair.h"
#include "world/engine/ElementEngine.h"
#include "world/walls/ElementWall.h"
#include "gui/time/FrameTimer.h"
#include "engine/platform/KRandom.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "tests/support/world/TestEntity.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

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
  std::vector<boost::shared_ptr<TestEntity>> entities;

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
      boost::shared_ptr<TestEntity> e(new TestEntity(x, y, 20, 300));
      if (square)
        e->shapes = squares;
      layer->addElement(e);
      e->getBody()->SetLinearDamping(0);
      e->getBody()->SetAngularDamping(0);
      e->getBody()->SetLinearVelocity(b2Vec2(vx, vy));
      entities.push_back(e);
    }
    copyBodies();
  }

  // The engine's bodies again in the bare world, oldest first, with the same
  // settings and fixtures.
  void copyBodies() {
    std::vector<b2Body *> bodies;
    for (b2Body *b = engine.getWorld()->GetBodyList(); b; b = b->GetNext())
      bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
      const b2Body *from = *it;
      b2BodyDef def;
      def.type = from->GetType();
      def.position = from->GetPosition();
      def.angle = from->GetAngle();
      def.linearVelocity = from->GetLinearVelocity();
      def.angularVelocity = from->GetAngularVelocity();
      def.linearDamping = from->GetLinearDamping();
      def.angularDamping = from->GetAngularDamping();
      def.allowSleep = from->IsSleepingAllowed();
      def.awake = from->IsAwake();
      def.fixedRotation = from->IsFixedRotation();
      def.bullet = from->IsBullet();
      def.gravityScale = from->GetGravityScale();
      b2Body *to = bare.CreateBody(&def);
      std::vector<const b2Fixture *> fixtures;
      for (const b2Fixture *f = from->GetFixtureList(); f; f = f->GetNext())
        fixtures.push_back(f);
      for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
        b2FixtureDef fd;
        fd.shape = (*f)->GetShape();
        fd.density = (*f)->GetDensity();
        fd.friction = (*f)->GetFriction();
        fd.restitution = (*f)->GetRestitution();
        fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
        fd.isSensor = (*f)->IsSensor();
        fd.filter = (*f)->GetFilterData();
        to->CreateFixture(&fd);
      }
      to->SetMassData(&massOf(from));
      bareBodies.push_back(to);
      engineBodies.push_back(*it);
    }
  }

  static b2MassData &massOf(const b2Body *body) {
    static b2MassData data;
    body->GetMassData(&data);
    return data;
  }

  // Bodies of the two worlds that no longer stand at the same place.
  int bodiesApart() const {
    int apart = 0;
    for (size_t i = 0; i < bareBodies.size(); ++i) {
      b2Vec2 a = engineBodies[i]->GetPosition(), b = bareBodies[i]->GetPosition();
      apart += a.x != b.x || a.y != b.y;
    }
    return apart;
  }
  std::vector<b2Body *> engineBodies, bareBodies;

  void addWalls(Layer &layer, double half) {
    struct Side {
      double x, y, w, h;
    } sides[4] = {{0, -half, 2 * half + 100, 100},
                  {0, half, 2 * half + 100, 100},
                  {-half, 0, 100, 2 * half + 100},
                  {half, 0, 100, 2 * half + 100}};
    for (const Side &s : sides) {
      boost::shared_ptr<ElementWall> wall(new ElementWall());
      wall->setPosition(Point(s.x, s.y));
      wall->setWidth(s.w);
      wall->setHeight(s.h);
      // Shapes are in units of the width.
      boost::shared_ptr<ShapeDefConPoly> poly(new ShapeDefConPoly());
      double hx = 0.5, hy = s.h / s.w / 2;
      for (Point p : {Point(-hx, -hy), Point(hx, -hy), Point(hx, hy), Point(-hx, hy)})
        poly->addVertex(p, false);
      wall->getShapes().shapes.push_back(poly);
      layer.addElement(wall);
    }
  }
};

// Ticks before timing starts: the field settles from its fresh start.
constexpr int kWarmUpTicks = 300;

} // namespace

int main(int argc, char **argv) {
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  std::vector<std::unique_ptr<Field>> fields;
  bool same = true;
  for (int n : {100, 1000, 5000}) {
    fields.emplace_back(new Field(n));
    Field *field = fields.back().get();
    for (int i = 0; i < kWarmUpTicks; ++i) {
      field->engine.update(nullptr, 0);
      field->bare.Step(g_gameStepFloat, 8, 3);
    }
    const int apart = field->bodiesApart();
    std::printf("N = %d: %zu bodies each side, %d apart after the warm-up\n", n, field->bareBodies.size(), apart);
    same = same && apart == 0;
    sidepair::Pair &pair = sidepair::add(
        "element_engine/" + std::to_string(n), 1.10, [field] { field->engine.update(nullptr, 0); },
        [field] { field->bare.Step(g_gameStepFloat, 8, 3); });
    if (n == 5000)
      pair.rounds = 200;
  }
  sidepair::run(argc, argv);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int apart = fields[i]->bodiesApart();
    std::printf("%zu bodies: %d apart when timing ended\n", fields[i]->bareBodies.size(), apart);
    same = same && apart == 0;
  }
  return same ? 0 : 1;
}
