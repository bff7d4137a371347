// The representations an entity is drawn with: speed ranges and the rate
// mapping, the choice among them by speed and by trigger, part order and
// phase, step sounds, the low-detail view, and the goo's head and eyes.
#include "entities/visual/VisualRepAnimations.h"
#include "entities/visual/VisualRepGoo.h"
#include "entities/visual/VisualRepImages.h"
#include "engine/platform/KRandom.h"
#include "gui/anim/Animation.h"
#include "gui/image/GraphicSource.h"
#include "gui/sprite/Sprite.h"
#include "gui/view/ViewTransform.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/entities/VisualTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace visualtest;

namespace {

// NaN compares false with every number, so a range test written as "below min or above max" would
// let it through. The speed range, rate mapping and choice tests each feed it in.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Names a sprite by the animation it shows. The sorting test needs this because an index passed to
// getPart() stops identifying a part once drawing has reordered them.
std::string animationOf(const Sprite *sprite) { return sprite->getImageName().getAnimationName(); }

// Google Test builds a new fixture for each test, so art, world and step carry nothing from one
// test to the next. The fixed seed makes random starts and other KRandom draws repeatable. A tick
// lasts 0.016 s, and the tick counts below are worked out from that.
class VisualRepTest : public ::testing::Test {
protected:
  void SetUp() override { KRandom::seed(29); }
  Art art;
  World world;
  GameStep step{0.016};
};

// --- speed range and rate ----------------------------------------------

TEST_F(VisualRepTest, SpeedRangeHoldsBothBoundsAndNeverNaN) {
  VisualRepImages rep;
  rep.setSpeedRange(0.0, 0.03);
  struct Case {
    double speed;
    bool inRange;
  } cases[] = {{0.0, true},        {0.03, true},     {0.015, true},
               {0.0300001, false}, {-0.0001, false}, {kNaN, false}};
  // Both bounds belong to the range: 0.03 is in and 0.0300001 is out. NaN has to be rejected
  // explicitly or by a test that demands both comparisons hold.
  for (const Case &c : cases)
    EXPECT_EQ(rep.isInSpeedRange(c.speed), c.inRange) << c.speed;
}

TEST_F(VisualRepTest, SpeedMappingSetsThePartsRateWithinItsRange) {
  struct Case {
    bool enabled;
    double speed;
    double rate;
  } cases[] = {
      {true, 0.003, 0.1}, {true, 0.3, 1.0}, {true, 3.0, 5.0}, {true, kNaN, 0.1}, {false, 3.0, 1.0}};
  for (const Case &c : cases) {
    VisualRepAnimations rep;
    rep.addPart("walk_body");
    // The low-detail sprite has to run at the same rate as the parts, or the two views would drift
    // apart when the detail changes.
    rep.setLowDetailAnimation(10, "walk_head");
    rep.setSpeedMapping(c.enabled, 0.3, 0.1, 5.0);
    rep.applySpeed(c.speed);
    EXPECT_NEAR(rep.getPart(0)->getAnimation()->getSpeed(), c.rate, 1e-9) << c.speed;
    EXPECT_NEAR(rep.getLowDetailSprite()->getAnimation()->getSpeed(), c.rate, 1e-9) << c.speed;
  }
}

// --- choice of the current representation ---------------------------------

// Standing [0, 0.03], walking [0.005, 1000000] and a shooting one with the
// default range after them, as the catalogue builds an animal.
class RepresentationChoice : public VisualRepTest {
protected:
  // The order of the addVisualRep calls fixes the indices the tests compare with: standing 0,
  // walking 1, shooting 2, turning 3. Standing and walking overlap from 0.005 to 0.03, and that
  // overlap is what produces the hysteresis. Changing either bound changes the expected sequences
  // below.
  void SetUp() override {
    VisualRepTest::SetUp();
    auto standing = std::make_unique<VisualRepAnimations>();
    standing->addPart("walk_head");
    standing->setSpeedRange(0.0, 0.03);
    auto walking = std::make_unique<VisualRepAnimations>();
    walking->addPart("walk_body");
    walking->setSpeedRange(0.005, 1000000.0);
    auto shooting = std::make_unique<VisualRepAnimations>();
    shooting->addPart("fire_body");
    shooting->setTrigger(VisualRep::OnShoot);
    auto turning = std::make_unique<VisualRepAnimations>();
    turning->addPart("fire_body");
    turning->setTrigger(VisualRep::OnTurnAround);
    entity.addVisualRep(std::move(standing));
    entity.addVisualRep(std::move(walking));
    entity.addVisualRep(std::move(shooting));
    entity.addVisualRep(std::move(turning));
  }
  EntityProbe entity;
};

TEST_F(RepresentationChoice, SpeedPicksWithHysteresis) {
  struct Case {
    const char *name;
    std::vector<double> speeds;
    std::vector<int> current;
  } cases[] = {
      {"stands still", {0.0, 0.0}, {0, 0}},
      {"starts walking only above 0.03", {0.02, 0.03, 0.031}, {0, 0, 1}},
      {"stops walking only below 0.005", {0.5, 0.01, 0.005, 0.0049}, {1, 1, 1, 0}},
      {"a speed in no range keeps the current", {0.5, -1.0, kNaN}, {1, 1, 1}},
  };
  for (const Case &c : cases) {
    // Each case works on its own copy, so the look reached by one case cannot decide the next.
    // reset() makes the standing look current before the first speed is applied.
    EntityProbe e(entity);
    e.reset();
    ASSERT_EQ(e.getCurrentVisualRepIndex(), 0) << c.name;
    for (size_t i = 0; i < c.speeds.size(); ++i) {
      e.updateVisualRep(c.speeds[i]);
      EXPECT_EQ(e.getCurrentVisualRepIndex(), c.current[i]) << c.name << " tick " << i;
    }
  }
}

// reset() is left out on purpose, so there is no current look to hold on to. The search goes
// through the list in order: 0.5 is outside standing's [0, 0.03], so walking at index 1 is the
// first match.
TEST_F(RepresentationChoice, FirstTickWithoutCurrentTakesTheFirstInRange) {
  entity.updateVisualRep(0.5);
  EXPECT_EQ(entity.getCurrentVisualRepIndex(), 1);
}

// A triggered look shuts out the choice by speed until it has finished, although 0.5 would call
// for walking from the first tick.
TEST_F(RepresentationChoice, ShootPlaysUntilFinishedThenSpeedDecidesAgain) {
  entity.reset();
  entity.playShootAnimation();
  ASSERT_EQ(entity.getCurrentVisualRepIndex(), 2);
  EXPECT_TRUE(entity.isPlayingTriggered());
  // A second shot while the first plays changes nothing.
  entity.playShootAnimation();
  entity.updateVisualRep(0.5); // fire_body lasts 0.1 s: 6 ticks of 0.016
  // The update above and the five in this loop add up to 6 x 0.016 = 0.096 s, just short of 0.1 s.
  // The two updates after the loop carry the animation past its end and let the speed choose
  // again, which gives walking.
  for (int tick = 1; tick < 6; ++tick) {
    EXPECT_EQ(entity.getCurrentVisualRepIndex(), 2) << tick;
    entity.updateVisualRep(0.5);
  }
  entity.updateVisualRep(0.5);
  entity.updateVisualRep(0.5);
  EXPECT_EQ(entity.getCurrentVisualRepIndex(), 1);
}

// The angle is measured the short way round from 0, or from 180 when the entity is mirrored, and
// must exceed 110. Mirrored at 60 is 120 away and turns; mirrored at 100 is 80 away and does not.
// Unmirrored, 249 is 111 away and turns, while 250 is exactly 110 away and does not.
TEST_F(RepresentationChoice, TurnAroundPastHundredAndTenDegrees) {
  struct Case {
    bool flipY;
    double angle;
    bool turns;
  } cases[] = {{true, 60.0, true},    {true, 100.0, false}, {false, 120.0, true},
               {false, 250.0, false}, {false, 249.0, true}, {false, 109.0, false}};
  for (const Case &c : cases) {
    EntityProbe e(entity);
    e.setTurnsAround(true);
    e.look.flipY = c.flipY;
    e.look.angle = c.angle;
    e.reset();
    e.updateVisualRep(0.0);
    // The inequality of the two flags acts as an exclusive or: a turn inverts the mirroring the
    // entity started with, and no turn leaves it as it was.
    EXPECT_EQ(e.getFlipY(), c.flipY != c.turns) << c.angle;
    EXPECT_EQ(e.getCurrentVisualRepIndex(), c.turns ? 3 : 0) << c.angle;
  }
}

// A flip-turner asked to turn more than 120 degrees mirrors itself and
// plays its flip look from the start; not while a triggered look plays.
TEST_F(RepresentationChoice, FlipTurnPlaysTheFlipLookUnlessATriggeredOneIsPlaying) {
  struct Case {
    const char *name;
    double target;
    bool shooting;
    bool flips;
  } cases[] = {{"far round", 170.0, false, true},
               {"far round while shooting", 170.0, true, false},
               {"only 100 degrees", 100.0, false, false}};
  // The world has no gravity and outlives the loop. Box2D worlds own their bodies, so each case
  // destroys its body through the world and then clears the entity's pointer.
  b2World physics(b2Vec2(0, 0));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe e(entity);
    auto flipping = std::make_unique<VisualRepAnimations>();
    flipping->addPart("fire_body");
    flipping->setTrigger(VisualRep::OnFlipTurn);
    // The raw pointer is taken before ownership moves into the entity, so the test can still ask
    // this representation whether it has finished. It lands at index 4, after the four from the
    // fixture.
    VisualRep *flip = flipping.get();
    e.addVisualRep(std::move(flipping));
    // Ten ticks are 0.16 s, more than the 0.1 s of fire_body. Starting from a finished look is
    // what makes the later check meaningful: it can be unfinished again only if the flip restarted
    // it.
    for (int tick = 0; tick < 10; ++tick)
      flip->update(e); // played out once already
    ASSERT_TRUE(flip->isFinished());
    e.setFlipTurn(true);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    e.body = physics.CreateBody(&def);
    e.reset();
    if (c.shooting)
      e.playShootAnimation();
    // This is 2 while the shot plays and 0 otherwise. Without a flip the index must remain at this
    // value.
    const int before = e.getCurrentVisualRepIndex();

    e.turnTowards(c.target, 1000.0, 360.0);
    EXPECT_EQ(e.getFlipY(), c.flips);
    // A flip mirrors the entity and turns it by 180 degrees in one go, so both change together. In
    // the other cases the angle is still 0 after the call.
    EXPECT_EQ(e.getAngle(), c.flips ? 180.0 : 0.0);
    EXPECT_EQ(e.getCurrentVisualRepIndex(), c.flips ? 4 : before);
    EXPECT_NE(flip->isFinished(), c.flips) << "restarted by the flip";
    physics.DestroyBody(e.body);
    e.body = nullptr;
  }
}

