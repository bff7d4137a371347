/*
 * Drives the frame timer and the countdown timers from a clock that the tests move by hand, so
 * that the expected times are exact. A test adds milliseconds to the shared g_now and ticks the
 * frame timer, which measures the real frame time and publishes the game step in globals. The
 * countdown tests then tick the timer list, which adds the game step to the listed timers and
 * calls expired() once a duration is used up. The frame timer and the list are singletons, so the
 * fixtures destroy them around a test.
 */
#include "gui/time/EggTimer.h"
#include "gui/time/FrameTimer.h"
#include "tests/engine/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

uint32_t g_now = 0;
uint32_t fakeClock() { return g_now; }

// A fresh frame timer reading the fake clock, created at `start` ms.
class FrameClock : public ::testing::Test {
protected:
  // The old instance goes first, and both clock and start time are set before getInstance(),
  // because the new timer takes its first reference time while it is constructed.
  void SetUp() override {
    FrameTimer::destroy();
    FrameTimer::setClock(&fakeClock);
    g_now = 5000;
    timer = FrameTimer::getInstance();
  }
  void TearDown() override {
    FrameTimer::destroy();
    FrameTimer::setClock(nullptr);
  }
  void tickAfter(uint32_t ms) {
    g_now += ms;
    timer->tick();
  }
  FrameTimer *timer = nullptr;
};

TEST_F(FrameClock, FrameTimeIsClampedRawTimeIsNot) {
  struct Case {
    uint32_t ms;
    double raw, clamped;
  } cases[] = {
      {16, 0.016, 0.016}, {0, 0.0, 0.001}, {1, 0.001, 0.001},   {40, 0.04, 0.04},
      {41, 0.041, 0.04},  {2000, 2.0, 0.04}, {25, 0.025, 0.025},
  };
  // Holds the clamped value of the row before, as the rows share one timer. It starts at 0.0
  // because no tick has run yet.
  double previous = 0.0;
  for (const Case &c : cases) {
    tickAfter(c.ms);
    EXPECT_DOUBLE_EQ(timer->getRawFrameTime(), c.raw) << c.ms;
    EXPECT_DOUBLE_EQ(timer->getFrameTime(), c.clamped) << c.ms;
    EXPECT_DOUBLE_EQ(timer->getPreviousFrameTime(), previous) << c.ms;
    previous = c.clamped;
  }
}

TEST_F(FrameClock, FirstTickMeasuresFromConstructionAndCounterWrapIsHarmless) {
  tickAfter(20);
  EXPECT_DOUBLE_EQ(timer->getRawFrameTime(), 0.020);
  // This tick only moves the reference time close to the top of the 32-bit range. The next
  // difference, 0x10 - 0xFFFFFFF0 in unsigned arithmetic, is 0x20, or 32 ms.
  g_now = 0xFFFFFFF0u;
  timer->tick();
  g_now = 0x00000010u; // wrapped: 32 ms later
  timer->tick();
  EXPECT_DOUBLE_EQ(timer->getRawFrameTime(), 0.032);
  EXPECT_DOUBLE_EQ(timer->getFrameTime(), 0.032);
}

// The step is 0.016 s times the speed, whatever the clock says: at speed 2 it is 0.032 after 16, 0
// or 3000 ms. getStep() follows setSpeed() directly, the globals follow at the tick.
TEST_F(FrameClock, GameStepIgnoresRealTimeAndFollowsSpeed) {
  struct Case {
    double speed, step;
  } cases[] = {{1.0, 0.016}, {2.0, 0.032}, {0.5, 0.008}, {0.25, 0.004}, {1e-8, 1.6e-10}};
  for (const Case &c : cases) {
    timer->setSpeed(c.speed);
    EXPECT_DOUBLE_EQ(timer->getStep(), c.step) << "at once";
    for (uint32_t ms : {16u, 0u, 3000u}) {
      tickAfter(ms);
      EXPECT_DOUBLE_EQ(g_gameStep, c.step) << c.speed << " after " << ms;
      EXPECT_FLOAT_EQ(g_gameStepFloat, static_cast<float>(c.step));
      EXPECT_DOUBLE_EQ(g_inverseGameStep, 1.0 / c.step);
    }
  }
}

