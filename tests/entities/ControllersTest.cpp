// The steering controllers in small worlds: an attacker chases and fires,
// prey flees, an avoider backs off once stuck, a wanderer keeps its
// heading, and path followers keep to their path.
#include "tests/entities/LevelPlaySupport.h"

#include "engine/platform/KRandom.h"
#include "entities/controllers/ControllerAttack.h"
#include "entities/controllers/ControllerAvoid.h"
#include "entities/controllers/ControllerEvade.h"
#include "entities/controllers/ControllerMoveDirection.h"
#include "entities/controllers/ControllerPathFollow.h"
#include "entities/store/ElementEntityDefs.h"
#include "tests/engine/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Controllers : public ::testing::Test {
protected:
  // The store and its builders are global, so both are cleared after each test; otherwise the bolt
  // one test defines could be found by the next. The fixture's level is a member and is destroyed
  // only after this has run, so its entities outlive the store.
  void TearDown() override {
    ElementEntityDefs::deleteInstance();
    ElementEntityDefs::setBuilders({});
  }
  LevelInPlay play;
};

// Sizes are relative to the shooter: at scale 0.25 a shooter 40 wide fires a bolt 10 wide, and
// offset 0.5 launches it half a shooter's size ahead. The tests that need other prey or another
// range add them to the returned controller.
boost::shared_ptr<ControllerAttack> shooter(const std::string &projectile) {
  boost::shared_ptr<ControllerAttack> attack(new ControllerAttack());
  attack->addAffect("goo");
  attack->setProjectileName(projectile);
  attack->setProjectileScale(0.25);
  attack->setProjectileSpeed(8.0);
  attack->setLaunchOffset(0.5, 0.0);
  attack->setFireInterval(1.0);
  return attack;
}

TEST_F(Controllers, AttackerChasesItsTargetAndFiresAtItsInterval) {
  // The shot is looked up by name in the store, so the builder has to be in place before the tick
  // that fires.
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) {
    ElementEntityPtr bolt = roundProbe(0, 0, 10);
    bolt->setName("bolt", true);
    store.add(bolt);
  }});
  auto goo = play.add(named("goo", 250, 0, 40));
  auto rat = named("rat", 0, 0, 40);
  auto attack = shooter("bolt");
  rat->addController(attack);
  play.add(rat);

  play.tick(13); // the first think comes after 0.2 s
  EXPECT_EQ(goo.get(), attack->getTarget());
  EXPECT_TRUE(rat->activeControllerIs(goo.get()));
  auto bolts = play.entitiesNamed("bolt");
  // The shot clock starts at 1000 s, far beyond the interval of 1 s, so the first shot does not
  // wait for an interval to pass.
  ASSERT_EQ(1u, bolts.size()) << "the first tick with a target fires";
  const ElementEntity &bolt = *bolts[0];
  EXPECT_NEAR(10.0, bolt.getWidth(), 1e-9) << "a quarter of the shooter";
  EXPECT_TRUE(bolt.isFreshSpawn());
  EXPECT_FALSE(bolt.hasEmitter());
  EXPECT_NEAR(0.0, bolt.getAngle(), 1e-9) << "aimed at the target";
  EXPECT_NEAR(8.0, bolt.getInitialVelocityX(), 1e-9);
  EXPECT_EQ(rat->getPriority() + 1, bolt.getPriority());
  EXPECT_EQ(&play.level, bolt.getLevel());

  // Taken after the first shot, so the distance checked below covers just the 63 ticks between the
  // two shots.
  const double before = rat->getX();
  // One shot every interval (strictly more than 1 s, so 63 ticks apart).
  play.tick(62);
  // The count is of bolts still in the level, so the first one must survive until the second is
  // fired for the total to reach two.
  EXPECT_EQ(1u, play.entitiesNamed("bolt").size());
  play.tick(1);
  EXPECT_EQ(2u, play.entitiesNamed("bolt").size());
  EXPECT_GT(rat->getX(), before + 20.0) << "it chases";
  EXPECT_NEAR(0.0, rat->getY(), 1.0);
}