// Refreshed without a current representation, the entity takes the first
// one chosen by speed; one already current stays.
TEST_F(VisualRepTest, RefreshMakesTheFirstSpeedChosenRepresentationCurrent) {
  // The shooting look comes first in the list to show that refresh() passes over triggered looks:
  // index 1 is taken, not 0. Once the shot has made 0 current, a further refresh() must not
  // replace it.
  EntityProbe e;
  auto shooting = std::make_unique<VisualRepImages>();
  shooting->setTrigger(VisualRep::OnShoot);
  e.addVisualRep(std::move(shooting));
  e.addVisualRep(std::make_unique<VisualRepImages>());
  e.addVisualRep(std::make_unique<VisualRepImages>());
  ASSERT_EQ(e.getCurrentVisualRepIndex(), -1);
  e.refresh();
  EXPECT_EQ(e.getCurrentVisualRepIndex(), 1);
  e.playShootAnimation();
  e.refresh();
  EXPECT_EQ(e.getCurrentVisualRepIndex(), 0);
}

// Swallowed or blown up, the entity keeps the look it had.
TEST_F(RepresentationChoice, SwallowedOrDeadKeepsItsLook) {
  // The first round sets the swallowed flag and the second the dead flag; each alone must freeze
  // the look.
  for (int which = 0; which < 2; ++which) {
    EntityProbe e(entity);
    e.reset();
    (which ? e.life.dead : e.life.beingSwallowed) = true;
    // A speed of 0.5 would normally switch from standing to walking, so index 0 shows that the
    // choice was skipped.
    e.updateVisualRep(0.5);
    EXPECT_EQ(e.getCurrentVisualRepIndex(), 0) << which;
    e.playShootAnimation(); // the shot's own call is not the entity's step
    // With no mirroring, 180 is well past the 110 degree limit and would turn a living entity
    // around. The unchanged flag shows that turning is blocked as well as the choice by speed.
    e.look.angle = 180;
    e.setTurnsAround(true);
    e.updateVisualRep(0.5);
    EXPECT_EQ(e.getFlipY(), false);
  }
}