TEST_F(FrameClock, SpeedChangeReachesGameStepAtNextTick) {
  tickAfter(16);
  timer->setSpeed(2.0);
  EXPECT_DOUBLE_EQ(g_gameStep, 0.016);
  EXPECT_DOUBLE_EQ(timer->getStep(), 0.032);
  tickAfter(16);
  EXPECT_DOUBLE_EQ(g_gameStep, 0.032);
}

TEST_F(FrameClock, UnusableSpeedsAreRefusedWithALogLineEach) {
  // A speed other than the default 1, so that a refusal which fell back to the default would show.
  // The step to be kept is 3 x 0.016 = 0.048.
  timer->setSpeed(3.0);
  LogCapture log;
  // The finite values probe both ends of the accepted range: 1e-8 is accepted in the step test
  // above while 9.99e-9 is refused here, and 100 is accepted below while 100.000001 is refused.
  const double refused[] = {0.0,        -1.0,         1e-9,
                            9.99e-9,    std::nan(""), std::numeric_limits<double>::infinity(),
                            100.000001, 1e300,        std::numeric_limits<double>::max()};
  for (double bad : refused) {
    timer->setSpeed(bad);
    EXPECT_EQ(timer->getSpeed(), 3.0) << bad;
    tickAfter(16);
    EXPECT_DOUBLE_EQ(g_gameStep, 0.048) << bad;
  }
  ASSERT_EQ(log.lines.size(), std::size(refused));
  EXPECT_EQ(log.lines[7], "Game speed 1e+300 refused; it stays 3");
  // The fastest speed allowed still gives a finite step.
  timer->setSpeed(100.0);
  tickAfter(16);
  EXPECT_DOUBLE_EQ(g_gameStep, 1.6);
  EXPECT_EQ(log.lines.size(), std::size(refused));
  // A script asking again and again fills no log.
  for (int i = 0; i < 1000; ++i)
    timer->setSpeed(-i);
  // The refusals logged earlier count towards the same limit, and the one extra line is the
  // closing notice.
  ASSERT_EQ(log.lines.size(), FrameTimer::kMostRefusalsLogged + 1u);
  EXPECT_EQ(log.lines.back(), "Further refused game speeds are not logged");
  EXPECT_EQ(timer->getSpeed(), 100.0);
}

// --- countdown timers ----------------------------------------------------

class CountingTimer : public HGUI::EggTimer {
public:
  explicit CountingTimer(int *destroyed = nullptr) : destroyed_(destroyed) {}
  ~CountingTimer() override {
    if (destroyed_)
      ++*destroyed_;
  }
  void expired() override { ++expirations; }
  int expirations = 0;

private:
  // Belongs to the test and must outlive the timer, whose destructor writes through it; null means
  // nobody counts.
  int *destroyed_;
};

class Countdown : public FrameClock {
protected:
  void TearDown() override {
    HGUI::EggTimers::destroy();
    FrameClock::TearDown();
  }
  // One update tick: the frame timer, then the timers.
  void updateTick() {
    // The frame timer goes first, so that a speed set since the last tick is already in the game
    // step when the countdowns advance.
    tickAfter(16);
    HGUI::EggTimers::getInstance()->tick();
  }
};

// A timer expires once its elapsed time reaches the duration: at speed 1 three ticks give 0.048,
// short of 0.05, and the fourth gives 0.064. Reaching it exactly is enough, as 0.016 shows, and a
// zero duration still waits for one tick.
TEST_F(Countdown, ExpiresOnTheTickThatUsesUpTheDuration) {
  struct Case {
    double speed, duration;
    int ticks;
  } cases[] = {{1.0, 0.05, 4}, {2.0, 0.05, 2}, {0.5, 0.05, 7}, {1.0, 0.016, 1}, {1.0, 0.0, 1}};
  for (const Case &c : cases) {
    timer->setSpeed(c.speed);
    CountingTimer t;
    t.setDuration(c.duration);
    t.start();
    int tick = 0;
    while (t.expirations == 0 && tick < 100) {
      updateTick();
      ++tick;
    }
    EXPECT_EQ(tick, c.ticks) << c.speed << " " << c.duration;
    updateTick();
    EXPECT_EQ(t.expirations, 1) << "unlisted after expiring";
    EXPECT_TRUE(t.isRunning()) << "stays marked running";
    t.stop();
    EXPECT_FALSE(t.isRunning());
  }
}

