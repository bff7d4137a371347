// Target queries and feeler rays in small worlds.
#include "gui/cheats/Cheats.h"
#include "world/engine/ElementEngine.h"
#include "world/walls/ElementWall.h"
#include "gui/time/FrameTimer.h"
#include "tests/support/world/TestEntity.h"
#include "world/draw/WorldDraw.h"
#include "tests/support/world/WorldTestServices.h"
#include "tests/world/WorldTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using EntityPtr = boost::shared_ptr<TestEntity>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Puts an owner at the origin of a two-layer engine. Its radius of 10 and area of 1000 are the
// figures behind the gaps and size ratios in the tests below.
class QueryTest : public ::testing::Test {
protected:
  QueryTest() {
    engine.addLayer();
    engine.addLayer();
    owner = add(0, 0, 20, 1000);
  }
  EntityPtr add(double x, double y, double width, double area, int layer = 0) {
    EntityPtr e(new TestEntity(x, y, width, area));
    engine.addElement(e, layer);
    return e;
  }
  boost::shared_ptr<ElementWall> wall(double x, double y, double size) {
    boost::shared_ptr<ElementWall> w = squareWall(x, y, size);
    engine.addElement(w, 0);
    return w;
  }

  ElementEngine engine;
  EntityPtr owner;
  TestController controller{nullptr};
  void SetUp() override { controller.owner = owner.get(); }
};

} // namespace

// A gap is the distance between centres less both radii: the candidate at x 45 has 45 - 10 - 5 =
// 30, the one at y 35 has 20. Being on another layer makes no difference.
TEST_F(QueryTest, NearestAffectedTakesTheSmallestEdgeGapBelowTheDistance) {
  // Edge gaps from the owner (radius 10) to candidates of radius 5.
  EntityPtr gap30 = add(45, 0, 10, 10);
  EntityPtr gap20 = add(0, 35, 10, 10, 1); // another layer
  EntityPtr exactly = add(-65, 0, 10, 10); // gap 50
  EXPECT_EQ(gap20, engine.findNearestAffected(controller, 50, false));
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, 20, false)); // 20 is not < 20
  EXPECT_EQ(gap20, engine.findNearestAffected(controller, 20.001, false));

  // Dead ones, emitters, fresh spawns (when asked) and unaffected ones are
  // passed over; the owner never qualifies.
  gap20->dead = true;
  EXPECT_EQ(gap30, engine.findNearestAffected(controller, 50, false));
  gap30->emitter = true;
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, 50, false));
  gap30->emitter = false;
  gap30->freshSpawn = true;
  EXPECT_EQ(gap30, engine.findNearestAffected(controller, 50, false));
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, 50, true));
  gap30->freshSpawn = false;
  controller.affects = [&](const WorldEntity &e) { return &e != gap30.get(); };
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, 50, false));
  EXPECT_EQ(exactly, engine.findNearestAffected(controller, 50.5, false));
}

// The lowest score wins. The noted scores fit 100000 / area + gap: area 500 at gap 25 gives 225,
// while area 100 at the same gap gives 1025.
TEST_F(QueryTest, BestTargetInRangeWeighsSizeAgainstDistance) {
  ElementEngine::Bounds level{-1000, 1000, -1000, 1000};
  EntityPtr bigNear = add(40, 0, 10, 500);   // gap 25, score 200 + 25
  EntityPtr smallNear = add(0, 40, 10, 100); // gap 25, score 1000 + 25
  EntityPtr bigFar = add(-80, 0, 10, 500);   // gap 65, score 265
  EXPECT_EQ(bigNear, engine.findBestTargetInRange(controller, 100, level, 0, 1e9));
  // Only strictly smaller areas than the maximum count.
  EXPECT_EQ(smallNear, engine.findBestTargetInRange(controller, 100, level, 0, 500));
  // A gap must be below the range.
  EXPECT_EQ(ElementPtr(), engine.findBestTargetInRange(controller, 25, level, 0, 1e9));
  // Centres must lie strictly inside the bounds.
  ElementEngine::Bounds left{-1000, 40, -1000, 1000};
  // With the right bound at 40, bigNear's centre at x 40 lies on it and drops out. smallNear stays
  // inside, but its 1025 loses to bigFar's 265.
  EXPECT_EQ(bigFar, engine.findBestTargetInRange(controller, 100, left, 0, 1e9));
}