TEST_F(Controllers, AShooterFacingAwayHoldsFireAndAnUnknownProjectileFiresNothing) {
  auto goo = play.add(named("goo", 200, 0, 40));
  auto rat = named("rat", 0, 0, 40);
  rat->setSteerByHeading(true);
  rat->setMaxTurnSpeed(0.0); // it cannot turn to its target
  rat->setAngle(20.0);
  auto attack = shooter("nosuchbolt");
  // The range is five times the 200 units to the goo, which leaves the aim as the reason for
  // holding fire.
  attack->setFireRange(1000.0);
  rat->addController(attack);
  play.add(rat);
  LogCapture log;
  play.tick(40);
  EXPECT_EQ(goo.get(), attack->getTarget());
  // The clock has run on from its start value of 1000 without being set back, although a target
  // has been held since the first think.
  EXPECT_GT(attack->getTimeSinceShot(), 1000.0) << "20 degrees off aim: never a shot";

  // The heading is set on the physics body because turning is disabled for the rat. The spin is
  // cleared too, so that the body does not drift off aim again.
  rat->getBody()->SetTransform(rat->getBody()->GetPosition(), 0.0f);
  rat->getBody()->SetAngularVelocity(0.0f);
  play.tick(30);
  // Thirty ticks last just under half a second, so a clock below 0.5 must have restarted after the
  // turn. It restarts even though the name is unknown, which keeps the failed shot from being
  // tried again on the very next tick.
  EXPECT_LT(attack->getTimeSinceShot(), 0.5) << "on aim it fires";
  EXPECT_EQ(1, countLines(log, "nosuchbolt")) << "logged once, nothing spawned";
  EXPECT_TRUE(play.entitiesNamed("nosuchbolt").empty());
}

TEST_F(Controllers, AttackerSwitchesOnlyToAMuchNearerTargetAndDropsOneOutOfReach) {
  struct Case {
    // The first goo is 150 units away. One at 140 is nearer but not by enough to win, while one at
    // 90 is; the margin keeps the attacker from flickering between two targets at similar
    // distances.
    double secondX;
    bool switches;
  } cases[] = {{-140, false}, {-90, true}};
  for (const Case &c : cases) {
    LevelInPlay level;
    auto first = level.add(named("goo", 150, 0, 20));
    auto rat = named("rat", 0, 0, 20);
    rat->setStatic(false);
    auto attack = shooter("");
    rat->addController(attack);
    level.add(rat);
    // The body exists once the rat is in the level, so it is pinned after the add. If the rat were
    // free to chase, the distances in the table would no longer hold when the second goo appears.
    rat->getBody()->SetType(b2_staticBody); // the rat stays where it is
    level.tick(13);
    ASSERT_EQ(first.get(), attack->getTarget());
    auto second = level.add(named("goo", c.secondX, 0, 20));
    // Twenty ticks are more than the 0.2 s between thinks, so the choice is made at least once
    // more with both goos present.
    level.tick(20);
    EXPECT_EQ(c.switches ? second.get() : first.get(), attack->getTarget())
        << "second goo at " << c.secondX;
  }
  // Out of the affect distance the target is dropped at the next think.
  LevelInPlay level;
  auto goo = level.add(named("goo", 150, 0, 20));
  auto rat = named("rat", 0, 0, 20);
  auto attack = shooter("");
  rat->addController(attack);
  level.add(rat);
  rat->getBody()->SetType(b2_staticBody);
  level.tick(13);
  ASSERT_EQ(goo.get(), attack->getTarget());
  // The factor 0.03 turns level units into body units, so 600 becomes 18. The goo is moved through
  // its body, which puts it out of reach at once instead of after a walk.
  goo->getBody()->SetTransform(b2Vec2(600 * 0.03f, 0), 0);
  level.tick(20);
  EXPECT_EQ(nullptr, attack->getTarget());
  // Losing the target also takes the priority to 0, so the attacker no longer competes with other
  // controllers for the steering.
  EXPECT_EQ(0.0, attack->getCurrentPriority());
}

