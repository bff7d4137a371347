// The entity's own per-tick steps and the two steering operations, in small
// worlds: signs and units, turning, thrust, damping, edges and lifetime.
#include "tests/entities/PlayTestSupport.h"

#include "entities/components/SqueezeTracker.h"
#include "entities/controllers/EntityController.h"
#include "entities/entity/BodyUnits.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace BodyUnits;

// Drives single entities tick by tick and checks the velocity, angle, age and controller that
// result. Most steering tests place a Box2D body directly, copy its state to the entity with
// stepBody, call one steering operation and read the velocity back at once, before any world step.
// The world step and the entity's own steps are called separately, so each test decides which of
// them run. Everything is computed for a tick of 0.016 seconds, which NormalStep must have set
// before the entity code is called.
void readLevel(Level &level, const std::string &attributes) {
  XmlDocument doc;
  doc.parse("<level " + attributes + "/>");
  XmlElement root = doc.getRootElement();
  level.readXml(root);
}

// A free round entity in a world without gravity or damping.
struct Field {
  // With both dampings at 0 a velocity changes only through what the test calls, so it can be
  // compared with exact numbers.
  Field() {
    e = roundProbe(0, 0, 40);
    e->setLinearDamping(0);
    e->setAngularDamping(0);
    world.add(e);
  }
  // Moves the bodies and nothing else: the entity sees its new angle only after stepBody. The time
  // must equal the game step, or turn rates worked out per tick would miss their target.
  void physicsStep() { world.physics().Step(0.016f, 8, 3); }
  // Declared first, so the step is set before the world and the entity are made and is restored
  // after they are gone.
  NormalStep step;
  SmallWorld world;
  boost::shared_ptr<EntityProbe> e;
};

TEST(BodyUnits, ScreenAnglesAndBodyAnglesAreMirrored) {
  // 0 right, 90 up on screen (y down); the body turns the other way.
  struct Case {
    double screen;
    double x, y; // unit heading in level units
  } cases[] = {{0, 1, 0}, {90, 0, -1}, {180, -1, 0}, {270, 0, 1}, {45, 0.7071, -0.7071}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.screen);
    const Point h = polar(1, c.screen);
    EXPECT_NEAR(h.x, c.x, 1e-4);
    EXPECT_NEAR(h.y, c.y, 1e-4);
    // Compared as a difference of angles, so 0 and 360 would count as the same direction.
    EXPECT_NEAR(angleDifference(angleOf(h), c.screen), 0, 1e-9);
    const float body = bodyAngleFromScreen(c.screen);
    EXPECT_NEAR(screenAngleFromBody(body), c.screen, 1e-4);
    // The body's own x axis points where the screen heading does.
    const b2Rot r(body);
    EXPECT_NEAR(r.GetXAxis().x, c.x, 1e-4);
    EXPECT_NEAR(r.GetXAxis().y, c.y, 1e-4);
  }
  // Converting there and back must keep the 90, while a single conversion turns the sign round.
  EXPECT_NEAR(screenSpinFromBody(bodySpinFromScreen(90)), 90, 1e-4);
  EXPECT_LT(bodySpinFromScreen(90), 0); // counter-clockwise on screen
}

