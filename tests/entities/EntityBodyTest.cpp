/*
 * Checks the physics body an entity gets when it joins a world: which shape it is built from, what
 * the entity reads back from it, and what survives when a new size forces a rebuild. Shapes have
 * to be filled in before the entity is added, because adding builds the body. Contact tests tick
 * the world first, since Box2D finds contacts during a step. The squeeze tests lay a trail by
 * moving a goo tick by tick, then close a gap around it and watch its body shrink and recover.
 */
#include "tests/entities/PlayTestSupport.h"

#include "entities/components/SqueezeTracker.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

constexpr double kScale = ShapeDefs::kPhysicsScale;

double fixtureRadius(const ElementEntity &e) {
  // Needs an entity with a body whose first fixture is a circle; for a polygon m_radius is only
  // Box2D's thin skin.
  return e.getBody()->GetFixtureList()->GetShape()->m_radius / kScale;
}

TEST(EntityBody, SmallShapeBelowADiagonalOf40) {
  // The small shape is used strictly below 40: a circle 39 wide gets 39 x 0.2 = 7.8, one of
  // exactly 40 gets the normal 20.
  struct Case {
    double width;
    double radius;
  } cases[] = {{39, 39 * 0.2}, {40, 40 * 0.5}, {39.999, 39.999 * 0.2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    SmallWorld world;
    auto e = roundProbe(0, 0, c.width);
    boost::shared_ptr<ShapeDefCircle> small = boost::make_shared<ShapeDefCircle>();
    small->setRadius(0.2);
    e->getShapeSet()->smallShape = small;
    world.add(e);
    ASSERT_NE(e->getBody(), nullptr);
    EXPECT_DOUBLE_EQ(e->getDiagonal(), c.width);
    EXPECT_NEAR(fixtureRadius(*e), c.radius, 1e-4);
  }
}

TEST(EntityBody, NoShapesNoBodyAndNoBodyAnswers) {
  SmallWorld world;
  boost::shared_ptr<EntityProbe> e = boost::make_shared<EntityProbe>();
  e->setPosition(Point(5, 6));
  // A small shape alone is no shape set.
  e->getShapeSet()->smallShape = boost::make_shared<ShapeDefCircle>();
  world.add(e);
  EXPECT_EQ(e->getBody(), nullptr);
  EXPECT_EQ(world.physics().GetBodyCount(), 0);
  EXPECT_EQ(e->getAngularVelocity(), 0.0);
  EXPECT_EQ(e->getCentreOfMass().x, 5.0);
  EXPECT_EQ(e->countStaticContacts(), 0);
  world.tick(3);
  EXPECT_EQ(e->getPosition().y, 6.0);
}

TEST(EntityBody, UpdateReadsTheBodyAndCapsItsSpin) {
  NormalStep step;
  SmallWorld world;
  auto e = world.add(roundProbe(0, 0, 40));
  // 3.0 m and 1.5 m are 100 and 50 units at 0.03 m per unit. Angles change sign between the two:
  // the body turns by -90 degrees for the entity to read 90.
  e->getBody()->SetTransform(b2Vec2(3.0f, 1.5f), -static_cast<float>(90 * kDegreesToRadians));
  e->getBody()->SetAngularVelocity(40.0f);
  e->update();
  EXPECT_NEAR(e->getPosition().x, 100, 1e-3);
  EXPECT_NEAR(e->getPosition().y, 50, 1e-3);
  EXPECT_NEAR(e->getAngle(), 90, 1e-3);
  EXPECT_FLOAT_EQ(e->getBody()->GetAngularVelocity(), 15.725153f);
  // Only that direction is capped.
  e->getBody()->SetAngularVelocity(-40.0f);
  e->update();
  EXPECT_FLOAT_EQ(e->getBody()->GetAngularVelocity(), -40.0f);
  // The sign flips here too: -40 rad/s in the body reads as about 2292 degrees per second.
  EXPECT_NEAR(e->getAngularVelocity(), 40 * kRadiansToDegrees, 1e-3);
}

// Rebuilt at a new size, a body keeps its motion and this tick's force:
// it moves on exactly like a body built at that size with the same motion.
TEST(EntityBody, RebuildKeepsVelocityAndTheAppliedForce) {
  NormalStep step;
  SmallWorld world;
  auto rebuilt = world.add(roundProbe(0, 0, 40));
  auto twin = world.add(roundProbe(0, 300, 60));
  rebuilt->getBody()->SetTransform(b2Vec2(0.3f, 0.0f), 0.5f);
  twin->getBody()->SetTransform(b2Vec2(0.3f, 9.0f), 0.5f);
  for (const auto &e : {rebuilt, twin}) {
    e->getBody()->SetLinearVelocity(b2Vec2(1.0f, -2.0f));
    e->getBody()->SetAngularVelocity(0.75f);
  }
  const b2Vec2 force(30.0f, 5.0f);
  // The force goes on before the rebuild and has to be carried over, as Box2D drops the forces of
  // a destroyed body. The twin gets the same force at its final size, so both must move alike.
  rebuilt->applyBodyForce(force, rebuilt->getBody()->GetWorldCenter());
  rebuilt->setWidth(60);
  rebuilt->refresh();
  twin->applyBodyForce(force, twin->getBody()->GetWorldCenter());

  // Fetched only after refresh(), which replaces the body; a pointer taken earlier would dangle.
  b2Body *body = rebuilt->getBody();
  EXPECT_EQ(world.physics().GetBodyCount(), 2);
  EXPECT_NEAR(fixtureRadius(*rebuilt), 30, 1e-4);
  EXPECT_FLOAT_EQ(body->GetPosition().x, 0.3f);
  EXPECT_FLOAT_EQ(body->GetAngle(), 0.5f);
  EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -2.0f);
  EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.75f);
  world.physics().Step(0.016f, 8, 3);
  EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, twin->getBody()->GetLinearVelocity().x);
  EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, twin->getBody()->GetLinearVelocity().y);
  EXPECT_GT(body->GetLinearVelocity().x, 1.0f) << "the force was applied";
}