// A shooter resting against the static thing it attacks: each tick of
// touching starts the pause again, so it neither steers nor fires.
TEST_F(Controllers, AnAttackerPressedAgainstAStaticTargetStaysPaused) {
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) {
    ElementEntityPtr bolt = roundProbe(0, 0, 10);
    bolt->setName("bolt", true);
    store.add(bolt);
  }});
  // The post is 20 wide and centred at 30, so its near face lies at 20, exactly the half width of
  // the rat at the origin.
  auto post = boxProbe(30, 0, 20, 400); // its face just touches the rat
  post->setName("post", true);
  play.add(post);
  auto rat = named("rat", 0, 0, 40);
  auto attack = shooter("bolt");
  attack->addAffect("post");
  rat->addController(attack);
  play.add(rat);

  play.tick(13); // the first think finds the post
  ASSERT_EQ(post.get(), attack->getTarget());
  // This is over six seconds, several times the fire interval, so a missing shot cannot be put
  // down to waiting for the next one. Contact is asserted on each tick, because the pause would
  // run out if the rat bounced off.
  for (int i = 0; i < 400; ++i) {
    play.tick();
    ASSERT_TRUE(rat->isTouching(*post)) << "tick " << i;
    ASSERT_FALSE(attack->isActive()) << "tick " << i;
  }
  // An exact comparison works here because the clock still holds its start value; a single active
  // tick would have added to it.
  EXPECT_EQ(1000.0, attack->getTimeSinceShot()) << "the shot clock never ran";
  EXPECT_TRUE(play.entitiesNamed("bolt").empty());
}

TEST_F(Controllers, LaunchPointFollowsTheHeadingOfAShooterThatFacesIt) {
  auto rat = named("rat", 100, 100, 100);
  auto attack = shooter("");
  rat->addController(attack);
  rat->setSteerByHeading(true);
  rat->setAngle(90.0);
  // The offset of 0.5 times the size of 100 gives 50 units ahead. Heading 90 points up and y grows
  // downwards, so the point is (100, 100 - 50). The rat is in no level; the owner set by
  // addController is enough.
  const Point p = attack->launchPoint();
  EXPECT_NEAR(100.0, p.x, 1e-9);
  EXPECT_NEAR(50.0, p.y, 1e-9) << "50 units above the centre, y down";
}

TEST_F(Controllers, PreyFleesOnlyWhatItsRulesFear) {
  struct Case {
    // The mouse is 40 wide and its rule covers larger goos, so 20 is ignored and 60 is feared.
    double gooWidth;
    bool flees;
  } cases[] = {{20, false}, {60, true}};
  for (const Case &c : cases) {
    LevelInPlay level;
    auto goo = level.add(named("goo", 100, 0, c.gooWidth));
    // A pinned goo stays at x 100, so any change in the gap is the mouse's own doing.
    goo->getBody()->SetType(b2_staticBody);
    auto mouse = named("mouse", 0, 0, 40);
    boost::shared_ptr<ControllerEvade> evade(new ControllerEvade());
    evade->addAffect("goo", SizeLarger);
    mouse->addController(evade);
    level.add(mouse);
    level.run(1.0);
    if (c.flees) {
      EXPECT_EQ(goo.get(), evade->getThreat().get());
      EXPECT_LT(mouse->getX(), -30.0) << "straight away from the goo";
      EXPECT_NEAR(0.0, mouse->getY(), 1.0);
    } else {
      EXPECT_FALSE(evade->getThreat());
      EXPECT_NEAR(0.0, mouse->getX(), 1e-6) << "a smaller goo is ignored";
    }
  }
}