// Here the gap runs from the point to the candidate's edge, without the owner's radius: for x 210
// it is 10 - 5 = 5. The scores fit 100 * size ratio + gap, so the farther but larger one wins.
TEST_F(QueryTest, NearestToPointKeepsToEdibleSizes) {
  Point p(200, 0);
  EntityPtr tooSmall = add(200, 0, 10, 49);   // 1000 / 49 > 20
  EntityPtr asLarge = add(205, 0, 10, 1000);  // not smaller than the owner
  EntityPtr good = add(210, 0, 10, 100);      // ratio 10, gap 5
  EntityPtr better = add(230, 0, 10, 200);    // ratio 5, gap 25: score 525 < 1005
  EXPECT_EQ(better, engine.findNearestToPoint(controller, p, 40));
  better->beingEaten = true;
  EXPECT_EQ(good, engine.findNearestToPoint(controller, p, 40));
  good->timeOutside = 0.5;
  EXPECT_EQ(ElementPtr(), engine.findNearestToPoint(controller, p, 40));
  good->timeOutside = 0;
  EXPECT_EQ(ElementPtr(), engine.findNearestToPoint(controller, p, 5)); // gap 5 is not < 5
  (void)tooSmall;
  (void)asLarge;
}

// Ordered comparisons with a NaN are false, so whether a NaN gap is taken or passed over depends
// on how a search words its test. The lost entity is added before fine, whose gap is 30 - 10 - 5 =
// 15.
TEST_F(QueryTest, NotANumberPositionsFindNothingAndBreakNothing) {
  EntityPtr lost = add(kNaN, 0, 10, 10);
  EntityPtr fine = add(30, 0, 10, 100);
  ElementEngine::Bounds level{-1000, 1000, -1000, 1000};
  EXPECT_EQ(fine, engine.findNearestAffected(controller, 50, false));
  EXPECT_EQ(fine, engine.findBestTargetInRange(controller, 100, level, 0, 1e9));
  EXPECT_EQ(fine, engine.findNearestToPoint(controller, Point(30, 0), 50));
  EXPECT_EQ(ElementPtr(), engine.findNearestToPoint(controller, Point(kNaN, 0), 50));
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, kNaN, false));
  owner->position = Point(kNaN, kNaN);
  EXPECT_EQ(ElementPtr(), engine.findNearestAffected(controller, 50, false));
  EXPECT_EQ(ElementPtr(), engine.findBestTargetInRange(controller, 100, level, 0, 1e9));
}

namespace {

// Box2D counts in metres, at 0.03 to a level unit here, so 3 metres a second make 100 units. The
// entity must already have its body when this is called.
void moveRight(TestEntity &e, float metresPerSecond) {
  e.getBody()->SetLinearVelocity(b2Vec2(metresPerSecond, 0.0f));
}

} // namespace