// A player's body rebuilt against a static body skips the continuous pass
// of the next step only.
TEST(EntityBody, RebuildAgainstAWallTurnsContinuousPhysicsOffForOneStep) {
  NormalStep step;
  struct Case {
    const char *name;
    bool player;
    bool touchingWall;
    bool continuousAfterRebuild;
  } cases[] = {
      {"player against a wall", true, true, false},
      {"player in the open", true, false, true},
      {"non-player against a wall", false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SmallWorld world;
    auto goo = roundProbe(0, 0, 40);
    goo->setIsPlayer(c.player);
    world.add(goo);
    // At x = 39 the box's left face is at 19 and overlaps the goo's radius of 20 by 1; at 200
    // nothing touches.
    world.add(boxProbe(c.touchingWall ? 39 : 200, 0, 40, 100));
    world.tick();
    ASSERT_EQ(goo->countStaticContacts(), c.touchingWall ? 1 : 0);
    goo->setWidth(44);
    goo->refresh();
    EXPECT_EQ(world.physics().GetContinuousPhysics(), c.continuousAfterRebuild);
    world.tick();
    EXPECT_TRUE(world.physics().GetContinuousPhysics());
  }
}

TEST(EntityBody, ContactQueries) {
  NormalStep step;
  SmallWorld world;
  auto a = world.add(roundProbe(0, 0, 40));
  auto b = world.add(roundProbe(38, 0, 40));
  auto far = world.add(roundProbe(500, 0, 40));
  world.add(boxProbe(-39, 0, 40, 100));
  world.add(boxProbe(0, 39, 100, 40));
  world.tick();
  EXPECT_TRUE(a->isTouching(*b));
  EXPECT_TRUE(b->isTouching(*a));
  EXPECT_FALSE(a->isTouching(*far));
  // The wall's right face at -19 and the floor's top at 19 each cut 1 into a. The floor reaches to
  // x = 50, so b at 38 touches it too. The contact between a and b is not counted, as neither is
  // static.
  EXPECT_EQ(a->countStaticContacts(), 2);
  EXPECT_EQ(b->countStaticContacts(), 1);
}

// --- squeezing -------------------------------------------------------------

class SqueezeTest : public ::testing::Test {
protected:
  // A goo of width 40 moved 4 units a tick from `from` to (0, 0); then two
  // wall posts squeeze it from left and right and the player pushes up.
  void runTo(const Point &from) {
    goo = roundProbe(from.x, from.y, 40);
    goo->setIsPlayer(true);
    goo->createSqueezeTracker();
    world.add(goo);
    // The steps below divide by this length, so from must not be (0, 0).
    const double length = std::hypot(from.x, from.y);
    for (double left = length; left >= 0.0; left -= 4.0) {
      const double k = left / length;
      place(Point(from.x * k, from.y * k));
      world.tick();
    }
    place(Point(0, 0));
    world.tick();
  }
  void place(const Point &p) {
    goo->getBody()->SetTransform(
        b2Vec2(static_cast<float>(p.x * kScale), static_cast<float>(p.y * kScale)), 0.0f);
    goo->getBody()->SetLinearVelocity(b2Vec2(0, 0));
  }
  void wedge() {
    // The inner faces stand at -18 and 18, a gap of 36: too narrow for the goo's 40, wide enough
    // for the 32 it has at 80 %. The posts come only now, so that they do not disturb the trail.
    world.add(boxProbe(-38, 0, 40, 20));
    world.add(boxProbe(38, 0, 40, 20));
    goo->getSqueezeTracker()->setInputDirection(0, -1);
    place(Point(0, 0));
    world.tick();
  }

  NormalStep step;
  SmallWorld world;
  boost::shared_ptr<EntityProbe> goo;
};

TEST_F(SqueezeTest, GooPressedBackIntoTheGapItCameThroughSqueezes) {
  runTo(Point(0, -100));
  EXPECT_FALSE(goo->getSqueezeTracker()->isSqueezing());
  wedge();
  SqueezeTracker &tracker = *goo->getSqueezeTracker();
  ASSERT_TRUE(tracker.isSqueezing());
  EXPECT_NEAR(tracker.getSqueezeDirection(), 90, 1e-6);
  EXPECT_NEAR(tracker.getSqueezeArea(), goo->widthToArea(32), 1e-9);
  // The body is built at 80 % of the width; the entity keeps its width.
  EXPECT_NEAR(fixtureRadius(*goo), 16, 1e-4);
  EXPECT_DOUBLE_EQ(goo->getWidth(), 40);

  // Pushed backwards out of the squeeze it is put back at its start.
  place(Point(0, 3));
  // It still moves along the squeeze, so the squeeze does not end. Left alone, the body would go
  // from 0.09 m to 0.082 m in this tick instead of back to 0.
  goo->getBody()->SetLinearVelocity(b2Vec2(0, -0.5f));
  world.tick();
  ASSERT_TRUE(tracker.isSqueezing());
  EXPECT_NEAR(goo->getBody()->GetPosition().y, 0.0, 1e-3);

  // Moving away from the squeeze direction ends it: full width again.
  goo->getBody()->SetLinearVelocity(b2Vec2(3.0f, 0));
  world.tick();
  EXPECT_FALSE(tracker.isSqueezing());
  EXPECT_NEAR(fixtureRadius(*goo), 20, 1e-4);
}

TEST_F(SqueezeTest, GooMovingStraightIntoANarrowingGapIsNotSqueezed) {
  // It came from below: its trail lies behind it, not along the push.
  runTo(Point(0, 100));
  wedge();
  // Both posts touch, so it is the trail and not a lack of walls that prevents the squeeze.
  ASSERT_EQ(goo->countStaticContacts(), 2);
  EXPECT_FALSE(goo->getSqueezeTracker()->isSqueezing());
  EXPECT_NEAR(fixtureRadius(*goo), 20, 1e-4);
}

TEST(SqueezeTracker, TrailKeepsSamplesFourUnitsApartInARingOf6000) {
  NormalStep step;
  SmallWorld world;
  auto goo = world.add(roundProbe(0, 0, 40));
  goo->createSqueezeTracker();
  SqueezeTracker &tracker = *goo->getSqueezeTracker();
  auto moveTo = [&](double x) {
    goo->getBody()->SetTransform(b2Vec2(static_cast<float>(x * kScale), 0), 0);
    goo->getBody()->SetLinearVelocity(b2Vec2(0, 0));
    goo->update();
  };
  moveTo(0);
  // The distance is taken from the last kept sample, not from the last position: 3.9 is dropped,
  // and 4.1 is kept though it is only 0.2 further on. Index 0 is the newest sample.
  moveTo(3.9);
  EXPECT_EQ(tracker.getCount(), 1);
  moveTo(4.1);
  EXPECT_EQ(tracker.getCount(), 2);
  EXPECT_NEAR(tracker.getSamplePosition(0).x, 4.1, 1e-4);
  EXPECT_NEAR(tracker.getSamplePosition(1).x, 0, 1e-4);
  for (int i = 2; i <= 6000; ++i)
    moveTo(i * 5.0);
  EXPECT_EQ(tracker.getCount(), 6000);
  EXPECT_NEAR(tracker.getSamplePosition(0).x, 30000, 1e-1);
  // The 6001st sample overwrote the oldest (0), leaving 4.1 the oldest.
  EXPECT_NEAR(tracker.getSamplePosition(5999).x, 4.1, 1e-3);
}

} // namespace