// A rat walking into a post it cannot pass (straight ahead, so turning
// aside gives no direction): after 5 s without getting 30 units further
// it backs away for 4 s, then looks ahead again.
TEST_F(Controllers, AvoiderBacksOffAfterBeingStuckFiveSeconds) {
  auto post = play.add(boxProbe(60, 0, 20, 400));
  post->setName("post", true);
  auto rat = named("rat", 0, 0, 40);
  rat->setSizeRatio(8.0);
  // The default record walks the rat in the direction of the post. The avoider needs such a
  // companion, as it does nothing when it is the sole controller.
  ContVarMoveDirection east;
  rat->addController(east.makeController());
  boost::shared_ptr<ControllerAvoid> avoid(new ControllerAvoid());
  avoid->addAffectAll(SizeAll);
  rat->addController(avoid);
  play.add(rat);

  // Times of -1 mean "not yet". The nearest point is collected until the rat is stuck and the
  // furthest retreat from then until it is free, so the two phases do not mix.
  double stuckAt = -1.0, freeAt = -1.0, nearest = 0.0, backedTo = 1e9;
  // About 11 s of play, enough for the latest accepted start of being stuck (5.9 s) plus the
  // longest accepted retreat (4.5 s).
  for (int i = 0; i < 700; ++i) {
    play.tick();
    const double t = play.window.levelTime;
    if (avoid->isStuck() && stuckAt < 0.0)
      stuckAt = t;
    if (stuckAt >= 0.0 && !avoid->isStuck() && freeAt < 0.0)
      freeAt = t;
    if (stuckAt < 0.0)
      nearest = std::max(nearest, rat->getX());
    else if (freeAt < 0.0)
      backedTo = std::min(backedTo, rat->getX());
  }
  EXPECT_GT(nearest, 10.0) << "it walked up to the post";
  // The 5 s without progress can begin only after some walking, hence a little over 5. This is an
  // assertion because the later checks mean nothing while stuckAt is still -1.
  ASSERT_GT(stuckAt, 5.0);
  EXPECT_LT(stuckAt, 5.9);
  EXPECT_LT(backedTo, nearest - 40.0) << "backed away from the hit point";
  ASSERT_GT(freeAt, 0.0);
  EXPECT_NEAR(4.0, freeAt - stuckAt, 0.5);
}

TEST_F(Controllers, AnAvoiderAloneNeverActs) {
  auto post = play.add(boxProbe(45, 0, 20, 400));
  post->setName("post", true);
  auto rat = named("rat", 0, 0, 40);
  // The rat drifts across the 15 unit gap between its edge at 20 and the post's face at 35 with no
  // controller driving it.
  rat->setInitialVelocityX(2.0);
  boost::shared_ptr<ControllerAvoid> avoid(new ControllerAvoid());
  avoid->addAffectAll(SizeAll);
  rat->addController(avoid);
  play.add(rat);
  // Some 8 s, longer than the 5 s after which a steered rat would count as stuck.
  for (int i = 0; i < 500; ++i) {
    play.tick();
    ASSERT_FALSE(avoid->getObstacle()) << "tick " << i;
    ASSERT_FALSE(avoid->isStuck());
  }
}

