// Animation definitions and playing animations: frame timing, easing,
// looping, the finished call, seeking and the animationdefs.xml reader.
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/anim/AnimationDefsDraft.h"
#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/Colour.h"
#include "tests/engine/EngineLogCapture.h"
#include "gui/time/FrameTimer.h"
#include "gui/image/ImageMaps.h"
#include "gui/widgets/Listener.h"
#include "gui/manager/Manager.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/sprite/Sprite.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/view/ViewTransform.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The game's normal step while it lives; the old one back afterwards.
class NormalStep {
public:
  NormalStep() { g_gameStep = 0.016; }
  ~NormalStep() { g_gameStep = saved_; }

private:
  // This initialiser runs before the constructor's body, so it catches the step as it was before
  // 0.016 goes in. Were it assigned in the body after that line, it would save 0.016 and the
  // destructor would restore nothing.
  double saved_ = g_gameStep;
};

// Holds the global game step at 0.016 s for the length of a test, so that tick counts turn into
// known times: at speed 1, 125 ticks are 2 s. The timing tests use it under the name
// AnimationTiming.
class GameStep : public ::testing::Test {
protected:
  void advance(Animation &animation, int ticks) {
    for (int i = 0; i < ticks; ++i)
      animation.update();
  }
  NormalStep step;
};