// The copy must own clones, not share pointers, since each entity advances its own animations. The
// index can be carried over unchanged because the clones keep their order.
TEST_F(RepresentationChoice, CopyClonesRepresentationsAndKeepsTheCurrentIndex) {
  entity.updateVisualRep(0.5);
  EntityProbe copy(entity);
  ASSERT_EQ(copy.getVisualRepCount(), 4);
  EXPECT_EQ(copy.getCurrentVisualRepIndex(), 1);
  EXPECT_NE(copy.getVisualRep(1), entity.getVisualRep(1));
  EXPECT_EQ(copy.getVisualRep(1)->getKind(), VisualRep::AnimationsKind);
}

// --- animated parts -------------------------------------------------------

TEST_F(VisualRepTest, PartsAreSortedByTheirFramesPriority) {
  ViewTransform view;
  VisualRepAnimations rep;
  rep.addPart("walk_arm");  // 5 in the first half of its cycle, then 1
  rep.addPart("walk_body"); // 3
  rep.addPart("walk_head"); // 3
  // Drawing is what sorts the parts, so getPart() indices may change with each draw. The order
  // runs from low to high priority, which puts the arm at 5 last, on top of the others. The sort
  // has to be stable, or body and head, both at 3, could swap between frames.
  rep.draw(view);
  EXPECT_EQ(animationOf(rep.getPart(0)), "walk_body");
  EXPECT_EQ(animationOf(rep.getPart(1)), "walk_head"); // equal priorities keep their order
  EXPECT_EQ(animationOf(rep.getPart(2)), "walk_arm");
  EntityProbe owner;
  // 35 ticks are 0.56 s, enough to take the arm into its second half, where its priority drops to
  // 1. It then sorts first, which also shows that drawTinted() sorts as draw() does.
  for (int tick = 0; tick < 35; ++tick)
    rep.update(owner);
  rep.drawTinted(view, Colour(0, 0, 0, 1), Point(1, 1));
  EXPECT_EQ(animationOf(rep.getPart(0)), "walk_arm");
  EXPECT_EQ(animationOf(rep.getPart(1)), "walk_body");
  EXPECT_EQ(animationOf(rep.getPart(2)), "walk_head");
}