TEST_F(Controllers, MoveDirectionKeepsItsHeadingOrDrawsItAnew) {
  // A fixed seed makes the drawn headings the same on every run, so the comparison of two draws at
  // the end cannot fail by chance.
  KRandom::seed(7);
  ContVarMoveDirection up;
  up.direction = 90.0;
  up.firstPriority = -1.0;
  auto climber = named("ant", 0, 0, 20);
  climber->setMoveDirectionSettings(boost::make_shared<ContVarMoveDirection>(up));
  play.add(climber);
  // The controller is made from the settings when the ant joins the level. Being the sole one, it
  // must be the type the cast below assumes.
  ASSERT_EQ(1, climber->getControllerCount());
  auto *c = static_cast<ControllerMoveDirection *>(climber->getController(0).get());
  EXPECT_EQ(0.5, c->isInFirstPhase() ? 0.5 : c->getPriority()) << "firstpriority -1 ignored";
  play.run(1.0);
  EXPECT_LT(climber->getY(), -20.0) << "straight up the screen";
  EXPECT_NEAR(0.0, climber->getX(), 0.5);
  // With no variation set, the heading is not redrawn and stays exactly 90.
  EXPECT_EQ(90.0, c->getHeading());

  // This one is driven by hand: it is given an owner but not added to it, so start and steer run
  // when called here and not on level ticks.
  ControllerMoveDirection wander;
  wander.setOwner(climber.get());
  wander.setVariation(180.0);
  wander.setChangeMinPeriod(2.0);
  wander.setChangeMaxPeriod(5.0);
  wander.start();
  EXPECT_GE(wander.getChangeTimer(), 2.0);
  EXPECT_LE(wander.getChangeTimer(), 5.0);
  std::vector<double> headings;
  // With both periods at 0 the timer has always run out, so each call of steer draws a heading.
  // The new periods take effect through the second start.
  wander.setChangeMinPeriod(0.0);
  wander.setChangeMaxPeriod(0.0);
  wander.start();
  for (int i = 0; i < 5; ++i) {
    wander.steer();
    headings.push_back(wander.getHeading());
    EXPECT_GE(headings.back(), 0.0);
    EXPECT_LT(headings.back(), 360.0);
  }
  EXPECT_NE(headings[0], headings[1]) << "min and max 0 draw anew every tick";
}

// A straight path from (0, 0) to (length, 0) in the level; a single point
// for length 0.
ElementPathPtr straightPath(Level &level, const std::string &name, double length) {
  ElementPathPtr path(new ElementPath());
  path->setName(name);
  BezierPoint a, b;
  a.position = Point(0, 0);
  b.position = Point(length, 0);
  path->getCurve().addPoint(a);
  if (length > 0.0)
    path->getCurve().addPoint(b);
  // The curve is rebuilt once its points are in, before anyone asks for its length or a position
  // on it.
  path->getCurve().rebuild();
  // Followers name their path and find it here, so tests call this before they add the follower.
  level.getPaths().add(path);
  return path;
}

// Builds a settings record with everything but the path and the type left at its default; the
// follower itself is made when the entity is added to a level.
boost::shared_ptr<ContVarPathFollow> follow(const std::string &path, int type) {
  boost::shared_ptr<ContVarPathFollow> s(new ContVarPathFollow());
  s->pathName = path;
  s->type = type;
  return s;
}

TEST_F(Controllers, ExactFollowerRunsThePathAndFinishesShortOfItsEnd) {
  // The returned pointer is gone after this line; the reference is good for as long as the level's
  // paths hold the path.
  const BezierPath &road = straightPath(play.level, "road", 1000.0)->getCurve();
  const double length = road.getLength();
  auto car = named("car", 0, 0, 50);
  car->setPathFollowSettings(follow("road", ControllerPathFollow::Exact));
  play.add(car);
  auto *c = static_cast<ControllerPathFollow *>(car->getController(0).get());
  play.run(5.0);
  // Five seconds at 100 units per second give 500 of 1000, a progress of 0.5. The tolerance of
  // 0.002 is 2 units, slightly more than one tick's travel.
  EXPECT_NEAR(500.0 / length, c->getProgress(), 0.002) << "100 units per second";
  EXPECT_NEAR(road.getPositionAt(c->getProgress()).x, car->getX(), 2.0) << "carried along it";
  EXPECT_NEAR(0.0, car->getY(), 0.5);
  // It finishes once less than 40 units are left.
  const double finish = (length - 40.0) / 100.0;
  // For a length of 1000 the finish falls at 9.6 s. This run stops at about 9.55 s with 45 units
  // left, and the next 0.1 s brings it down to 35, below the limit of 40.
  play.run(finish - 5.0 - 0.05);
  EXPECT_FALSE(c->isFinished());
  play.run(0.1);
  EXPECT_TRUE(c->isFinished());
  EXPECT_EQ(0.0, c->getCurrentPriority());
}