// Each wall is 40 wide, so the faces turned to the owner are at 100 - 20 = 80 and 200 - 20 = 180.
// The farther wall is added first, so the order of adding cannot pass for nearness.
TEST_F(QueryTest, FeelersReportTheNearestObstacleAhead) {
  boost::shared_ptr<ElementWall> far = wall(200, 0, 40);
  boost::shared_ptr<ElementWall> near = wall(100, 0, 40);
  moveRight(*owner, 3.0f); // 100 units a second
  ElementPtr hit;
  Point point(-1, -1), normal(-1, -1);
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(near, hit);
  EXPECT_NEAR(80.0, point.x, 0.05);
  EXPECT_NEAR(-1.0, normal.x, 1e-5);
  EXPECT_NEAR(0.0, normal.y, 1e-5);

  // What the controller does not care about is looked through.
  controller.affects = nullptr;
  struct SkipNear : TestController {
    using TestController::TestController;
    const Element *skip = nullptr;
    bool doesAffectElement(const Element &e) const override {
      return &e != skip && TestController::doesAffectElement(e);
    }
  } skipping(owner.get());
  skipping.skip = near.get();
  engine.rayCastVisible(skipping, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(far, hit);
  EXPECT_NEAR(180.0, point.x, 0.05);

  // Walls that do not block the owner are no obstacles.
  near->setWallType(ElementWall::GooOnly);
  far->setWallType(ElementWall::Edge);
  // hit still holds the far wall from the cast before, so the empty result also shows that a cast
  // without an obstacle clears it.
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(ElementPtr(), hit);
}

// The candidate has radius 3 about y 9 and spans 6 to 12. The centre ray at y 0 passes it by,
// while a side ray set off by the owner's radius runs at y 10 and meets it.
TEST_F(QueryTest, SideFeelersCatchWhatTheCentreMisses) {
  EntityPtr side = add(100, 9, 6, 10); // only the lower side ray reaches it
  moveRight(*owner, 3.0f);
  ElementPtr hit;
  Point point, normal;
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(side, hit);
  EXPECT_NEAR(10.0, point.y, 0.05);
}

TEST_F(QueryTest, FeelersOfOddOwnersNeverReachBox2DBroken) {
  wall(100, 0, 40);
  ElementPtr hit;
  Point point(7, 7), normal(8, 8);

  // No shapes: the owner's radius stands in for them.
  owner->shapes.reset(new ShapeDefs());
  moveRight(*owner, 3.0f);
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_NE(ElementPtr(), hit);
  owner->shapes.reset();
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_NE(ElementPtr(), hit);

  // A width that is not a number, zero or enormous: nothing breaks.
  for (double width : {kNaN, 0.0, 1e300, -5.0}) {
    owner->width = width;
    // Set again on each pass, since an earlier hit may have overwritten it. Whether these widths
    // find the wall is left open; a miss has to leave the point alone.
    point = Point(7, 7);
    engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
    if (!hit)
      EXPECT_EQ(7.0, point.x);
  }
  owner->width = 20;
  owner->angle = kNaN;
  // No result is checked here: the call only has to return. Box2D asserts on a ray of zero length,
  // so odd values must be dealt with before the cast.
  engine.rayCastVisible(controller, kNaN, kNaN, hit, point, normal);
  owner->angle = 0;
  owner->facingMotion = true;
  controller.speed = kNaN;
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  controller.speed = 2.0;

  // No body: nothing found, outputs untouched.
  owner->destroyBody();
  point = Point(7, 7);
  normal = Point(8, 8);
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(ElementPtr(), hit);
  EXPECT_EQ(7.0, point.x);
  EXPECT_EQ(8.0, normal.x);
}

TEST_F(QueryTest, NothingAheadLeavesPointAndNormalAndDrawsTheRays) {
  struct Lines : WorldDrawSink {
    int lines = 0, circles = 0;
    void queueLine(double, double, double, double, double, double, double, double) override {
      ++lines;
    }
    void queueCircle(int, int, int, double r, double, double, double) override {
      ++circles;
      EXPECT_EQ(1.0, r);
    }
  } sink;
  WorldDraw::setSink(&sink);
  Cheats::getInstance()->setDebugDrawing(true);
  moveRight(*owner, 3.0f);
  ElementPtr hit = owner;
  Point point(7, 7), normal(8, 8);
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  EXPECT_EQ(ElementPtr(), hit);
  EXPECT_EQ(7.0, point.x);
  EXPECT_EQ(8.0, normal.y);
  EXPECT_EQ(3, sink.lines);
  wall(100, 0, 40);
  engine.rayCastVisible(controller, 4.0, 0.0, hit, point, normal);
  // The counter runs on from the first cast: 3 lines then, 3 more for the second, and 1 that comes
  // only with a hit, as does the circle.
  EXPECT_EQ(3 + 3 + 1, sink.lines);
  EXPECT_EQ(1, sink.circles);
  WorldTestServices::reset();
  // The sink lives on this function's stack, so WorldDraw must let go of it before the test
  // returns.
  WorldDraw::setSink(nullptr);
}