// One random time is shared by the parts and the low-detail sprite. Separate draws would put arms
// and body at different points of the walk.
TEST_F(VisualRepTest, RandomStartKeepsThePartsInPhase) {
  VisualRepAnimations rep;
  rep.addPart("walk_arm");
  rep.addPart("walk_body");
  rep.setLowDetailAnimation(30, "walk_head");
  rep.randomiseStart();
  const double t = rep.getPart(0)->getAnimation()->getTime();
  EXPECT_GT(t, 0.0);
  EXPECT_LE(t, 1.0);
  EXPECT_DOUBLE_EQ(rep.getPart(1)->getAnimation()->getTime(), t);
  EXPECT_DOUBLE_EQ(rep.getLowDetailSprite()->getAnimation()->getTime(), t);

  // One draw per call even without parts, so the sequence stays the same.
  VisualRepAnimations empty;
  // After the same seed, randomiseStart() uses up one number and next() returns the second.
  // Reseeding and throwing one number away must lead to that same second number.
  KRandom::seed(5);
  empty.randomiseStart();
  const int after = KRandom::next();
  KRandom::seed(5);
  KRandom::next();
  EXPECT_EQ(KRandom::next(), after);
}

// The mapping first sets the rate to 3.0 / 1.0 = 3, so a restart that rewound the clock but left
// the rate alone would fail here.
TEST_F(VisualRepTest, RestartPlaysFromTheFirstFrameAtRateOne) {
  VisualRepAnimations rep;
  rep.addPart("walk_arm");
  rep.setSpeedMapping(true, 1.0, 0.1, 5.0);
  rep.applySpeed(3.0);
  EntityProbe owner;
  for (int tick = 0; tick < 10; ++tick)
    rep.update(owner);
  rep.restart();
  EXPECT_EQ(rep.getPart(0)->getAnimation()->getTime(), 0.0);
  EXPECT_EQ(rep.getPart(0)->getAnimation()->getSpeed(), 1.0);
}

// Twenty ticks are 0.32 s, well past the 0.1 s of fire_body, while a looping animation never ends.
// With no parts there is nothing left to wait for, so an empty representation counts as finished.
TEST_F(VisualRepTest, FinishedOnlyWhenEveryPartFinished) {
  VisualRepAnimations looping, once, none;
  looping.addPart("walk_body");
  once.addPart("fire_body");
  EntityProbe owner;
  for (int tick = 0; tick < 20; ++tick) {
    looping.update(owner);
    once.update(owner);
  }
  EXPECT_FALSE(looping.isFinished());
  EXPECT_TRUE(once.isFinished());
  EXPECT_TRUE(none.isFinished());
}