TEST_F(Countdown, SetDurationRestartsAndStartKeepsElapsed) {
  CountingTimer t;
  t.setDuration(0.05);
  t.start();
  updateTick();
  updateTick();
  EXPECT_DOUBLE_EQ(t.getElapsed(), 0.032);
  // Elapsed time goes from 0.032 back to 0, so three more ticks reach 0.048 and do not expire.
  // Without the restart the second of them would.
  t.setDuration(0.05); // restart while counting
  for (int i = 0; i < 3; ++i)
    updateTick();
  EXPECT_EQ(t.expirations, 0);
  updateTick();
  EXPECT_EQ(t.expirations, 1);

  // Starting again without reset keeps the elapsed time: expires at once.
  t.start();
  updateTick();
  EXPECT_EQ(t.expirations, 2);
  t.stop();
  t.reset();
  EXPECT_EQ(t.getElapsed(), 0.0);
}

TEST_F(Countdown, StoppedTimerNoLongerCounts) {
  CountingTimer t;
  t.setDuration(0.05);
  t.start();
  updateTick();
  t.stop();
  for (int i = 0; i < 10; ++i)
    updateTick();
  EXPECT_EQ(t.expirations, 0);
  EXPECT_DOUBLE_EQ(t.getElapsed(), 0.016);
  t.stop(); // not running: nothing happens
}

// start() adds a list entry even when the timer is already listed, and both entries add a full
// step to the same elapsed time.
TEST_F(Countdown, StartedTwiceCountsTwicePerTick) {
  CountingTimer t;
  t.setDuration(0.04);
  t.start();
  t.start();
  updateTick();
  EXPECT_DOUBLE_EQ(t.getElapsed(), 0.032);
  updateTick();
  EXPECT_EQ(t.expirations, 2); // elapsed 0.048 then 0.064: both entries expire
  updateTick();
  EXPECT_EQ(t.expirations, 2);
}

TEST_F(Countdown, DeletedThroughBasePointerLeavesTheList) {
  int destroyed = 0;
  HGUI::EggTimer *t = new CountingTimer(&destroyed);
  t->setDuration(1.0);
  t->start();
  t->start();
  delete t; // runs the derived destructor and unlists both entries
  EXPECT_EQ(destroyed, 1);
  // A hundred ticks make 1.6 s, well past the 1 s duration, so an entry left behind would also
  // have come due.
  for (int i = 0; i < 100; ++i)
    updateTick(); // would touch the freed timer if it were still listed
}

// A timer whose expiry deletes another listed timer and itself must not
// break the walk over the list.
class SelfDeletingTimer : public HGUI::EggTimer {
public:
  HGUI::EggTimer *victim = nullptr;
  void expired() override {
    // The victim goes first, because its pointer is a member and cannot be read after delete this.
    delete victim;
    delete this;
  }
};

TEST_F(Countdown, ExpiryThatDeletesTimersKeepsTheWalkSafe) {
  auto *killer = new SelfDeletingTimer;
  // Shorter than one step of 0.016, so all three timers are due in the same update and the
  // deletions happen in the middle of the walk.
  killer->setDuration(0.01);
  int destroyed = 0;
  killer->victim = new CountingTimer(&destroyed);
  killer->start();
  killer->victim->setDuration(0.01);
  killer->victim->start();
  CountingTimer survivor;
  survivor.setDuration(0.01);
  survivor.start();
  updateTick();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(survivor.expirations, 1);
}

TEST_F(Countdown, TimerOutlivingTheListIsHarmless) {
  CountingTimer t;
  t.start();
  HGUI::EggTimers::destroy();
  t.stop();
  // stop() must not bring the list back into being just to take the timer off it.
  EXPECT_FALSE(HGUI::EggTimers::exists());
}

} // namespace