// Three frames weighted 1, 1 and 2 over 2 s: 0.5 s, 0.5 s and 1 s.
std::unique_ptr<AnimationDef> threeFrames(bool looping) {
  auto def = std::make_unique<AnimationDef>();
  def->setTime(2.0);
  def->setLooping(looping);
  // The frame count before the add serves as the new frame's cell, so cell and frame numbers agree
  // (0, 1, 2) and a test can check either. The closing -1 gives the frame no priority of its own.
  for (double weight : {1.0, 1.0, 2.0})
    def->addFrame(nullptr, def->getFrameCount(), weight, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
  // Comes after the last frame is in, since a weight turns into a share of the sum of all of them:
  // 1/4, 1/4 and 2/4 of the 2 s.
  def->normaliseFrameTimes();
  return def;
}

class CountingListener : public HGUI::Listener {
public:
  // The call is recorded before the hook runs, because the hook may delete the animation. For the
  // same reason the kept pointer is good for comparing addresses, not for following later.
  void onAnimationFinished(Animation *animation) override {
    ++calls;
    last = animation;
    // Calling an empty std::function throws, so a test that just counts calls can leave the hook
    // unset.
    if (then)
      then();
  }
  int calls = 0;
  Animation *last = nullptr;
  std::function<void()> then;
};

using AnimationTiming = GameStep;

TEST_F(AnimationTiming, FrameDurationsAreSharesOfTheTotalTime) {
  auto def = threeFrames(false);
  EXPECT_DOUBLE_EQ(def->getFrameDuration(0), 0.5);
  EXPECT_DOUBLE_EQ(def->getFrameDuration(1), 0.5);
  EXPECT_DOUBLE_EQ(def->getFrameDuration(2), 1.0);
  // An index past the end or below 0 answers 0 s instead of reading outside the frame list.
  EXPECT_DOUBLE_EQ(def->getFrameDuration(3), 0.0);
  EXPECT_DOUBLE_EQ(def->getFrameDuration(-1), 0.0);
}

TEST_F(AnimationTiming, FramesChangeWhenTheirTimeIsUp) {
  auto def = threeFrames(false);
  Animation animation(nullptr, def.get(), 1.0);
  // Ticks of 0.016 s: frame 1 begins at 0.5 s, frame 2 at 1.0 s.
  const struct { int ticks, frame; } table[] = {{1, 0}, {31, 0}, {32, 1}, {62, 1}, {63, 2}, {124, 2}};
  int done = 0;
  for (const auto &row : table) {
    // Rows count ticks from the start, so what is played is the difference to the row before. From
    // row 31 to row 32 that is one tick, which takes the time from 0.496 s to 0.512 s and over the
    // 0.5 s edge.
    advance(animation, row.ticks - done);
    done = row.ticks;
    EXPECT_EQ(animation.getFrameIndex(), row.frame) << "after " << row.ticks << " ticks";
    EXPECT_EQ(animation.getCellIndex(), row.frame);
  }
  // The time runs over the whole animation and does not start again with each frame. 124 ticks
  // make 1.984 s, one tick short of the end; the tolerance covers the rounding of that many
  // additions.
  EXPECT_NEAR(animation.getTime(), 124 * 0.016, 1e-9);
  EXPECT_FALSE(animation.isFinished());
}

TEST_F(AnimationTiming, SpeedScalesTheStepAndOneTickMovesAtMostThirtyFrames) {
  auto def = std::make_unique<AnimationDef>();
  for (int i = 0; i < 100; ++i)
    def->addFrame(nullptr, i, 1.0, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
  def->normaliseFrameTimes(); // 0.01 s each
  // One tick is 0.505 s: fifty frames and a half.
  Animation animation(nullptr, def.get(), 0.505 / 0.016);
  // The clock moves on by the whole 0.505 s, but the frame index stops after thirty steps, which
  // leaves it behind the time.
  animation.update();
  EXPECT_EQ(animation.getFrameIndex(), 30);
  // With speed 0 the second tick adds no time, so the twenty frames it still moves are what the
  // first tick left over. 0.505 s lies in frame 50, which lasts from 0.50 s to 0.51 s.
  animation.setSpeed(0.0);
  animation.update();
  EXPECT_EQ(animation.getFrameIndex(), 50) << "the next tick catches up";
}

TEST_F(AnimationTiming, NonLoopingStopsOnTheLastFrameAndTellsItsListenerOnce) {
  auto def = threeFrames(false);
  CountingListener listener;
  Animation animation(&listener, def.get(), 1.0);
  // 1.984 s is still inside the last frame: reaching that frame is not the end, its time has to
  // run out too.
  advance(animation, 124);
  EXPECT_EQ(listener.calls, 0);
  advance(animation, 1); // 2.0 s
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.last, &animation);
  EXPECT_TRUE(animation.isFinished());
  EXPECT_EQ(animation.getFrameIndex(), 2);
  // The time is held at the total, so the fifty ticks below move neither it nor the frame.
  EXPECT_DOUBLE_EQ(animation.getTime(), 2.0);
  advance(animation, 50);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(animation.getFrameIndex(), 2);
  EXPECT_DOUBLE_EQ(animation.getTime(), 2.0);
  // Seeking back does not make it unfinished, nor tell the listener again.
  animation.setTime(0.1);
  EXPECT_EQ(animation.getFrameIndex(), 0);
  // One tick after the seek the time would be 0.116 s, well inside frame 0. An animation that has
  // finished goes back to its last frame instead, without a second call.
  advance(animation, 1);
  EXPECT_TRUE(animation.isFinished());
  EXPECT_EQ(animation.getFrameIndex(), 2);
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(AnimationTiming, LoopingWrapsToTheFirstFrameAndNeverFinishes) {
  auto def = threeFrames(true);
  CountingListener listener;
  Animation animation(&listener, def.get(), 1.0);
  advance(animation, 125); // 2.0 s
  EXPECT_EQ(animation.getFrameIndex(), 0);
  // What goes past the total is carried into the next round. Here that is 0 but for rounding,
  // hence the tolerance instead of an exact comparison.
  EXPECT_NEAR(animation.getTime(), 125 * 0.016 - 2.0, 1e-9);
  // 32 ticks into the new round are 0.512 s, just over the edge into frame 1, as in the first
  // round.
  advance(animation, 32);
  EXPECT_EQ(animation.getFrameIndex(), 1);
  // Another 16 s, or eight whole rounds, give a call made on wrapping plenty of chances to show up
  // in the count.
  advance(animation, 1000);
  EXPECT_EQ(listener.calls, 0);
  EXPECT_FALSE(animation.isFinished());
  EXPECT_LT(animation.getTime(), 2.0);
}

TEST_F(AnimationTiming, SeekingFindsTheFrameHoldingTheTime) {
  auto once = threeFrames(false);
  auto looping = threeFrames(true);
  // A time right on an edge belongs to the frame that ends there: 0.5 gives frame 0 and 0.51 gives
  // frame 1. A definition that plays once keeps a time outside its range, such as 2.25 or -1, and
  // shows the frame at the nearer end.
  const struct {
    AnimationDef *def;
    double seek, time;
    int frame;
  } table[] = {
      {once.get(), 0.0, 0.0, 0},
      {once.get(), 0.5, 0.5, 0},
      {once.get(), 0.51, 0.51, 1},
      {once.get(), 1.5, 1.5, 2},
      {once.get(), 2.25, 2.25, 2},
      {once.get(), -1.0, -1.0, 0},
      {looping.get(), 2.25, 0.25, 0},
      {looping.get(), 3.2, 1.2, 2},
      {looping.get(), 2.0, 0.0, 0},
      // A looping definition takes its total off only once.
      {looping.get(), 4.6, 2.6, 2},
  };
  for (const auto &row : table) {
    // A new animation for each row, so that no seek depends on where the one before it ended.
    Animation animation(nullptr, row.def, 1.0);
    animation.setTime(row.seek);
    EXPECT_NEAR(animation.getTime(), row.time, 1e-12) << "seek " << row.seek;
    EXPECT_EQ(animation.getFrameIndex(), row.frame) << "seek " << row.seek;
    // Seeking to 2.25 s in a 2 s definition does not finish it either; in these tests finishing
    // comes from a tick.
    EXPECT_FALSE(animation.isFinished());
  }
}

TEST_F(AnimationTiming, PriorityIsTheFramesOrElseTheDefinitions) {
  AnimationDef def;
  def.setPriority(7);
  def.addFrame(nullptr, 0, 1, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
  def.addFrame(nullptr, 1, 1, false, false, 0, 0, 0, 1, 1, false, false, false, 3);
  def.normaliseFrameTimes();
  Animation animation(nullptr, &def, 1.0);
  EXPECT_EQ(animation.getPriority(), 7);
  // Two equal frames share the default total of 1 s, so 0.75 s is in the second. Its own priority
  // 3 wins over the definition's 7, while the first frame's -1 falls back to the 7.
  animation.setTime(0.75);
  EXPECT_EQ(animation.getPriority(), 3);
}

TEST_F(AnimationTiming, ACopyPlaysOnIndependently) {
  auto def = threeFrames(false);
  Animation original(nullptr, def.get(), 1.0);
  advance(original, 20);
  // The copy takes over 0.32 s and plays on to 0.64 s, in frame 1. The original stays at 0.32 s in
  // frame 0; playing state shared by the two would have moved both.
  Animation copy(original);
  EXPECT_DOUBLE_EQ(copy.getTime(), original.getTime());
  advance(copy, 20);
  EXPECT_EQ(copy.getFrameIndex(), 1);
  EXPECT_EQ(original.getFrameIndex(), 0);
  // Both play the same definition object, so it has to outlive the original and the copy alike.
  EXPECT_EQ(copy.getDefinition(), def.get());
}

// --- easing ---------------------------------------------------------------

// Two frames of 1 s each: t seconds into frame 0 is u = t.
std::unique_ptr<AnimationDef> easedPair(bool smoothIn, bool smoothOut, bool looping = false) {
  auto def = std::make_unique<AnimationDef>();
  def->setTime(2.0);
  def->setLooping(looping);
  // Going to the next frame, the x offset runs from 0 to 1, so the blended x offset is the eased
  // share itself. The flips of the two frames are opposite, which tells from which frame a
  // reported flip came.
  def->addFrame(nullptr, 0, 1, true, false, 0, 10, 0, 1, 0, true, smoothIn, smoothOut, -1);
  def->addFrame(nullptr, 1, 1, false, true, 1, 20, 90, 3, 1, true, false, false, -1);
  def->normaliseFrameTimes();
  return def;
}

TEST(AnimationEasing, EasingCurvesTable) {
  // The smooth-out rows mirror the smooth-in ones about the middle: at 0.5, 0.58579 is 1 -
  // 0.41421, and at 0.75, 0.875 is 1 minus the 0.125 found at 0.25. With both flags on, the halves
  // meet at 0.5.
  const struct {
    bool smoothIn, smoothOut;
    float u, eased;
  } table[] = {
      {false, false, 0.25f, 0.25f},
      {false, false, 0.9f, 0.9f},
      {true, false, 0.25f, 0.125f},
      {true, false, 0.5f, 0.41421f},
      {true, false, 1.0f, 1.0f},
      {false, true, 0.5f, 0.58579f},
      {false, true, 0.75f, 0.875f},
      {false, true, 0.25f, 0.29289f},
      {true, true, 0.25f, 0.125f},
      {true, true, 0.75f, 0.875f},
      {true, true, 0.5f, 0.5f},
      // u is not clamped: past the frame's end the easing runs on.
      {false, false, 1.5f, 1.5f},
  };
  for (const auto &row : table) {
    auto def = easedPair(row.smoothIn, row.smoothOut);
    bool flipX, flipY;
    float scale, angle, opacity;
    Point offset;
    def->interpolate(0, row.u, flipX, flipY, scale, angle, opacity, offset);
    SCOPED_TRACE(::testing::Message() << "in " << row.smoothIn << " out " << row.smoothOut << " u " << row.u);
    // Every blended value has to follow the same eased share. For the first row, 0.25, that is
    // offset (0.25, 12.5), angle 22.5, scale 1.5 and opacity 0.25.
    EXPECT_NEAR(offset.x, row.eased, 1e-5);
    EXPECT_NEAR(offset.y, 10 + 10 * row.eased, 1e-4);
    EXPECT_NEAR(angle, 90 * row.eased, 1e-3);
    EXPECT_NEAR(scale, 1 + 2 * row.eased, 1e-4);
    // Opacity is not held to 1 here: the row with u at 1.5 expects 1.5.
    EXPECT_NEAR(opacity, row.eased, 1e-5);
    // Flips are never blended.
    EXPECT_TRUE(flipX);
    EXPECT_FALSE(flipY);
  }
}

TEST(AnimationEasing, TheLastFrameEasesTowardsItselfUnlessTheDefinitionLoops) {
  for (bool looping : {false, true}) {
    auto def = easedPair(false, false, looping);
    bool flipX, flipY;
    float scale, angle, opacity;
    Point offset;
    // Halfway through the last frame a looping definition heads for frame 0, so 90 degrees have
    // come down to 45 and the x offset from 1 to 0.5. One that plays once has nowhere to go and
    // stays at 90 and 1.
    def->interpolate(1, 0.5f, flipX, flipY, scale, angle, opacity, offset);
    EXPECT_FLOAT_EQ(angle, looping ? 45.0f : 90.0f) << "looping " << looping;
    EXPECT_NEAR(offset.x, looping ? 0.5 : 1.0, 1e-6);
    EXPECT_FALSE(flipX);
    EXPECT_TRUE(flipY);
  }
}

TEST(AnimationEasing, AFrameWithoutInterpolationKeepsItsOwnValues) {
  AnimationDef def;
  // Both smoothing flags are set while interpolation is off: they must have no effect by
  // themselves. The next frame differs in offset, angle, scale and opacity, so any blending at 0.3
  // would show.
  def.addFrame(nullptr, 0, 1, false, false, 4, 5, 30, 2, 0.5f, false, true, true, -1);
  def.addFrame(nullptr, 0, 1, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
  def.normaliseFrameTimes();
  bool flipX, flipY;
  float scale, angle, opacity;
  Point offset;
  def.interpolate(0, 0.3f, flipX, flipY, scale, angle, opacity, offset);
  EXPECT_DOUBLE_EQ(offset.x, 4);
  EXPECT_DOUBLE_EQ(offset.y, 5);
  EXPECT_FLOAT_EQ(angle, 30);
  EXPECT_FLOAT_EQ(scale, 2);
  EXPECT_FLOAT_EQ(opacity, 0.5f);
}

TEST_F(AnimationTiming, FrameStateFollowsThePlayingTime) {
  auto def = easedPair(false, false);
  Animation animation(nullptr, def.get(), 1.0);
  // The share handed to the blend is the time within the frame over the frame's length, 0.4 s of 1
  // s. Without smoothing that gives 0.4 of 90 degrees, or 36.
  advance(animation, 25); // 0.4 s into frame 0
  bool flipX, flipY;
  float scale, angle, opacity;
  Point offset;
  animation.getFrameState(flipX, flipY, scale, angle, opacity, offset);
  EXPECT_NEAR(angle, 36.0f, 1e-3);
  EXPECT_TRUE(flipX);
}

// --- the finished call may end or restart the animation ------------------

TEST_F(AnimationTiming, TheFinishedCallMayDeleteOrRestartTheAnimation) {
  auto def = threeFrames(false);
  Sprite sprite;
  CountingListener listener;

  // The hook takes the animation away while its own update is still running, so neither the update
  // nor the sprite may use it once the listener returns.
  listener.then = [&] { sprite.clearAnimation(); };
  // At speed 200 one tick is worth 3.2 s, more than the 2 s total, so the first advance already
  // finishes the animation.
  sprite.setAnimation(def.get(), 200.0, &listener);
  sprite.advanceAnimation();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(sprite.getAnimation(), nullptr);
  sprite.advanceAnimation(); // nothing to advance

  listener.calls = 0;
  // The hook puts a new animation in the place of the one that is reporting its end. It runs at
  // speed 1, so it cannot finish within the same advance and call the hook again.
  listener.then = [&] { sprite.setAnimation(def.get(), 1.0, &listener); };
  sprite.setAnimation(def.get(), 200.0, &listener);
  sprite.advanceAnimation();
  EXPECT_EQ(listener.calls, 1);
  ASSERT_NE(sprite.getAnimation(), nullptr);
  EXPECT_FALSE(sprite.getAnimation()->isFinished());
  EXPECT_EQ(sprite.getAnimation()->getFrameIndex(), 0);
  // The new animation starts at 0: the 1.2 s by which the old one overshot its end is not passed
  // on to it.
  EXPECT_DOUBLE_EQ(sprite.getAnimation()->getTime(), 0.0);

  // The listener may even delete the sprite that plays the animation.
  auto owned = std::make_unique<Sprite>();
  // This goes one step further than clearing: the sprite whose advanceAnimation() is still running
  // disappears, so that method may not touch its members after the update returns.
  listener.then = [&] { owned.reset(); };
  owned->setAnimation(def.get(), 200.0, &listener);
  owned->advanceAnimation();
  EXPECT_EQ(owned, nullptr);
}

TEST_F(AnimationTiming, TheListenerSeesTheLastFrameAlready) {
  auto def = threeFrames(false);
  CountingListener listener;
  Animation animation(&listener, def.get(), 200.0);
  // Starts at a value no frame has, so a hook that never ran fails the check as surely as one that
  // ran too early.
  int seen = -1;
  // Reads the frame from inside the call: the move to frame 2 has to be complete before the
  // listener hears of the end, since a listener may look at what is shown.
  listener.then = [&] { seen = animation.getFrameIndex(); };
  animation.update();
  EXPECT_EQ(seen, 2);
}

// --- definitions that do not make sense ----------------------------------

TEST_F(AnimationTiming, FramesThatTakeNoTimeAreSkippedWithoutSpinning) {
  AnimationDef def;
  def.setLooping(true);
  // The weights add up to 2 over the default 1 s, so frames 1 and 4 last 0.5 s each and the other
  // four no time at all. They stand at the start, in the middle and at the end, and the definition
  // loops, so the wrap meets them too.
  for (double weight : {0.0, 1.0, 0.0, 0.0, 1.0, 0.0})
    def.addFrame(nullptr, def.getFrameCount(), weight, false, false, 0, 0, 0, 1, 1, true, true, true, -1);
  // Single zeros are fine; the answer is false when the sum as a whole cannot be used.
  ASSERT_TRUE(def.normaliseFrameTimes());
  Animation animation(nullptr, &def, 1.0);
  // Even the first tick, at 0.016 s, is past frame 0, which ends where it begins.
  animation.update();
  EXPECT_EQ(animation.getFrameIndex(), 1);
  // With the tick above this makes 33 ticks. 0.528 s is past the end of frame 1 at 0.5 s, and
  // frames 2 and 3 are stepped over within the same tick.
  advance(animation, 32); // 0.528 s
  EXPECT_EQ(animation.getFrameIndex(), 4);
  // A frame that takes no time shows its own values, never ones that are
  // not numbers.
  bool flipX, flipY;
  float scale, angle, opacity;
  Point offset;
  // The share within a frame is time over length, which would be 0/0 for this frame, and
  // interpolation and both smoothings are switched on for it.
  def.interpolate(0, 0.0f, flipX, flipY, scale, angle, opacity, offset);
  EXPECT_FLOAT_EQ(scale, 1.0f);
  EXPECT_DOUBLE_EQ(offset.x, 0.0);
}

TEST_F(AnimationTiming, WeightsWithoutAUsableSumGiveEqualShares) {
  // Three ways to get no usable sum: all zero, an overflow to infinity, and a negative weight that
  // cancels the others (-1 + 0.5 + 0.5 is 0).
  const std::vector<std::vector<double>> cases = {{0, 0, 0}, {1e308, 1e308, 1e308}, {-1, 0.5, 0.5}};
  for (const auto &weights : cases) {
    AnimationDef def;
    for (double weight : weights)
      def.addFrame(nullptr, 0, weight, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
    // The false result tells the caller that the weights were replaced. The definition can still
    // be played, with a third of the default 1 s for each frame.
    EXPECT_FALSE(def.normaliseFrameTimes());
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(def.getFrameDuration(i), 1.0 / 3.0);
  }
}

TEST_F(AnimationTiming, ADefinitionWithoutFramesKeepsTimeAndFinishes) {
  AnimationDef empty;
  empty.setPriority(4);
  CountingListener listener;
  Animation animation(&listener, &empty, 1.0);
  // 1.6 s at speed 1, past the default total of 1 s: the end depends on the time alone and is
  // reported once, as it is for a definition with frames.
  advance(animation, 100);
  EXPECT_TRUE(animation.isFinished());
  EXPECT_EQ(listener.calls, 1);
  // Index 0 is answered although there is no frame 0, so the queries that follow have to check the
  // list before they look a frame up.
  EXPECT_EQ(animation.getFrameIndex(), 0);
  EXPECT_EQ(animation.getCellIndex(), 0);
  EXPECT_EQ(animation.getImageMap(), nullptr);
  EXPECT_FALSE(animation.isFlippedX());
  EXPECT_EQ(animation.getPriority(), 4);
  animation.setTime(0.5);
  bool flipX, flipY;
  float scale, angle, opacity;
  Point offset;
  animation.getFrameState(flipX, flipY, scale, angle, opacity, offset);
  // With no frame to ask, the state falls back to plain values; full opacity is the one checked.
  EXPECT_FLOAT_EQ(opacity, 1.0f);
  EXPECT_EQ(empty.getMaxCellWidth(), 0);
  EXPECT_EQ(empty.getImageMapName(), "");

  // An animation without any definition has to bear the same calls. It has no definition's
  // priority to fall back on, so it answers 0.
  Animation none(nullptr, nullptr, 1.0);
  advance(none, 3);
  none.setTime(1.0);
  EXPECT_EQ(none.getImageMap(), nullptr);
  EXPECT_EQ(none.getPriority(), 0);
}

TEST_F(AnimationTiming, TimesThatAreNotNumbersNeverHang) {
  auto def = easedPair(true, false, true);
  // A speed that is not a number makes the time one as well after the first tick. Comparisons with
  // such a time are false, so a loop stepping or wrapping until the time fits needs another way
  // out; the definition loops to put the wrapping to the test.
  Animation animation(nullptr, def.get(), std::numeric_limits<double>::quiet_NaN());
  advance(animation, 3);
  // The frame index must stay usable for looking up a frame, whatever the time has become.
  EXPECT_GE(animation.getFrameIndex(), 0);
  EXPECT_LE(animation.getFrameIndex(), 1);
  bool flipX, flipY;
  float scale, angle, opacity;
  Point offset;
  animation.getFrameState(flipX, flipY, scale, angle, opacity, offset);
  EXPECT_FALSE(std::isnan(offset.y));
  // Asked directly with a share that is not a number, the blend gives frame 0's own y offset, 10.
  def->interpolate(0, std::numeric_limits<float>::quiet_NaN(), flipX, flipY, scale, angle, opacity, offset);
  EXPECT_DOUBLE_EQ(offset.y, 10.0);
}

// --- animationdefs.xml ----------------------------------------------------

// Image maps "walk" (cells 0..3, named walk_0..walk_3) and "other" (one
// cell "other_0"), without pictures; definitions parsed from text.
class AnimationDefsXml : public ::testing::Test {
protected:
  // Clears the boot progress, the fake host and the image maps an earlier test may have left, then
  // loads the maps. This has to come before any definitions are read, because frames are matched
  // with maps and cells during reading.
  void SetUp() override {
    Manager::resetBootProgress();
    fakehost::reset();
    ImageMaps::destroy();
    // The cells differ in size on purpose: walk_1 is 20 wide, walk_2 is 25 high and other_0 is 64
    // by 8, so a largest width or height can be traced to one cell.
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), R"(<imagemaps>
      <imagemap name="walk">
        <cell x1="0" y1="0" x2="10" y2="10" name="walk_0"/>
        <cell x1="10" y1="0" x2="30" y2="10" name="walk_1"/>
        <cell x1="30" y1="0" x2="40" y2="25" name="walk_2"/>
        <cell x1="40" y1="0" x2="50" y2="10" name="walk_3"/>
      </imagemap>
      <imagemap name="other"><cell x1="0" y1="0" x2="64" y2="8" name="other_0"/></imagemap>
    </imagemaps>)"));
    ImageMaps::createInstance(dir.path() + "/");
  }
  void TearDown() override {
    // The definitions go first, as their frames hold pointers into the image maps.
    AnimationDefs::destroy();
    ImageMaps::destroy();
    Manager::resetBootProgress();
    fakehost::reset();
  }
  // Reads definitions from text, without a file. The document is gone when this returns, so the
  // definitions cannot lean on it; the caller owns them and they end with the test's body, before
  // TearDown() removes the image maps.
  std::unique_ptr<AnimationDefs> parse(const std::string &defs) {
    XmlDocument doc;
    doc.parse("<animationdefs>" + defs + "</animationdefs>");
    return std::make_unique<AnimationDefs>(doc);
  }
  ImageMap *map(const std::string &name) { return ImageMaps::getInstance()->getImageMap(name); }
  // Joins the captured lines, each closed by a line break, so that a test can search the text or
  // compare the whole of it, order included.
  std::string log() const {
    std::string text;
    for (const std::string &line : logged.lines)
      text += line + "\n";
    return text;
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  LogCapture logged;
};

TEST_F(AnimationDefsXml, ReadsDefinitionsAndFrames) {
  auto defs = parse(R"(
    <animationdef name="walk" imagemap="walk" looping="true" priority="2" centerx="0.25" centery="1"
                  extentx1="-3" extentx2="4" extenty1="-5" extenty2="6" time="0.8">
      <frame cell="1" time="3" flipx="true" offsetx="1.5" offsety="-2" angle="10" scale="2" opacity="0.5"
             interpolate="true" smoothin="true" smoothout="true" priority="9"/>
      <note cell="3"/>
      <frame cellname="other_0" cell="2" imagemap="walk"/>
      <frame cell="2" imagemap="other"/>
      <frame cell="0" flipy="true"/>
    </animationdef>
    <animationdef name="plain"><frame/></animationdef>)");
  // Nothing below makes sense with another count, so this stops the test instead of going on.
  ASSERT_EQ(defs->size(), 2u);
  AnimationDef *walk = defs->find("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->isLooping());
  EXPECT_EQ(walk->getPriority(), 2);
  EXPECT_DOUBLE_EQ(walk->getCenterX(), 0.25);
  EXPECT_DOUBLE_EQ(walk->getCenterY(), 1.0);
  EXPECT_EQ(std::vector<int>({walk->getExtentX1(), walk->getExtentX2(), walk->getExtentY1(), walk->getExtentY2()}),
            std::vector<int>({-3, 4, -5, 6}));
  EXPECT_DOUBLE_EQ(walk->getTime(), 0.8);
  // Four, not five: the <note> child is passed over although it carries a cell attribute.
  ASSERT_EQ(walk->getFrameCount(), 4);

  const AnimationFrame *f = walk->getFrame(0);
  EXPECT_EQ(f->map, map("walk"));
  EXPECT_EQ(f->cell, 1);
  // A frame given by number has no cell pointer; the pointer is set for one given by cell name, as
  // the second frame shows.
  EXPECT_EQ(f->cellRef, nullptr);
  EXPECT_DOUBLE_EQ(f->weight, 3.0);
  // The weights are 3, 1, 1 and 1, so the first frame gets 3/6 of the time.
  EXPECT_DOUBLE_EQ(f->fraction, 0.5);
  EXPECT_TRUE(f->flipX);
  EXPECT_FALSE(f->flipY);
  EXPECT_DOUBLE_EQ(f->offsetX, 1.5);
  EXPECT_DOUBLE_EQ(f->offsetY, -2.0);
  EXPECT_FLOAT_EQ(f->angle, 10);
  EXPECT_FLOAT_EQ(f->scale, 2);
  EXPECT_FLOAT_EQ(f->opacity, 0.5f);
  EXPECT_TRUE(f->interpolate && f->smoothIn && f->smoothOut);
  EXPECT_EQ(f->priority, 9);

  // A global cell name decides map and cell, whatever else the frame says.
  f = walk->getFrame(1);
  EXPECT_EQ(f->map, map("other"));
  EXPECT_EQ(f->cell, 0);
  EXPECT_EQ(f->cellRef, ImageMaps::getInstance()->getCell("other_0"));
  // A frame's own map replaces the definition's.
  EXPECT_EQ(walk->getFrame(2)->map, map("other"));
  // Defaults.
  f = walk->getFrame(3);
  EXPECT_EQ(f->map, map("walk"));
  EXPECT_TRUE(f->flipY);
  EXPECT_DOUBLE_EQ(f->weight, 1.0);
  EXPECT_FLOAT_EQ(f->scale, 1);
  EXPECT_FLOAT_EQ(f->opacity, 1);
  EXPECT_EQ(f->priority, -1);
  EXPECT_FALSE(f->interpolate);

  AnimationDef *plain = defs->find("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isLooping());
  EXPECT_DOUBLE_EQ(plain->getTime(), 1.0);
  EXPECT_DOUBLE_EQ(plain->getCenterX(), 0.5);
  // A frame without any map is kept with a null one, so code that draws or measures frames has to
  // allow for that.
  EXPECT_EQ(plain->getFrame(0)->map, nullptr);
  EXPECT_EQ(defs->getName(plain), "plain");
  // A null definition has no name; the answer is an empty string.
  EXPECT_EQ(defs->getName(nullptr), "");
}

TEST_F(AnimationDefsXml, SizesAndMapsOverTheFrames) {
  auto defs = parse(R"(
    <animationdef name="a">
      <frame cellname="walk_0"/><frame cellname="walk_1"/><frame cellname="walk_2"/>
      <frame cellname="other_0"/>
    </animationdef>)");
  AnimationDef *a = defs->find("a");
  ASSERT_NE(a, nullptr);
  // The two maxima come from different frames: 64 is the width of other_0 and 25 the height of
  // walk_2. No single cell is 64 by 25.
  EXPECT_EQ(a->getMaxCellWidth(), 64);
  EXPECT_EQ(a->getMaxCellHeight(), 25);
  // Two maps are in use; the name given is that of the first frame's.
  EXPECT_EQ(a->getImageMapName(), "walk");
  // The marks are cleared first, so those found below can only come from the definition.
  ImageMaps::getInstance()->setAllNeeded(false);
  a->markImageMapsNeeded();
  EXPECT_TRUE(map("walk")->isNeeded());
  EXPECT_TRUE(map("other")->isNeeded());
  // A map that is not in the fixture's file but can be looked up all the same. No frame uses it,
  // so it has to stay unmarked.
  EXPECT_FALSE(map("0null")->isNeeded());
}

TEST_F(AnimationDefsXml, RepeatedNamesReplaceAndUnnamedAreSkipped) {
  auto defs = parse(R"(
    <animationdef name="b" time="3"><frame cell="0"/></animationdef>
    <animationdef><frame cell="0"/></animationdef>
    <animationdef name="b" time="5"><frame cell="1"/><frame cell="2"/></animationdef>
    <other name="c"/>)");
  // One definition is left of three: the nameless one is skipped, and the second "b" takes the
  // place of the first. The <other> element does not count, named or not.
  ASSERT_EQ(defs->size(), 1u);
  EXPECT_DOUBLE_EQ(defs->find("b")->getTime(), 5.0);
  // The later definition's two frames alone; frames of the replaced one are not added to them.
  EXPECT_EQ(defs->find("b")->getFrameCount(), 2);
  EXPECT_EQ(defs->find("c"), nullptr);
}

TEST_F(AnimationDefsXml, BadDataIsLoggedAndFallsBackSafely) {
  auto defs = parse(R"(
    <animationdef name="cells" imagemap="walk">
      <frame cellname="nosuchcell"/><frame cellname="walk_1"/><frame cellname="gone"/><frame cell="99"/>
    </animationdef>
    <animationdef name="nomap" imagemap="nosuchmap"><frame cell="0"/><frame cell="0" imagemap="alsonot"/></animationdef>
    <animationdef name="empty" imagemap="walk"/>
    <animationdef name="onlyunknown"><frame cellname="nosuchcell"/></animationdef>
    <animationdef name="zerotime" time="0"><frame/><frame/></animationdef>
    <animationdef name="negtime" time="-2"><frame/></animationdef>
    <animationdef name="nantime" time="nan"><frame/></animationdef>
    <animationdef name="weights"><frame time="-1"/><frame time="1"/><frame time="nan"/><frame time="0"/></animationdef>
    <animationdef name="zeroweights"><frame time="0"/><frame time="0"/></animationdef>)");
  // Nine elements in, nine definitions out: bad content costs a definition frames or values, but
  // the definition itself can still be found by its name.
  ASSERT_EQ(defs->size(), 9u);

  AnimationDef *cells = defs->find("cells");
  // The two frames with unknown cell names are dropped, while cell 99 stays as a frame that draws
  // nothing but still takes time. The shares are worked out after the dropping, so the two left
  // get half each.
  ASSERT_EQ(cells->getFrameCount(), 2);
  EXPECT_EQ(cells->getFrame(0)->cell, 1);
  EXPECT_DOUBLE_EQ(cells->getFrameDuration(0), 0.5);
  EXPECT_EQ(defs->find("nomap")->getFrame(0)->map, nullptr);
  EXPECT_EQ(defs->find("nomap")->getFrame(1)->map, nullptr);
  // Asking for an unknown map while reading must not have created one.
  EXPECT_EQ(ImageMaps::getInstance()->getImageMap("nosuchmap"), nullptr);
  EXPECT_EQ(defs->find("empty")->getFrameCount(), 0);
  EXPECT_EQ(defs->find("onlyunknown")->getFrameCount(), 0);
  for (const char *name : {"zerotime", "negtime", "nantime"})
    EXPECT_DOUBLE_EQ(defs->find(name)->getTime(), 1.0) << name;
  // The weights end up as 1, 1, 1 and 0, a sum of 3.
  AnimationDef *weights = defs->find("weights");
  // -1 and an unreadable time take the default 1; 0 stays a frame that is
  // skipped over.
  EXPECT_DOUBLE_EQ(weights->getFrameDuration(0), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(weights->getFrameDuration(2), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(weights->getFrameDuration(3), 0.0);
  // Both weights are 0, so there is no sum to divide by and each frame gets half of the default 1
  // s.
  EXPECT_DOUBLE_EQ(defs->find("zeroweights")->getFrameDuration(1), 0.5);

  std::string text = log();
  for (const char *line :
       {"animationdefs.xml: animation \"cells\" left out 2 frame(s) naming unknown cells",
        "animationdefs.xml: animation \"cells\" has 1 frame(s) whose cell its image map lacks; they draw nothing",
        "animationdefs.xml: animation \"nomap\" names the unknown image map \"nosuchmap\"; its frames draw nothing",
        "animationdefs.xml: animation \"empty\" has no frames and draws nothing",
        "animationdefs.xml: animation \"onlyunknown\" has no frames and draws nothing",
        "animationdefs.xml: animation \"zerotime\" has a total time that is not above 0; it takes 1 s",
        "animationdefs.xml: animation \"negtime\" has a total time that is not above 0; it takes 1 s",
        "animationdefs.xml: animation \"weights\" has 1 frame(s) with a negative time; each takes 1",
        "animationdefs.xml: animation \"zeroweights\" has frame times that add up to no usable total; every frame "
        "takes an equal share"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  // One line per problem and definition.
  EXPECT_EQ(text.find("nosuchmap"), text.rfind("nosuchmap"));
  // Both frames of "nomap" lack their map, the first through the definition and the second by its
  // own attribute; the first finding uses up the definition's one line.
  EXPECT_EQ(text.find("alsonot"), std::string::npos) << "logged once per definition";
}

TEST_F(AnimationDefsXml, AHugeFrameListIsCutOff) {
  std::string frames;
  // Five more than the limit, so that the cut is tested beyond the first surplus frame.
  for (int i = 0; i < AnimationDefs::kMaxFrames + 5; ++i)
    frames += "<frame/>";
  auto defs = parse("<animationdef name=\"long\">" + frames + "</animationdef>");
  EXPECT_EQ(defs->find("long")->getFrameCount(), AnimationDefs::kMaxFrames);
  // The text spells the limit out, so a change of kMaxFrames has to be carried over to this line.
  EXPECT_NE(log().find("animationdefs.xml: animation \"long\" has more than 10000 frames; the rest are left out"),
            std::string::npos);
}

TEST_F(AnimationDefsXml, OneBootStepPerTwoHundredDefinitions) {
  std::string text;
  // Odd numbers give elements without a name, which are skipped, so 225 of the 450 become
  // definitions.
  for (int i = 0; i < 450; ++i)
    text += i % 2 ? "<animationdef/>" : "<animationdef name=\"d" + std::to_string(i) + "\"/>";
  int before = Manager::getBootStepCount();
  auto defs = parse(text);
  // The steps count elements read, not definitions kept: 450 holds two full two hundreds, while
  // 225 would give a single step.
  EXPECT_EQ(Manager::getBootStepCount() - before, 2);
  EXPECT_EQ(defs->size(), 225u);
}

// Everything a definition holds, as text.
std::string describe(const AnimationDefs &defs, const std::string &name) {
  // A name that is not there gives a line of its own, so two registries also compare as equal when
  // both lack it.
  const AnimationDef *d = defs.find(name);
  if (!d)
    return name + ": none\n";
  std::ostringstream out;
  out << name << ": " << d->getTime() << " " << d->isLooping() << " " << d->getPriority() << " " << d->getCenterX()
      << " " << d->getCenterY() << " " << d->getExtentX1() << " " << d->getExtentX2() << " " << d->getExtentY1()
      << " " << d->getExtentY2() << "\n";
  for (int i = 0; i < d->getFrameCount(); ++i) {
    const AnimationFrame *f = d->getFrame(i);
    // Maps and cells are written as addresses. Two descriptions therefore match only if both
    // readings found the very same objects, which holds as long as the image maps are not loaded
    // again in between.
    out << "  " << f->map << " " << f->cellRef << " " << f->cell << " " << f->fraction << " " << f->weight << " "
        << f->flipX << f->flipY << " " << f->offsetX << " " << f->offsetY << " " << f->angle << " " << f->scale << " "
        << f->opacity << " " << f->interpolate << f->smoothIn << f->smoothOut << " " << f->priority << "\n";
  }
  return out.str();
}

// The game's file is read without a TinyXML tree; what it reads, and what
// it logs, is what the tree gives. A file the quick reader leaves alone
// (a comment) still reads through the full parser.
TEST_F(AnimationDefsXml, TheFileReadsAsTheParsedDocument) {
  // Along with ordinary values this holds what two readers could easily take differently: numbers
  // with a blank, a plus sign, an exponent or a hex prefix, entities in names, and a frame nested
  // in a note.
  const std::string defs = R"(
    <animationdef name="walk" imagemap="walk" looping="true" priority="2" centerx="0.25" centery="1"
                  extentx1="-3" extentx2="4" extenty1="-5" extenty2="6" time="0.8">
      <frame cell="1" time="3" flipx="true" offsetx="1.5" offsety="-2.125" angle="10" scale="2" opacity="0.5"
             interpolate="true" smoothin="true" smoothout="false" priority="9"/>
      <note cell="3"><frame cell="2"/></note>
      <frame cellname="other_0" cell="2" imagemap="walk" time="0.333333"/>
      <frame cell="9" imagemap="nomap" scale="1e3" angle="oops" time="-1"/>
      <frame cell=" 2" offsetx="+.5" offsety="0x10" time="2.5e-1"/>
    </animationdef>
    <animationdef name="a&amp;b" time="0"><frame cellname="walk_&lt;"/><frame cell="1"/></animationdef>
    <animationdef name="empty"/>)";
  // The last name is defined nowhere, so that the answer for an unknown name is compared as well.
  const std::vector<std::string> names = {"walk", "a&b", "empty", "none"};
  // The same definitions go through twice: without a comment for the quick reader, and with one to
  // force the full parser.
  for (const std::string &comment : {std::string(), std::string("<!-- full parser -->")}) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"),
                                       "<animationdefs>" + comment + defs + "</animationdefs>"));
    // Cleared before each of the two readings, so that each log holds the lines of one reading
    // alone.
    logged.lines.clear();
    AnimationDefs fromFile(dir.path() + "/");
    const std::string fileLog = log();
    logged.lines.clear();
    auto fromDocument = parse(defs);
    // Bad numbers, unknown names and times have to be reported in the same words and the same
    // order by both ways of reading.
    EXPECT_EQ(fileLog, log()) << comment;
    EXPECT_EQ(fromFile.size(), 3u) << comment;
    for (const std::string &name : names)
      EXPECT_EQ(describe(fromFile, name), describe(*fromDocument, name)) << comment;
  }
}

TEST_F(AnimationDefsXml, TheRegistryReadsTheAssetsFolderOnce) {
  ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"),
                                     "<animationdefs><animationdef name=\"x\"><frame cellname=\"walk_3\"/>"
                                     "</animationdef></animationdefs>"));
  AnimationDefs *defs = AnimationDefs::createInstance(dir.path() + "/");
  // Creating the registry returns the same object that the static lookups use from then on.
  EXPECT_EQ(AnimationDefs::getInstance(), defs);
  AnimationDef *x = AnimationDefs::getAnimationDef("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->getFrame(0)->cell, 3);
  EXPECT_EQ(AnimationDefs::getAnimationDef("y"), nullptr);
  // Dropped here so that the registries below, made directly and not installed, stand by
  // themselves.
  AnimationDefs::destroy();

  // A missing or broken file leaves the registry empty.
  EXPECT_EQ(AnimationDefs(dir.path() + "/missing/").size(), 0u);
  // The text breaks off inside a tag: the file exists but is not well-formed XML.
  ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"), "<animationdefs><animationdef name="));
  EXPECT_EQ(AnimationDefs(dir.path() + "/").size(), 0u);
}

// Every line a definition logs, in order: numbers that do not read where
// their attribute is read, an unknown map where it is first looked up, the
// counts once the frames are done.
TEST_F(AnimationDefsXml, LogLinesComeInReadingOrder) {
  // The definitions are thrown away at once; what counts is the log they leave behind.
  parse(R"(
    <animationdef name="m" priority="x" time="0">
      <frame cell="y" angle="bad" imagemap="gone"/>
      <frame offsetx="q" imagemap="gone2"/>
      <frame cellname="nosuch" time="-1" scale="z"/>
      <frame cellname="walk_1"/>
    </animationdef>
    <animationdef name="n" imagemap="alsogone" centerx="c"><frame cell="7"/></animationdef>
    <animationdef name="o" imagemap="walk"><frame cell="4"/><frame cell="-1" opacity="w"/></animationdef>)");
  // Builds the line for a number that does not read. Such lines come from the XML reading, without
  // the file name that the definition's own lines begin with.
  const auto number = [](const char *element, const char *attribute, const char *text) {
    return std::string("XML element <") + element + ">: attribute \"" + attribute + "\" is not a usable number: \"" +
           text + "\"\n";
  };
  const std::string m = "animationdefs.xml: animation \"m\" ";
  // The whole log is compared, so a surplus line fails too. In "m", "gone2" brings no second map
  // line. The frame with the unknown cell name is dropped, yet its bad scale and its negative time
  // are still reported. "n" has its map looked up before its centre is read, and its cell 7 brings
  // no line, as there is no map to lack it.
  EXPECT_EQ(log(), number("animationdef", "priority", "x") + m +
                       "has a total time that is not above 0; it takes 1 s\n" + number("frame", "cell", "y") +
                       number("frame", "angle", "bad") + m +
                       "names the unknown image map \"gone\"; its frames draw nothing\n" +
                       number("frame", "offsetx", "q") + number("frame", "scale", "z") + m +
                       "left out 1 frame(s) naming unknown cells\n" + m +
                       "has 1 frame(s) with a negative time; each takes 1\n"
                       "animationdefs.xml: animation \"n\" names the unknown image map \"alsogone\"; its frames "
                       "draw nothing\n" +
                       number("animationdef", "centerx", "c") + number("frame", "opacity", "w") +
                       "animationdefs.xml: animation \"o\" has 2 frame(s) whose cell its image map lacks; they "
                       "draw nothing\n");
}

// What reading a folder's animationdefs.xml gave: the definitions the
// cases below use, as text, what was logged and the boot steps taken.
struct FolderReading {
  size_t size = 0;
  std::string defs, log;
  int bootSteps = 0;
};

// The failure messages print the number of the path: 0 for direct, 1 for ahead, 2 for failed
// ahead.
enum class ReadPath { kDirect, kAhead, kFailedAhead };

// The file is read on the main thread, read ahead on the worker pool, or
// read ahead by a job that failed; each reads what the direct read reads and
// logs the same lines in the same order.
class AnimationDefsAhead : public AnimationDefsXml {
protected:
  void TearDown() override {
    // A read ahead that no registry took is still there when the test ends, so it is dropped here,
    // before the fixture's own tear-down, which an override has to call itself.
    AnimationDefs::dropReadAhead();
    PlainXmlPrefetch::dropUnclaimed();
    KWorkerPool::setWorkerCount(-1);
    AnimationDefsXml::TearDown();
  }
  // Reads the fixture's file once along the given path and returns what can be seen of it. The
  // results of two calls can be compared directly, since both use the image maps loaded in
  // SetUp().
  FolderReading readFolder(ReadPath path, int workers) {
    KWorkerPool::setWorkerCount(workers);
    // Has to be the same path that the registry forms from the folder below, as a read ahead is
    // matched by its path.
    const std::string file = dir.file("animationdefs.xml");
    if (path == ReadPath::kAhead) {
      AnimationDefs::readAhead(file);
    } else if (path == ReadPath::kFailedAhead) {
      // The second argument stands in for the reading job and throws as if memory had run out. The
      // registry then has to come to the same result without a draft.
      AnimationDefs::readAhead(file, []() -> std::unique_ptr<AnimationDefsDraft> { throw std::bad_alloc(); });
    }
    // Cleared after the read ahead was started. Without workers the job is done by now, so a line
    // it had logged itself would be lost here and the comparison would fail: the lines have to
    // come while the registry is built.
    logged.lines.clear();
    // The same goes for the boot steps: those counted are the ones taken while the registry is
    // built.
    const int before = Manager::getBootStepCount();
    FolderReading reading;
    {
      AnimationDefs defs(dir.path() + "/");
      reading.bootSteps = Manager::getBootStepCount() - before;
      reading.size = defs.size();
      // Covers the names the cases use, with the empty one among them, as a definition may be
      // named "". A name a case lacks adds its "none" line.
      for (const char *name : {"a", "b", "c", "a&b", ""})
        reading.defs += describe(defs, name);
    }
    reading.log = log();
    return reading;
  }
};

TEST_F(AnimationDefsAhead, ReadsAndLogsAsTheDirectReadWhateverTheFile) {
  auto repeat = [](int count, const std::string &text) {
    std::string out;
    for (int i = 0; i < count; ++i)
      out += text;
    return out;
  };
  std::string manyDefinitions;
  // Every third element, from number 0 on, has no name, which leaves 300 of 450. The bad priority
  // gives each named one a log line, so the order of many lines is compared too.
  for (int i = 0; i < 450; ++i)
    manyDefinitions += i % 3 ? "<animationdef name=\"d" + std::to_string(i) + "\" priority=\"p\"/>" : "<animationdef/>";
  // Each case names the number of definitions it should give. With repeated names that is 3 of 5
  // elements: the second "a" replaces the first, the one without a name is skipped and the empty
  // name counts as a name. The case with another root gives 1, so the root's name does not matter.
  const struct {
    const char *what;
    std::string text; // none: no file
    size_t size;
  } cases[] = {
      {"cells shared between definitions",
       "<animationdefs><animationdef name=\"a\" time=\"0.8\" looping=\"true\" centerx=\"0.25\" priority=\"3\""
       " extentx1=\"-3\" extenty2=\"6\">"
       "<frame cellname=\"walk_0\" time=\"2\" flipx=\"true\" interpolate=\"true\" smoothin=\"true\"/>"
       "<frame cellname=\"walk_1\" offsetx=\"1.5\" offsety=\"-2\" angle=\"10\" scale=\"2\" opacity=\"0.5\"/>"
       "<frame cellname=\"walk_0\" priority=\"7\" smoothout=\"true\"/></animationdef>"
       "<animationdef name=\"b\" imagemap=\"walk\"><frame cell=\"2\"/><frame cellname=\"walk_1\"/>"
       "<frame cell=\"0\" imagemap=\"other\" flipy=\"true\"/><note cell=\"1\"/></animationdef></animationdefs>",
       2},
      {"numbers that do not read among unknown maps and cells",
       "<animationdefs><animationdef name=\"a\" priority=\"x\" time=\"0\">"
       "<frame cell=\"y\" angle=\"bad\" imagemap=\"gone\"/><frame offsetx=\"q\" imagemap=\"gone2\"/>"
       "<frame cellname=\"nosuch\" time=\"-1\" scale=\"z\" cell=\"w\"/><frame cellname=\"walk_1\"/></animationdef>"
       "<animationdef name=\"b\" imagemap=\"alsogone\" centerx=\"c\"><frame cell=\"7\"/></animationdef>"
       "<animationdef name=\"c\" imagemap=\"walk\"><frame cell=\"4\"/><frame cell=\"-1\" opacity=\"w\"/>"
       "<frame cellname=\"other_0\" imagemap=\"nomap\"/></animationdef></animationdefs>",
       3},
      {"names repeated, missing and empty",
       "<animationdefs><animationdef name=\"a\" time=\"3\" priority=\"bad\"><frame cellname=\"nosuch\"/>"
       "</animationdef><animationdef angle=\"x\"><frame cell=\"q\"/></animationdef>"
       "<animationdef name=\"\"><frame cellname=\"walk_2\"/></animationdef>"
       "<animationdef name=\"a\" time=\"5\" imagemap=\"walk\"><frame cell=\"1\"/><frame cell=\"9\"/>"
       "</animationdef><animationdef name=\"b\"/></animationdefs>",
       3},
      {"times that leave no usable share once unknown cells are left out",
       "<animationdefs><animationdef name=\"a\"><frame cellname=\"nosuch\" time=\"5\"/>"
       "<frame cellname=\"walk_1\" time=\"0\"/><frame cellname=\"walk_2\" time=\"0\"/></animationdef>"
       "<animationdef name=\"b\"><frame cellname=\"gone\" time=\"3\"/><frame cellname=\"walk_1\"/>"
       "<frame time=\"1e308\"/><frame time=\"1e308\"/></animationdef>"
       "<animationdef name=\"c\"><frame cellname=\"gone\" time=\"3\"/><frame cellname=\"walk_1\"/>"
       "<frame cellname=\"walk_3\" time=\"3\"/></animationdef></animationdefs>",
       3},
      {"a frame list cut off after unknown cells",
       "<animationdefs><animationdef name=\"a\" imagemap=\"walk\">" +
           repeat(3, "<frame cellname=\"nosuch\" angle=\"x\" time=\"-1\"/>") +
           repeat(AnimationDefs::kMaxFrames - 1, "<frame cellname=\"walk_1\"/>") +
           "<frame cell=\"8\" scale=\"s\"/><frame cellname=\"gone\" scale=\"y\"/>"
           "<frame time=\"-1\" opacity=\"z\" imagemap=\"nomap\"/></animationdef>"
           "<animationdef name=\"b\" priority=\"p\"><frame cell=\"1\" imagemap=\"nomap\"/></animationdef>"
           "</animationdefs>",
       2},
      {"a boot step per two hundred definitions", "<animationdefs>" + manyDefinitions + "</animationdefs>", 300},
      {"entities and a comment for the full parser",
       "<animationdefs><!-- note --><animationdef name=\"a&amp;b\" time=\"-1\">"
       "<frame cellname=\"walk_&lt;\"/><frame cell=\"1\" imagemap=\"walk\" angle=\"&#65;\"/></animationdef>"
       "</animationdefs>",
       1},
      {"entities for the quick reader",
       "<animationdefs><animationdef name=\"a&amp;b\"><frame cellname=\"walk_&lt;\" offsetx=\"&quot;\"/>"
       "</animationdef></animationdefs>",
       1},
      {"another root element", "<other><animationdef name=\"c\"><frame cellname=\"walk_3\"/></animationdef></other>",
       1},
      {"no definitions", "<animationdefs/>", 0},
      {"not well-formed", "<animationdefs><animationdef name=\"a\"><frame cellname=", 0},
      {"empty", "", 0},
      {"missing", "", 0},
  };
  for (const auto &c : cases) {
    // Removes the file of the case before, without which the last case would find the one the
    // "empty" case wrote.
    std::remove(dir.file("animationdefs.xml").c_str());
    if (std::string(c.what) != "missing") {
      ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"), c.text));
    }
    // The direct read is the measure for the others. Its own count is checked against the table
    // first, so that all paths being wrong in the same way does not pass unseen.
    const FolderReading direct = readFolder(ReadPath::kDirect, 0);
    EXPECT_EQ(direct.size, c.size) << c.what;
    // With 0 workers the read ahead is done before the registry asks for it; with 1 or 3 it may
    // still be waiting or running at that moment. The result may not depend on which it is.
    const std::pair<ReadPath, int> others[] = {{ReadPath::kAhead, 0},
                                               {ReadPath::kAhead, 1},
                                               {ReadPath::kAhead, 3},
                                               {ReadPath::kFailedAhead, 3}};
    for (const auto &other : others) {
      const FolderReading reading = readFolder(other.first, other.second);
      const std::string what = std::string(c.what) + ", path " + std::to_string(static_cast<int>(other.first)) +
                               ", " + std::to_string(other.second) + " worker(s)";
      EXPECT_EQ(reading.size, direct.size) << what;
      EXPECT_EQ(reading.defs, direct.defs) << what;
      // As text this covers the order of the lines too, which is where work spread over several
      // workers would show first.
      EXPECT_EQ(reading.log, direct.log) << what;
      EXPECT_EQ(reading.bootSteps, direct.bootSteps) << what;
    }
  }
}

// The read ahead of one file is not taken by a registry reading another,
// and one that was taken is not taken again.
TEST_F(AnimationDefsAhead, AReadAheadServesOnlyItsOwnPathOnce) {
  testsupport::TempDir other;
  ASSERT_TRUE(testsupport::writeFile(other.file("animationdefs.xml"),
                                     "<animationdefs><animationdef name=\"b\"/></animationdefs>"));
  ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"),
                                     "<animationdefs><animationdef name=\"a\"/></animationdefs>"));
  // Without workers the read ahead is done before the file changes below.
  KWorkerPool::setWorkerCount(0);
  // The counter may stand at any number by now, so the checks below look at how far it moves from
  // here.
  const size_t taken = AnimationDefs::readAheadsTaken();
  AnimationDefs::readAhead(other.file("animationdefs.xml"));
  // A read ahead of the other folder is waiting, but this registry reads its own file and leaves
  // the waiting one in place.
  EXPECT_NE(AnimationDefs(dir.path() + "/").find("a"), nullptr);
  EXPECT_EQ(AnimationDefs::readAheadsTaken(), taken);
  // The file changes after its read ahead: the registry has what was read.
  ASSERT_TRUE(testsupport::writeFile(other.file("animationdefs.xml"), "<animationdefs/>"));
  AnimationDefs first(other.path() + "/");
  // The file no longer holds "b", so it can only have come from the read ahead.
  EXPECT_NE(first.find("b"), nullptr);
  // The second registry for the same path finds the read ahead used up and reads the file as it is
  // now, without definitions.
  EXPECT_EQ(AnimationDefs(other.path() + "/").size(), 0u);
  EXPECT_EQ(AnimationDefs::readAheadsTaken(), taken + 1);
}

} // namespace

// --- what a sprite reports ------------------------------------------------

namespace {

class SpriteQueries : public AnimationDefsXml {
protected:
  void SetUp() override {
    // The image maps have to be loaded before the definitions are created below, which name their
    // cells. The inherited TearDown() then takes both down.
    AnimationDefsXml::SetUp();
    ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"), R"(<animationdefs>
      <animationdef name="a" priority="5" time="1">
        <frame cellname="walk_0" flipx="true" priority="8"/>
        <frame cellname="walk_2"/>
        <frame cellname="other_0" flipy="true"/>
      </animationdef>
    </animationdefs>)"));
    AnimationDefs::createInstance(dir.path() + "/");
    def = AnimationDefs::getAnimationDef("a");
    // A fatal failure in SetUp() keeps the test's body from running, so the tests may use the
    // definition without checking it again.
    ASSERT_NE(def, nullptr);
  }
  AnimationDef *def = nullptr;
  NormalStep step;
};

TEST_F(SpriteQueries, ANewSpriteShowsNothing) {
  Sprite sprite;
  EXPECT_EQ(sprite.getWidth(), 0);
  EXPECT_EQ(sprite.getHeight(), 0);
  EXPECT_EQ(sprite.getFrameWidth(), 0);
  EXPECT_EQ(sprite.getPriority(), 0);
  EXPECT_EQ(sprite.getImageMapName(), "");
  EXPECT_EQ(sprite.getImageName().getKind(), GraphicSource::kNothing);
  EXPECT_EQ(sprite.getPosition().x, 0.0);
  Colour colour = sprite.getColour();
  // The colour of a new sprite is opaque white. The comparison is exact, which suits values that
  // are stored and not computed.
  EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({1, 1, 1, 1}));
  // With neither a map nor an animation these two calls have nothing to work on and must simply
  // return.
  sprite.markImagesNeeded();
  sprite.advanceAnimation();
}

TEST_F(SpriteQueries, ACellSprite) {
  Sprite sprite;
  sprite.setImageMap(map("walk"));
  sprite.setCell(2);
  sprite.setFlip(true, false);
  // The size is worked out from the cell's corners: walk_2 goes from x 30 to 40 and from y 0 to
  // 25.
  EXPECT_EQ(sprite.getWidth(), 10);
  EXPECT_EQ(sprite.getHeight(), 25);
  EXPECT_EQ(sprite.getFrameHeight(), 25);
  EXPECT_EQ(sprite.getImageMapName(), "walk");
  GraphicSource source = sprite.getImageName();
  EXPECT_EQ(source.getKind(), GraphicSource::kCell);
  EXPECT_EQ(source.getCellName(), "walk_2");
  ImageMap *shown;
  int cell;
  bool flipX, flipY;
  sprite.getFrameInfo(shown, cell, flipX, flipY);
  EXPECT_EQ(shown, map("walk"));
  EXPECT_EQ(cell, 2);
  EXPECT_TRUE(flipX);
  EXPECT_FALSE(flipY);

  // The sprite still counts as one that shows a cell, so the kind of its source stays while the
  // name is empty; a caller has to check the name too.
  sprite.setCell(9); // no such cell: unnamed, no size
  EXPECT_EQ(sprite.getImageName().getKind(), GraphicSource::kCell);
  EXPECT_EQ(sprite.getImageName().getCellName(), "");
  EXPECT_EQ(sprite.getWidth(), 0);

  ImageMaps::getInstance()->setAllNeeded(false);
  sprite.markImagesNeeded();
  EXPECT_TRUE(map("walk")->isNeeded());
  EXPECT_FALSE(map("other")->isNeeded());
}

TEST_F(SpriteQueries, AnAnimatedSprite) {
  Sprite sprite;
  // Both flips are on from the start, so a frame that flips an axis as well turns that axis back.
  sprite.setFlip(true, true);
  sprite.setAnimation(def, 1.0, nullptr);
  // Sizes are the largest over the frames; the frame size is the shown one.
  EXPECT_EQ(sprite.getWidth(), 64);
  EXPECT_EQ(sprite.getHeight(), 25);
  EXPECT_EQ(sprite.getFrameWidth(), 10);
  // The first frame's own 8 stands above the definition's 5.
  EXPECT_EQ(sprite.getPriority(), 8);
  EXPECT_EQ(sprite.getDrawPriority(), 8);
  EXPECT_EQ(sprite.getImageMapName(), "walk");
  GraphicSource source = sprite.getImageName();
  EXPECT_EQ(source.getKind(), GraphicSource::kAnimation);
  EXPECT_EQ(source.getAnimationName(), "a");

  ImageMap *shown;
  int cell;
  bool flipX, flipY;
  sprite.getFrameInfo(shown, cell, flipX, flipY);
  EXPECT_EQ(shown, map("walk"));
  // Sprite and frame flips combine as exclusive or. The first frame flips x alone: on and on gives
  // off for x, on and off gives on for y.
  EXPECT_EQ(cell, 0);
  EXPECT_FALSE(flipX) << "the frame's flip toggles the sprite's";
  EXPECT_TRUE(flipY);
  // The three frames last a third of a second each, so the third begins at about 0.667 s, between
  // ticks 41 and 42.
  for (int i = 0; i < 42; ++i) // 0.672 s: the third frame
    sprite.advanceAnimation();
  sprite.getFrameInfo(shown, cell, flipX, flipY);
  EXPECT_EQ(shown, map("other"));
  // The third frame flips y instead, so the two answers change places.
  EXPECT_TRUE(flipX);
  EXPECT_FALSE(flipY);
  // This frame has no priority of its own, so the definition's 5 shows.
  EXPECT_EQ(sprite.getPriority(), 5);
  EXPECT_EQ(sprite.getFrameWidth(), 64);

  ImageMaps::getInstance()->setAllNeeded(false);
  sprite.markImagesNeeded();
  EXPECT_TRUE(map("walk")->isNeeded());
  EXPECT_TRUE(map("other")->isNeeded());

  // With a map of its own the sprite names its cell, whatever it plays.
  sprite.setImageMap(map("other"));
  sprite.setCell(0);
  EXPECT_EQ(sprite.getImageName().getCellName(), "other_0");
  EXPECT_EQ(sprite.getImageMapName(), "other");
  // The sprite's cell is 64 wide too, so the width cannot tell the two apart; the height after
  // clearing does.
  EXPECT_EQ(sprite.getWidth(), 64) << "still the animation's";

  sprite.clearAnimation();
  EXPECT_EQ(sprite.getAnimation(), nullptr);
  EXPECT_EQ(sprite.getWidth(), 64);
  // 8 is the height of the cell; the animation gave 25. Once the animation is gone, the sprite's
  // own map and cell decide the size.
  EXPECT_EQ(sprite.getHeight(), 8);
}

TEST_F(SpriteQueries, ACopyAnimatesOnItsOwn) {
  auto source = std::make_unique<Sprite>();
  source->setAnimation(def, 1.0, nullptr);
  source->setPosition(Point(3, 4));
  source->angle = 30;
  source->setColour(0.5f, 0.25f, 1, 0.75f);
  Sprite copy(*source);
  // The copy has an animation object of its own, at the same point of the same definition.
  EXPECT_NE(copy.getAnimation(), source->getAnimation());
  for (int i = 0; i < 21; ++i) {
    source->advanceAnimation();
    // Two advances against the source's one: the copy plays at double pace, which a shared
    // animation could not do.
    copy.advanceAnimation();
    copy.advanceAnimation();
  }
  // 0.336 s against 0.672 s.
  EXPECT_EQ(source->getAnimation()->getFrameIndex(), 1);
  EXPECT_EQ(copy.getAnimation()->getFrameIndex(), 2);
  EXPECT_DOUBLE_EQ(copy.getPosition().y, 4);
  EXPECT_DOUBLE_EQ(copy.angle, 30);
  EXPECT_FLOAT_EQ(copy.getColour().g, 0.25f);

  Sprite assigned;
  assigned = copy;
  // The source is deleted and the copy cleared, so an animation borrowed from either would be gone
  // by now. The assigned sprite has to own the one it advances below, at 0.688 s and still in the
  // third frame.
  source.reset();
  copy.clearAnimation();
  ASSERT_NE(assigned.getAnimation(), nullptr);
  assigned.advanceAnimation();
  EXPECT_EQ(assigned.getAnimation()->getFrameIndex(), 2);
}

TEST_F(SpriteQueries, ALockedColourChangesOnlyItsAlpha) {
  Sprite sprite;
  sprite.setImageMap(map("walk"));
  sprite.setColour(0.2f, 0.4f, 0.6f, 1);
  sprite.setColourLocked(true);
  // The lock holds red, green and blue back while the alpha goes through, so a locked sprite can
  // still be faded.
  sprite.setColour(1, 0, 0, 0.5f);
  Colour colour = sprite.getColour();
  EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({0.2f, 0.4f, 0.6f, 0.5f}));

  // A tinted draw of a locked sprite leaves its colour and lock as they were.
  ViewTransform view;
  // Here even the alpha of the tint leaves no trace: it stays at the 0.5 set before, not 0.3.
  sprite.drawTinted(view, Colour(0, 0, 0, 0.3f));
  colour = sprite.getColour();
  EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_TRUE(sprite.isColourLocked());

  // An unlocked one keeps the tint.
  sprite.setColourLocked(false);
  // Without the lock the tint replaces the stored colour, alpha included, so the sprite's earlier
  // colour is lost after the draw.
  sprite.drawTinted(view, Colour(0, 1, 0, 0.3f));
  colour = sprite.getColour();
  EXPECT_EQ(std::vector<float>({colour.r, colour.g, colour.b, colour.a}), std::vector<float>({0, 1, 0, 0.3f}));
}

} // namespace