// Each extent is the outermost value over both parts. Without parts the starting values of the
// search remain, 10000 and -10000, so left lies beyond right and callers can't treat them as a
// size. The width is measured separately: right minus left would be 9 + 12 = 21, not 16.
TEST_F(VisualRepTest, ExtentsComeFromTheAnimationDefinitions) {
  VisualRepAnimations rep, none;
  rep.addPart("walk_body");
  rep.addPart("walk_head");
  EXPECT_EQ(rep.getLeftExtent(), -12);
  EXPECT_EQ(rep.getRightExtent(), 9);
  EXPECT_EQ(rep.getTopExtent(), -9);
  EXPECT_EQ(rep.getBottomExtent(), 6);
  EXPECT_EQ(none.getLeftExtent(), 10000);
  EXPECT_EQ(none.getRightExtent(), -10000);
  EXPECT_EQ(rep.getWidth(), 16);
  EXPECT_EQ(rep.getHeight(), 16);
  EXPECT_EQ(rep.getImageMapName(), "ents");
}

// --- step sounds ----------------------------------------------------------

class StepSounds : public VisualRepTest {
protected:
  void SetUp() override {
    VisualRepTest::SetUp();
    owner.setIsPlayer(true); // full volume
  }
  // The effects played when the first part's clock reads t.
  std::vector<std::string> playsAt(VisualRepAnimations &rep, double t) {
    // Comparing the counts before and after isolates what this one call played. The result names
    // an effect once at most and lists bigstepa before chomp, whatever order they sounded in.
    const size_t steps = world.effect("bigstepa")->plays.size(),
                 chomps = world.effect("chomp")->plays.size();
    rep.getPart(0)->getAnimation()->setTime(t);
    rep.playStepSounds(owner);
    std::vector<std::string> played;
    if (world.effect("bigstepa")->plays.size() > steps)
      played.push_back("bigstepa");
    if (world.effect("chomp")->plays.size() > chomps)
      played.push_back("chomp");
    return played;
  }
  EntityProbe owner;
};

TEST_F(StepSounds, PlayWhenTheClockPassesTheirTimeAcrossTheWrap) {
  VisualRepAnimations rep;
  rep.addPart("walk_body");
  rep.addStepSound("chomp", 0.05);
  rep.addStepSound("bigstepa", 0.55);
  rep.addStepSound("nosuchsound", 0.3); // plays nothing
  // The last clock is the start of the interval checked by the next call. From 0.50 to 0.56 passes
  // 0.55. From 0.56 to 0.02 wraps round the end but stops short of 0.05. From 0.02 to 0.07 passes
  // 0.05.
  rep.setLastClock(0.50);
  using Names = std::vector<std::string>;
  EXPECT_EQ(playsAt(rep, 0.56), Names{"bigstepa"});
  EXPECT_EQ(playsAt(rep, 0.02), Names{});
  EXPECT_EQ(playsAt(rep, 0.07), Names{"chomp"});
  EXPECT_EQ(playsAt(rep, 0.07), Names{}); // a clock that stands still
  ASSERT_EQ(world.effect("bigstepa")->plays.size(), 1u);
  EXPECT_FLOAT_EQ(world.effect("bigstepa")->plays[0], 1.0f);
  EXPECT_FLOAT_EQ(world.effect("bigstepa")->pans[0], 0.0f);
}

// A width of 20 is under the threshold of 30, so the low-detail sprite is shown and its clock
// counts. That clock at 0.4 has passed the sound at 0.3; the hidden part at 0.1 has not, so
// reading the wrong clock would play nothing.
TEST_F(StepSounds, TheLowDetailSpriteKeepsTheClockWhileShown) {
  VisualRepAnimations rep;
  rep.addPart("walk_body");
  rep.setLowDetailAnimation(30, "walk_head");
  rep.addStepSound("bigstepa", 0.3);
  rep.chooseDetail(20, false);
  ASSERT_TRUE(rep.isUsingLowDetail());
  rep.getLowDetailSprite()->getAnimation()->setTime(0.4);
  rep.getPart(0)->getAnimation()->setTime(0.1);
  rep.playStepSounds(owner);
  EXPECT_EQ(world.effect("bigstepa")->plays.size(), 1u);
  EXPECT_DOUBLE_EQ(rep.getLastClock(), 0.4);
}