TEST_F(Controllers, LoopingExactFollowerWrapsAround) {
  straightPath(play.level, "ring", 1000.0);
  auto car = named("car", 0, 0, 50);
  auto s = follow("ring", ControllerPathFollow::Exact);
  s->loop = true;
  s->maxSpeed = 20.0; // a whole path per second
  car->setPathFollowSettings(s);
  play.add(car);
  auto *c = static_cast<ControllerPathFollow *>(car->getController(0).get());
  double highest = 0.0;
  bool wrapped = false;
  // Seventy ticks are a little over 1.1 s, so at one path per second the end is passed once.
  for (int i = 0; i < 70; ++i) {
    const double before = c->getProgress();
    play.tick();
    highest = std::max(highest, c->getProgress());
    // Progress otherwise only grows, so a drop from one tick to the next is the wrap. It goes back
    // before reaching 1, which is why the highest value stays below it.
    wrapped = wrapped || c->getProgress() < before;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_LT(highest, 1.0);
  EXPECT_FALSE(c->isFinished());
}

TEST_F(Controllers, AimingFollowersSteerBackToThePathOrKeepTheirSideOffset) {
  straightPath(play.level, "road", 1000.0);
  auto stray = named("car", 100, 60, 50);
  stray->setPathFollowSettings(follow("road", ControllerPathFollow::AimAhead));
  play.add(stray);
  auto side = named("bus", 100, -30, 50);
  side->setPathFollowSettings(follow("road", ControllerPathFollow::AimAheadOffset));
  play.add(side);
  auto *aimer = static_cast<ControllerPathFollow *>(stray->getController(0).get());
  auto *offset = static_cast<ControllerPathFollow *>(side->getController(0).get());
  // The offset is measured on joining the level, before the first tick. Its absolute value is
  // compared, so the check does not depend on which side of the path counts as positive.
  EXPECT_NEAR(30.0, std::fabs(offset->getSideOffset()), 1e-6);

  play.tick();
  // The stray at (100, 60) is nearest to (100, 0); its width of 50 further along gives (150, 0).
  // The tolerance allows for movement in the first tick.
  EXPECT_NEAR(150.0, aimer->getAim().x, 3.5) << "one width ahead of the nearest point";
  EXPECT_NEAR(0.0, aimer->getAim().y, 1e-6);
  EXPECT_NEAR(-30.0, offset->getAim().y, 1e-6) << "the offset on the same side";
  play.run(3.0);
  EXPECT_NEAR(0.0, stray->getY(), 10.0) << "back on the path";
  EXPECT_GT(stray->getX(), 250.0);
  EXPECT_NEAR(-30.0, side->getY(), 10.0) << "30 units to its side";
  EXPECT_GT(side->getX(), 250.0);
}

TEST_F(Controllers, AMissingOrTooShortPathNeitherSteersNorWantsTo) {
  // One name matches no path at all, the other a path with a single point and so no length to
  // travel.
  for (const char *name : {"nowhere", "stub"}) {
    LevelInPlay level;
    straightPath(level.level, "stub", 0.0);
    auto car = named("car", 0, 0, 50);
    auto s = follow(name, ControllerPathFollow::Exact);
    // Even a follower marked as first must report priority 0 when it has nothing to follow.
    s->first = true;
    car->setPathFollowSettings(s);
    level.add(car);
    level.run(0.5);
    EXPECT_EQ(0.0, car->getController(0)->getCurrentPriority()) << name;
    EXPECT_NEAR(0.0, car->getX(), 1e-6) << name;
    EXPECT_NEAR(0.0, car->getY(), 1e-6) << name;
  }
}

TEST_F(Controllers, APathFollowerIsAddedBeforeTheMoveDirectionAndCopiesKeepTheirRecords) {
  auto ant = named("ant", 0, 0, 20);
  // The records are set in the opposite order to the one expected of the controllers, so the order
  // checked below comes from prepare and not from these calls.
  ant->setMoveDirectionSettings(boost::make_shared<ContVarMoveDirection>());
  ant->setPathFollowSettings(follow("road", 1));
  ElementEntityPtr copy = ant->cloneInto();
  ASSERT_TRUE(copy->getMoveDirectionSettings() && copy->getPathFollowSettings());
  EXPECT_NE(ant->getPathFollowSettings(), copy->getPathFollowSettings()) << "a new record";
  // Cloning copies the records but makes no controllers; prepare does that, and passing true
  // leaves them out.
  copy->prepare(true);
  EXPECT_EQ(0, copy->getControllerCount()) << "skipped";
  copy->prepare(false);
  ASSERT_EQ(2, copy->getControllerCount());
  EXPECT_EQ(EntityController::PathFollow, copy->getController(0)->getKind());
  EXPECT_EQ(EntityController::MoveDirection, copy->getController(1)->getKind());
}

} // namespace