// The sign follows from the shorter arc: 0 to 210 is 150 degrees backwards, not 210 forwards, and
// 270 to 10 is 100 forwards across the 360 mark.
TEST(Steering, TurnsTheShortWayIntoEveryQuadrant) {
  struct Case {
    double from, to;
    double sign; // of the first turn rate, screen sense
  } cases[] = {{0, 60, 1},   {0, 150, 1},    {0, 210, -1}, {0, 300, -1},
               {90, 200, 1}, {200, 100, -1}, {270, 10, 1}, {330, 240, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Field f;
    f.e->getBody()->SetTransform(b2Vec2(0, 0), bodyAngleFromScreen(c.from));
    // Copies the angle set on the body to the entity, which turnTowards relies on.
    f.e->stepBody();
    ASSERT_NEAR(f.e->getAngle(), c.from, 1e-3);
    f.e->turnTowards(c.to, 1000, 360);
    // Multiplying by the expected sign lets one check serve both directions.
    EXPECT_GT(f.e->getAngularVelocity() * c.sign, 0);
    // 200 ticks are 3.2 seconds, ample for at most 150 degrees at up to 360 per second.
    for (int tick = 0; tick < 200; ++tick) {
      f.physicsStep();
      f.e->stepBody();
      f.e->turnTowards(c.to, 1000, 360);
    }
    // It comes to rest once within one tick's turn of the target.
    EXPECT_LT(std::fabs(angleDifference(f.e->getAngle(), c.to)), 360 * 0.016);
    EXPECT_NEAR(f.e->getAngularVelocity(), 0, 1e-3);
  }
}

TEST(Steering, WithoutSmoothTurningTheRateIsTheCapUntilTheLastStep) {
  Field f;
  f.e->setSmoothTurning(false);
  int ticks = 0;
  for (; ticks < 200; ++ticks) {
    const double left = angleDifference(90, f.e->getAngle());
    f.e->turnTowards(90, 1000, 75);
    // A full tick at the cap turns 75 x 0.016 = 1.2 degrees. With less than that left, the rate
    // drops to what covers the rest in exactly one tick.
    if (std::fabs(left) < 75 * 0.016) {
      EXPECT_NEAR(f.e->getAngularVelocity(), left / 0.016, 0.01);
      break;
    }
    EXPECT_NEAR(f.e->getAngularVelocity(), 75, 1e-3);
    f.physicsStep();
    f.e->stepBody();
  }
  // 90 degrees at 75 per second.
  EXPECT_NEAR(ticks, 75, 1);
}

TEST(Steering, DirectSteeringAcceleratesTowardTheTargetUpToTheCap) {
  Field f;
  // Width 40: top speed 80, thrust 400 per second.
  f.e->steerTowards(100, 0, 2, 10, false);
  Point v = velocityOf(f.e->getBody());
  EXPECT_NEAR(v.x, 6.4, 1e-3);
  EXPECT_NEAR(v.y, 0, 1e-3);
  // No world step runs in between, so the entity stays at the origin while the speed builds up.
  // From rest, 80 / 6.4 = 12.5 calls reach the cap, so 40 are more than enough.
  for (int i = 0; i < 40; ++i)
    f.e->steerTowards(100, 100, 2, 10, false);
  v = velocityOf(f.e->getBody());
  // The cap holds for the length of the velocity, not for x and y separately.
  EXPECT_NEAR(lengthOf(v), 80, 1e-3);
  // A target on the entity itself gives no push.
  setVelocity(f.e->getBody(), Point(10, 0));
  f.e->steerTowards(0, 0, 2, 10, false);
  EXPECT_NEAR(velocityOf(f.e->getBody()).x, 10, 1e-3);
}

// With turnFirst set, 20 degrees off the target still pushes and 40 does not; without it, 40
// pushes too.
TEST(Steering, HeadingSteeringPushesAlongTheHeadingOnceRoughlyFacing) {
  struct Case {
    double heading;
    bool turnFirst;
    bool pushed;
  } cases[] = {{0, true, true}, {20, true, true}, {40, true, false}, {40, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.heading);
    Field f;
    f.e->setSteerByHeading(true);
    f.e->getBody()->SetTransform(b2Vec2(0, 0), bodyAngleFromScreen(c.heading));
    f.e->stepBody();
    f.e->steerTowards(100, 0, 2, 10, c.turnFirst);
    const Point v = velocityOf(f.e->getBody());
    if (c.pushed) {
      EXPECT_NEAR(lengthOf(v), 6.4, 1e-3);
      // The push goes where the entity faces, not toward the target, which lies at 0 degrees.
      EXPECT_NEAR(angleOf(v), c.heading, 1e-3);
    } else {
      EXPECT_NEAR(lengthOf(v), 0, 1e-6);
    }
    // Turning toward the target (clockwise on screen) in every case.
    EXPECT_LT(f.e->getAngularVelocity(), 0.0 + (c.heading == 0 ? 1e-9 : 0));
  }
}

TEST(Steering, AVehicleTurnsOnlyWhileItMoves) {
  Field f;
  f.e->setSteerByHeading(true);
  f.e->setTurnLikeVehicle(true);
  // Straight up on screen, 90 degrees away from the heading, so an entity free to turn on the spot
  // would start turning here.
  f.e->steerTowards(0, -100, 2, 10, false);
  EXPECT_NEAR(f.e->getAngularVelocity(), 0, 1e-6);
  // It still pushes along its heading.
  EXPECT_NEAR(velocityOf(f.e->getBody()).x, 6.4, 1e-3);
  // Moving at 40 with radius 1.5 x height 40: 40 x 360 / (60 x 6.28) deg/s.
  setVelocity(f.e->getBody(), Point(40, 0));
  f.e->steerTowards(0, -100, 2, 10, false);
  EXPECT_GT(f.e->getAngularVelocity(), 0);
  // The formula gives about 38.2 degrees per second, the rate at which a speed of 40 follows a
  // circle of radius 60.
  EXPECT_LE(f.e->getAngularVelocity(), 40 * 360 / (60 * 6.28) + 1e-3);
}

// The water level is 0 and y grows downward, so -50 is above the surface. There the swimmer gets
// no push, while at the surface it gets the usual 6.4.
TEST(Steering, ASwimmerHighAboveTheWaterKeepsItsVelocity) {
  for (double y : {-50.0, 0.0}) {
    SCOPED_TRACE(y);
    Field f;
    Level level;
    readLevel(level, "sidescroll=\"true\" waterlevel=\"0\"");
    f.e->setLevel(&level);
    f.e->setSwimmer(true);
    f.e->getBody()->SetTransform(b2Vec2(0, static_cast<float>(y * kScale)), 0);
    f.e->stepBody();
    // The target has the entity's own y, so a push would be purely horizontal.
    f.e->steerTowards(100, y, 2, 10, false);
    // The -10 merely separates the two cases of this test.
    EXPECT_NEAR(velocityOf(f.e->getBody()).x, y < -10 ? 0 : 6.4, 1e-3);
  }
}

// Damping takes a share of the sideways speed that grows with the width. At width 40 it is 100 x
// 0.1 x 40 x 0.016 = 6.4, leaving 93.6; at width 1000 it would be 160, more than there is, so the
// drift stops at 0.
TEST(Steering, SidewaysDriftIsDampedButNeverReversed) {
  struct Case {
    double width;
    double heading;
    Point velocity;
    double along, side; // expected afterwards
  } cases[] = {
      {40, 0, Point(30, 100), 30, 100 - 100 * 0.1 * 40 * 0.016},
      {40, 90, Point(100, -30), 30, 100 - 100 * 0.1 * 40 * 0.016},
      {1000, 0, Point(30, 100), 30, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.heading);
    NormalStep step;
    SmallWorld world;
    auto e = roundProbe(0, 0, c.width);
    world.add(e);
    e->setSteerByHeading(true);
    e->setAngle(c.heading);
    setVelocity(e->getBody(), c.velocity);
    e->dampSideways();
    const Point v = velocityOf(e->getBody());
    const double h = c.heading * kDegreesToRadians;
    // Splits the velocity into a part along the heading and a part across it, with y pointing
    // down. At heading 90 the velocity (100, -30) is 30 along and 100 across.
    EXPECT_NEAR(std::cos(h) * v.x - std::sin(h) * v.y, c.along, 1e-3);
    EXPECT_NEAR(std::sin(h) * v.x + std::cos(h) * v.y, c.side, 1e-3);
  }
}

TEST(Steering, WaddleRocksAroundATiltTowardTheDirectionOfTravel) {
  Field f;
  f.e->getBody()->SetAngularDamping(4);
  f.e->setWaddle(true);
  setVelocity(f.e->getBody(), Point(100, 0)); // rightward: tilt -20
  // Start beyond any angle that can occur, so the first sample replaces both.
  double low = 360, high = -360;
  for (int tick = 0; tick < 600; ++tick) {
    f.e->update();
    // Set again after the update, so the direction of travel stays to the right whatever the
    // update did to it.
    setVelocity(f.e->getBody(), Point(100, 0));
    f.physicsStep();
    // The first 4.8 seconds are left out, so that the swing from upright into the tilt does not
    // count.
    if (tick > 300) {
      // Gives a signed angle: 340 becomes -20.
      const double a = angleDifference(f.e->getAngle(), 0);
      low = std::min(low, a);
      high = std::max(high, a);
    }
  }
  // Rocking, around a tilt clockwise on screen (toward the right).
  EXPECT_LT(low, -25);
  EXPECT_GT(high, -15);
  EXPECT_LT(low + high, 0);
}

TEST(EntityUpdate, ALifetimeEndsInTheTickItIsExceeded) {
  NormalStep step;
  SmallWorld world;
  auto e = world.add(roundProbe(0, 0, 40));
  e->setLifetime(6);
  int ticks = 0;
  // Only update() is called, so ageing does not depend on a world step. The tick limit ends the
  // loop if the entity outlives its time.
  while (!e->isDead() && ticks < 1000) {
    e->update();
    ++ticks;
  }
  EXPECT_TRUE(e->isRemoved());
  EXPECT_EQ(e->getBody(), nullptr);
  EXPECT_GT(e->getAge(), 6.0);
  // One tick earlier the age was not yet above 6, so the entity went in the first tick that
  // exceeded it.
  EXPECT_LE(e->getAge() - 0.016, 6.0);
}

// The width of 40 counts as well: at x 110 the entity still reaches back to 90, inside the edge at
// 100, while at 200 it ends at 180 and is wholly outside.
TEST(EntityUpdate, OutsideTheEdgesANonPlayerIsTakenOutAfterFiveSeconds) {
  struct Case {
    const char *name;
    double x;
    bool player;
    bool removed;
  } cases[] = {{"inside", 0, false, false},
               {"half over the edge", 110, false, false},
               {"beyond the edge", 200, false, true},
               {"a player beyond the edge", 200, true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NormalStep step;
    SmallWorld world;
    Level level;
    readLevel(level, "edgeleft=\"-100\" edgeright=\"100\" edgetop=\"-100\" edgebottom=\"100\"");
    auto e = world.add(roundProbe(c.x, 0, 40));
    e->setLevel(&level);
    e->setIsPlayer(c.player);
    const bool inside = e->isInsideLevelEdges();
    EXPECT_EQ(inside, c.x < 150);
    for (int tick = 0; tick < 312; ++tick) // 4.99 s
      e->checkOutsideLevel();
    EXPECT_FALSE(e->isRemoved());
    // Two more ticks make 314 x 0.016 = 5.024 seconds, just over the limit.
    for (int tick = 0; tick < 2; ++tick)
      e->checkOutsideLevel();
    EXPECT_EQ(e->isRemoved(), c.removed);
    EXPECT_EQ(e->isDead(), c.removed);
    // The time runs for a player too; it just has no consequence there.
    EXPECT_EQ(e->getOutsideTime() > 5.0, !inside);
  }
}

TEST(EntityUpdate, ComingBackInsideResetsTheOutsideTime) {
  NormalStep step;
  Level level;
  readLevel(level, "edgeleft=\"-100\" edgeright=\"100\"");
  auto e = roundProbe(200, 0, 40);
  e->setLevel(&level);
  // Each stay outside lasts 4.8 seconds. Without the reset the two would add up to 9.6 and the
  // entity would be removed.
  for (int tick = 0; tick < 300; ++tick)
    e->checkOutsideLevel();
  e->setPosition(Point(0, 0));
  e->checkOutsideLevel();
  EXPECT_EQ(e->getOutsideTime(), 0.0);
  e->setPosition(Point(200, 0));
  for (int tick = 0; tick < 300; ++tick)
    e->checkOutsideLevel();
  EXPECT_FALSE(e->isRemoved());
}

TEST(EntityUpdate, OnlyAGooThatMovesKeepsASqueezeTrail) {
  NormalStep step;
  auto definition = roundProbe(0, 0, 40);
  definition->createSqueezeTracker();
  EXPECT_FALSE(definition->getSqueezeTracker()->hasTrail());
  // Entities in play are copies of a definition, and the copy gets its own tracker. The last check
  // shows that the trail gained in the world does not appear in the definition.
  auto goo = boost::make_shared<EntityProbe>(*definition);
  ASSERT_NE(goo->getSqueezeTracker(), nullptr);
  EXPECT_FALSE(goo->getSqueezeTracker()->hasTrail());
  SmallWorld world;
  world.add(goo);
  world.tick();
  EXPECT_TRUE(goo->getSqueezeTracker()->hasTrail());
  EXPECT_FALSE(definition->getSqueezeTracker()->hasTrail());
}

class StartCounter : public EntityController {
public:
  // Counts the calls, so a second start on entering the world would fail the test as well.
  void start() override { ++starts; }
  int getKind() const override { return MoveDirection; }
  EntityControllerPtr clone() const override {
    return EntityControllerPtr(new StartCounter(*this));
  }
  int starts = 0;
};

TEST(EntityUpdate, EnteringTheWorldStartsControllersAndSetsTheInitialMotion) {
  NormalStep step;
  SmallWorld world;
  auto e = roundProbe(0, 0, 40);
  boost::shared_ptr<StartCounter> c(new StartCounter());
  e->addController(c);
  e->setInitialVelocityX(2);
  e->setInitialVelocityY(-1);
  e->setInitialAngularVelocity(90);
  world.add(e); // adds and tells it it entered the world
  EXPECT_EQ(c->starts, 1);
  EXPECT_TRUE(e->isJustAdded());
  const Point v = velocityOf(e->getBody());
  // Initial velocities are multiples of the entity's size: 2 x 40 = 80 and -1 x 40 = -40. The spin
  // is taken as it is.
  EXPECT_NEAR(v.x, 80, 1e-3);
  EXPECT_NEAR(v.y, -40, 1e-3);
  EXPECT_NEAR(e->getAngularVelocity(), 90, 1e-3);
  e->update();
  EXPECT_FALSE(e->isJustAdded());
}

TEST(EntityUpdate, ACatGetsARandomTitledNameOnEnteringTheWorld) {
  std::string rows;
  auto row = [&](const std::string &key, const std::string &text) {
    rows +=
        "<Row><Cell><Data>" + key + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
  };
  for (int n = 1; n <= 6; ++n)
    row("cattitle" + std::to_string(n), "T" + std::to_string(n));
  // The %1% is where the title goes, so title 3 with name 17 reads "T3 N17".
  for (int m = 1; m <= 24; ++m)
    row("catname" + std::to_string(m), "%1% N" + std::to_string(m));
  XmlDocument doc;
  doc.parse("<Workbook><Worksheet><Table>" + rows + "</Table></Worksheet></Workbook>");
  StringTable::getInstance()->load(doc);
  std::set<std::string> seen;
  // There are 6 x 24 = 144 combinations. 400 even draws hit about 135 of them on average, well
  // above the 100 asked for.
  for (int i = 0; i < 400; ++i) {
    EntityProbe cat;
    cat.setRandomCatName(true);
    cat.onAddedToWorld();
    seen.insert(cat.getDisplayName());
  }
  // Done before the checks, because a failing ASSERT leaves the test early and the shared table
  // would stay filled for the tests after it.
  StringTable::destroy();
  // Titles 1..6 and names 1..24, never 7 or 25.
  EXPECT_GT(seen.size(), 100u);
  for (const std::string &name : seen) {
    int title = 0, number = 0;
    ASSERT_EQ(std::sscanf(name.c_str(), "T%d N%d", &title, &number), 2) << name;
    EXPECT_TRUE(title >= 1 && title <= 6) << name;
    EXPECT_TRUE(number >= 1 && number <= 24) << name;
  }
}

// Records the phase and the previously active controller each think gets.
class ChoiceProbe : public EntityController {
public:
  explicit ChoiceProbe(double current) : current(current) {}
  double getCurrentPriority() const override { return current; }
  void chooseTarget(const EntityController *previous) override { previousSeen = previous; }
  int getKind() const override { return Avoid; }
  EntityControllerPtr clone() const override { return EntityControllerPtr(new ChoiceProbe(*this)); }
  double current;
  // Starts at an address that is neither null nor a real controller, so "not asked yet" differs
  // from "asked, with none active". It is for comparing and must not be dereferenced.
  const EntityController *previousSeen = reinterpret_cast<const EntityController *>(1);
};

// The highest priority wins, and among several a priority of 0 does not steer, whereas a lone
// controller does so even at 0. In the first case 0.6 beats 0.3, then 0.3 beats 0.2, and both
// controllers are told of the first one in the second round.
TEST(EntityUpdate, ControllerChoiceSeesThePreviouslyActiveOne) {
  struct Case {
    const char *name;
    std::vector<double> before, after;
    int activeBefore, activeAfter; // -1 none
  } cases[] = {
      {"the lead changes", {0.6, 0.3}, {0.2, 0.3}, 0, 1},
      {"nobody wants to: none, then the riser", {0, 0}, {0, 0.1}, -1, 1},
      {"a tie stays with the first", {0.4, 0.4}, {0.4, 0.4}, 0, 0},
      {"only one at 0 steers", {0}, {0}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe e;
    std::vector<boost::shared_ptr<ChoiceProbe>> list;
    for (double p : c.before) {
      list.emplace_back(new ChoiceProbe(p));
      // No waiting time between thoughts, so both rounds below reach every controller.
      list.back()->setUpdatePeriod(0, 0);
      e.addController(list.back());
    }
    e.behaviour.activeIsFirst = false;
    auto at = [&](int i) -> EntityController * {
      return i < 0 ? nullptr : list[static_cast<size_t>(i)].get();
    };
    // The first round settles who is active before; the priorities are then changed and the second
    // round is the one whose previousSeen is checked.
    e.chooseController();
    EXPECT_EQ(e.getActiveController().get(), at(c.activeBefore));
    for (size_t i = 0; i < list.size(); ++i)
      list[i]->current = c.after[i];
    e.chooseController();
    EXPECT_EQ(e.getActiveController().get(), at(c.activeAfter));
    // Each thought with the controller active before this tick.
    for (auto &p : list)
      EXPECT_EQ(p->previousSeen, list.size() == 1 ? p.get() : at(c.activeBefore));
  }
}

} // namespace