// A walking definition whose animations are all missing has no part to
// keep time: no sound, the clock stays, and it draws nothing.
TEST_F(StepSounds, WithoutPartsNothingPlaysAndTheClockStays) {
  VisualRepAnimations rep;
  rep.addPart("nosuch_walk_body");
  rep.addPart("nosuch_walk_head");
  rep.addStepSound("bigstepa", 0.05);
  rep.addStepSound("bigstepa", 0.55);
  // Unknown animations are not added at all, so code that takes its time from the first part must
  // check the count first.
  ASSERT_EQ(rep.getPartCount(), 0);
  rep.setLastClock(0.5);
  // 100 ticks are 1.6 s, in which a running one-second cycle would pass both sound times. The
  // clock was set to 0.5 beforehand so that a reset to zero would show too.
  for (int tick = 0; tick < 100; ++tick)
    rep.update(owner);
  rep.chooseDetail(5, false);
  rep.update(owner);
  EXPECT_TRUE(world.effect("bigstepa")->plays.empty());
  EXPECT_DOUBLE_EQ(rep.getLastClock(), 0.5);
  ViewTransform view;
  rep.draw(view);
  rep.randomiseStart();
  EXPECT_EQ(rep.getImageMapName(), "");
}

// --- images and detail ----------------------------------------------------

TEST_F(VisualRepTest, ImagesSkipUnknownCellsAndMeasureTheirParts) {
  VisualRepImages rep;
  EXPECT_EQ(rep.getWidth(), 0);
  EXPECT_EQ(rep.getHeight(), 0);
  EXPECT_EQ(rep.getLeftExtent(), 10000);
  EXPECT_EQ(rep.getBottomExtent(), -10000);
  rep.addImage("nosuch");
  rep.addFixedColourImage("nosuch", Colour(1, 0, 0, 1));
  EXPECT_EQ(rep.getPartCount(), 0);
  // Still images never report themselves finished, even without parts, unlike an empty
  // VisualRepAnimations.
  EXPECT_FALSE(rep.isFinished());
  rep.addImage("box");                                     // 10 x 10
  rep.addFixedColourImage("flask", Colour(1, 0, 0, 0.5f)); // 16 x 16
  ASSERT_EQ(rep.getPartCount(), 2);
  // The size is that of the largest part, 16 from the flask over 10 from the box, and the extents
  // are half of it on either side of the centre.
  EXPECT_EQ(rep.getWidth(), 16);
  EXPECT_EQ(rep.getLeftExtent(), -8);
  EXPECT_EQ(rep.getRightExtent(), 8);
  // The fixed colour keeps its red, green and blue under the entity's colour.
  rep.setColour(0, 1, 0, 0.25f);
  // Alpha is the exception to the fixed colour: the part was added with 0.5 but takes the entity's
  // 0.25, so fading the entity fades this part as well.
  const Colour fixed = rep.getPart(1)->getColour(), free = rep.getPart(0)->getColour();
  EXPECT_EQ(fixed.r, 1.0f);
  EXPECT_EQ(fixed.g, 0.0f);
  EXPECT_EQ(fixed.a, 0.25f);
  EXPECT_EQ(free.r, 0.0f);
  EXPECT_EQ(free.g, 1.0f);
}

TEST_F(VisualRepTest, LowDetailChoice) {
  struct Step {
    const char *cell; // setLowDetailImage with 35 and this name; null: no call
    double width;
    bool keep;
    bool lowDetail;
  } steps[] = {
      {"nosuch", 20, false, false}, // threshold set, but no sprite yet
      {"box", 36, false, false},    {nullptr, 35, false, true},    {nullptr, 20, false, true},
      {nullptr, 100, true, true},   {"nosuch", 100, false, false}, // the earlier sprite stays
      {nullptr, 10, false, true},
  };
  VisualRepImages rep;
  rep.addImage("flask");
  // The steps share one representation and build on each other, so their order matters. The
  // threshold includes its own value: 35 is low detail, 36 is not. With keep set, a width of 100
  // leaves low detail on; the next step without it switches back. The final step shows that a
  // failed lookup did not remove the box sprite.
  for (const Step &s : steps) {
    if (s.cell)
      rep.setLowDetailImage(35, s.cell);
    EXPECT_EQ(rep.getLowDetailWidth(), 35);
    rep.chooseDetail(s.width, s.keep);
    EXPECT_EQ(rep.isUsingLowDetail(), s.lowDetail) << s.width;
  }
}

// --- the goo --------------------------------------------------------------