namespace {

// Counts the image loads its owner asks for.
class LoadCounter : public ControllerAttack {
public:
  // The counter is not owned and must outlive every controller that points to it.
  explicit LoadCounter(int *loads) : loads(loads) {}
  void loadNeededImages() override {
    ++*loads;
    ControllerAttack::loadNeededImages();
  }
  int *loads;
};

TEST_F(Controllers, AShooterLoadsItsProjectileEvenWhenTheProjectileShootsBack) {
  // Static, so the builder's lambda can use it without a capture. It is reset separately because
  // the initialiser runs once, even if the test is repeated in the same process.
  static int boltLoads = 0;
  boltLoads = 0;
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) {
    ElementEntityPtr bolt = roundProbe(0, 0, 10);
    bolt->setName("bolt", true);
    boost::shared_ptr<LoadCounter> back(new LoadCounter(&boltLoads));
    back->setProjectileName("bolt"); // a projectile that fires itself
    bolt->addController(back);
    store.add(bolt);
  }});
  auto rat = named("rat", 0, 0, 40);
  rat->addController(shooter("bolt"));
  // The rat's shooter loads the bolt, the bolt's shooter is asked and counted, and it names the
  // bolt again. Without a stop at that point the two would call each other endlessly. The rat's
  // own shooter is a plain one and is not counted.
  rat->setNeededImages();
  EXPECT_EQ(1, boltLoads) << "the projectile's own shooter asked once, and the ring stopped";
}

} // namespace

namespace {

TEST_F(Controllers, TheStoreResolvesTheTypeNamesOfControllerRules) {
  ElementEntityDefs store({[](ElementEntityDefs &defs) {
    ElementEntityPtr goo = roundProbe(0, 0, 10);
    goo->setName("goo", true);
    defs.add(goo);
    ElementEntityPtr rat = roundProbe(0, 0, 10);
    rat->setName("rat", true);
    boost::shared_ptr<ControllerEvade> evade(new ControllerEvade());
    evade->addAffect("goo");
    evade->addDontAffect("nosuchtype");
    rat->addController(evade);
    rat->addInteractionRule("goo", SizeAll, WorldEntity::Eat);
    defs.add(rat);
    // Called after both types are filed, as this turns the names in the rules into type ids. A
    // name that matches no type ends up as -1.
    defs.finalise();
  }});
  const ElementEntity *rat = store.get("rat");
  const auto &rules = rat->getController(0)->getRules();
  ASSERT_EQ(2u, rules.size());
  for (const AffectEntityPtr &rule : rules)
    EXPECT_EQ(rule->typeName == "goo" ? store.get("goo")->getTypeId() : -1, rule->typeId)
        << rule->typeName;
  // Matching goes through the controller's rule and the eating result through the entity's own, so
  // both kinds of rule are seen to work after the names are resolved.
  EXPECT_TRUE(rat->getController(0)->doesAffectEntity(*store.get("goo")));
  EXPECT_EQ(WorldEntity::Eat, rat->interactionResult(*store.get("goo")));
}

} // namespace