// A goo entity of width 40 whose body moves at a velocity the test sets.
class GooTest : public VisualRepTest {
protected:
  void SetUp() override {
    VisualRepTest::SetUp();
    goo.sizing.width = 40;
    goo.position = Point(100, 100);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    goo.body = physics.CreateBody(&def);
  }
  // The body belongs to the physics world, which frees it when the fixture is destroyed. The
  // entity lets go of the pointer first.
  void TearDown() override { goo.body = nullptr; }
  // Takes a velocity in the entity's units per second and scales it by 0.03 into the units of the
  // physics body.
  void move(double vx, double vy) { goo.body->SetLinearVelocity(b2Vec2(vx * 0.03, vy * 0.03)); }
  // The position is passed on before each update because the representation places its sprites
  // around it.
  void ticks(VisualRepGoo &rep, int n) {
    for (int i = 0; i < n; ++i) {
      rep.setPosition(goo.position);
      rep.update(goo);
    }
  }
  b2World physics{b2Vec2(0, 0)};
  EntityProbe goo;
};

// Only movement that is fast enough feeds the mean heading. The first velocity, (3, 3.9), has a
// length of about 4.92, just below 5, so the target stays at its starting value.
TEST_F(GooTest, HeadTurnsTowardTheMeanHeadingAndSettles) {
  VisualRepGoo rep;
  const double start = rep.getTargetHeading();
  EXPECT_EQ(rep.getHeadAngle(), start);
  move(3, 3.9); // under 5 units per second: too slow to count
  ticks(rep, 5);
  EXPECT_EQ(rep.getTargetHeading(), start);

  // The y axis points down the screen, so a negative y velocity is a heading of 90. The 200 ticks,
  // 3.2 s, give the head time to swing round and settle, and the turn speed is sampled at each one
  // because its limit of 500 must hold throughout.
  move(0, -30); // up the screen: 90 degrees
  double fastest = 0;
  for (int i = 0; i < 200; ++i) {
    ticks(rep, 1);
    fastest = std::max(fastest, std::fabs(rep.getHeadTurnSpeed()));
  }
  EXPECT_NEAR(rep.getTargetHeading(), 90.0, 1e-9);
  EXPECT_NEAR(angleDifference(rep.getHeadAngle(), 90.0), 0.0, 1.0);
  EXPECT_LE(fastest, 500.0);
  EXPECT_GT(fastest, 0.0);

  // Equal numbers of opposite headings cancel: the target stays.
  move(30, 0);
  ticks(rep, 10);
  // While the older rightward headings outnumber the new leftward ones, the mean still points to
  // 0. When they are equal the mean has no direction, and the previous target has to be kept
  // instead of computing an angle from a zero vector.
  move(-30, 0);
  ticks(rep, 5);
  EXPECT_NEAR(rep.getTargetHeading(), 0.0, 1e-9);
}

// refresh() turns the head without moving the body's animation on, so the two angles must be
// updated separately.
TEST_F(GooTest, HeadTurnsEvenWithoutAdvancingTheRest) {
  VisualRepGoo rep;
  move(30, 0);
  const double body = rep.getBodyAngle();
  rep.refresh(goo);
  EXPECT_EQ(rep.getBodyAngle(), body);
  EXPECT_NE(rep.getHeadTurnSpeed(), 0.0);
}

// The pupils follow the target relative to the head but stop at 90 degrees to either side. 179 and
// -179 are almost the same direction yet end at opposite limits, and both pupils must choose the
// same side.
TEST_F(GooTest, PupilsLookAtTheArrowTargetWithinNinetyDegrees) {
  struct Case {
    double relative; // target direction relative to the head
    double pupil1, pupil2;
  } cases[] = {{179, 90, 90}, {-179, -90, -90}, {-120, -90, -90}, {120, 90, 90}, {30, 30, 30}};
  for (const Case &c : cases) {
    VisualRepGoo rep;
    world.hasArrow = true;
    for (int i = 0; i < 30; ++i) {
      // The target is placed anew each tick because the head may turn meanwhile. At 1000 units
      // away, the eyes' small offset from the centre hardly changes the direction, which is why a
      // tolerance of 1 degree is enough. Thirty ticks allow 288 degrees of pupil movement, ample
      // to reach 90.
      Point far(1000, 0);
      far.rotate(rep.getHeadAngle() + c.relative);
      world.arrowTarget = Point(goo.position.x + far.x, goo.position.y + far.y);
      ticks(rep, 1);
    }
    // Same side always: never one of each.
    EXPECT_NEAR(rep.getPupilAngle(0), c.pupil1, 1.0) << c.relative;
    EXPECT_NEAR(rep.getPupilAngle(1), c.pupil2, 1.0) << c.relative;
  }
  // Straight behind: either side, but both the same.
  VisualRepGoo rep;
  for (int i = 0; i < 30; ++i) {
    Point far(1000, 0);
    far.rotate(rep.getHeadAngle() + 180);
    world.arrowTarget = Point(goo.position.x + far.x, goo.position.y + far.y);
    ticks(rep, 1);
  }
  EXPECT_EQ(std::fabs(rep.getPupilAngle(0)), 90.0);
  EXPECT_EQ(rep.getPupilAngle(1), rep.getPupilAngle(0));
}

TEST_F(GooTest, PupilsMoveAtMostSixHundredDegreesPerSecondAndStayWithoutArrow) {
  VisualRepGoo rep;
  world.hasArrow = true;
  Point far(1000, 0);
  far.rotate(rep.getHeadAngle() + 60);
  world.arrowTarget = Point(goo.position.x + far.x, goo.position.y + far.y);
  ticks(rep, 1);
  // The target is 60 degrees off, but one tick allows 600 x 0.016 = 9.6 degrees. Once the arrow is
  // gone the pupils hold their angle and do not drift back to the centre.
  EXPECT_NEAR(rep.getPupilAngle(0), 600 * 0.016, 1e-9);
  world.hasArrow = false;
  const double kept = rep.getPupilAngle(1);
  ticks(rep, 10);
  EXPECT_EQ(rep.getPupilAngle(1), kept);
}

TEST_F(GooTest, SingleEyeSitsAheadOfTheCentreAndCloneHasTwo) {
  VisualRepGoo rep;
  rep.setSingleEye();
  // Sprites are placed during an update, so one tick is needed before their positions can be read.
  ticks(rep, 1);
  const Point e1 = rep.getSprite(2)->getPosition(), e2 = rep.getSprite(3)->getPosition();
  EXPECT_NEAR(e1.x, e2.x, 1e-9);
  EXPECT_NEAR(e1.y, e2.y, 1e-9);
  // With a width of 40 the eye sits 0.11 x 40 = 4.4 units from the centre (100, 100) along the
  // head's direction. Both eye sprites share that point.
  Point ahead(0.11 * 40, 0);
  ahead.rotate(rep.getHeadAngle());
  EXPECT_NEAR(e1.x, 100 + ahead.x, 1e-9);
  EXPECT_NEAR(e1.y, 100 + ahead.y, 1e-9);

  // clone() and copyStateFrom() differ on purpose here: a clone starts with two eyes, while
  // copying the state carries over the single eye and the head angle.
  std::unique_ptr<VisualRep> copy = rep.clone();
  EXPECT_FALSE(static_cast<VisualRepGoo &>(*copy).isSingleEye());
  VisualRepGoo fresh;
  fresh.copyStateFrom(rep);
  EXPECT_TRUE(fresh.isSingleEye());
  EXPECT_EQ(fresh.getHeadAngle(), rep.getHeadAngle());
}

TEST_F(GooTest, EyelidsBlinkAndOpenAgain) {
  VisualRepGoo rep;
  bool closed = false, reopened = false;
  // The lid sprite has an animation just while a blink is showing. The loop looks for the change
  // to closed and then back to open, and gives up after 250 ticks, 4 s.
  for (int i = 0; i < 250 && !reopened; ++i) {
    ticks(rep, 1);
    const bool lid = rep.getSprite(6)->getAnimation() != nullptr;
    if (lid)
      closed = true;
    else if (closed)
      reopened = true;
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(reopened);
}

// Missing goo art leaves those pieces blank; nothing is handed a missing
// animation.
TEST(GooWithoutArt, DrawsNothingForTheMissingPiecesAndKeepsRunning) {
  Art art(false);
  World world;
  GameStep step(0.016);
  EntityProbe goo;
  VisualRepGoo rep;
  EXPECT_EQ(rep.getImageMapName(), "");
  EXPECT_EQ(rep.getWidth(), 0);
  rep.randomiseStart();
  rep.setAnimationSpeed(2.0);
  // 300 ticks go beyond the 250 within which the test above expects a full blink, so the blink
  // logic is exercised with no lid art to show.
  for (int i = 0; i < 300; ++i)
    rep.update(goo);
  EXPECT_EQ(rep.getSprite(6)->getAnimation(), nullptr);
  ViewTransform view;
  rep.draw(view);
  rep.drawTinted(view, Colour(0, 0, 0, 1), Point(2, 2));
}

} // namespace
