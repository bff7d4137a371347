// Transitions: the eleven types with their end states, slides and fades,
// chaining through the Manager, deletion while pending; tooltip placement.
#include <cmath>
#include <limits>

#include "tests/gui/WindowTestFixture.h"

using namespace windowtest;
using HGUI::Transition;
using HGUI::Window;

namespace {

class TransitionTest : public WindowTreeTest {
protected:
  // A 200 x 50 window at (100, 100), aligned left and top.
  void SetUp() override {
    WindowTreeTest::SetUp();
    win = std::make_unique<RecordingWindow>("win", 100, 100, 200, 50);
    root->addChild(win.get());
    tick();
    callLog().clear();
  }
  void TearDown() override {
    win.reset();
    WindowTreeTest::TearDown();
  }

  static Transition *make(int type, int secondary = 0, double angle = 0.0, double duration = 0.2) {
    auto *t = new Transition();
    t->setType(type);
    t->setSecondaryType(secondary);
    t->setAngle(angle);
    t->setDuration(duration);
    return t;
  }

  // Ticks until the window's transition reports finished; returns how many
  // ticks that took (0 when it never did).
  int runToFinish(Window &w, int ms = 20) {
    for (int i = 1; i <= 200; ++i) {
      tick(ms);
      if (!w.getTransition() || w.getTransition()->isFinished())
        return i;
    }
    return 0;
  }

  std::unique_ptr<RecordingWindow> win;
};

struct TypeCase {
  int type, secondary;
  double angle;
  bool visibleAtEnd;
  int lastX, lastY;      // position in the tick the transition finished
  double lastAlpha;      // effective alpha then
};

const TypeCase kTypes[] = {
    {0, 0, 0, true, 100, 100, 1.0},   {1, 0, 0, true, 100, 100, 1.0},
    {2, 0, 0, false, 100, 100, 1.0},  {3, 0, 0, true, 100, 100, 1.0},
    {4, 0, 0, false, 100, 100, 1.0},  {5, 0, 0, false, 100, 100, 1.0},
    {6, 0, 0, true, 100, 100, 1.0},
    // Out to the right: 700 pixels to the root's right edge.
    {7, 0, 0, false, 800, 100, 1.0},
    // Out upwards: until its bottom passes the root's top.
    {7, 0, 90, false, 100, -50, 1.0},
    {8, 0, 90, true, 100, 100, 1.0},  {8, 0, 180, true, 100, 100, 1.0},
    {9, 0, 0, true, 100, 100, 1.0},   {10, 0, 0, false, 100, 100, 0.0},
    // Type 2 suppresses the fade of the other field.
    {2, 10, 0, false, 100, 100, 1.0}, {4, 10, 0, false, 100, 100, 0.0},
    {0, 7, 0, true, 800, 100, 1.0},
};

TEST_F(TransitionTest, TypesEndStatesAndPositions) {
  for (const TypeCase &c : kTypes) {
    SCOPED_TRACE("type " + std::to_string(c.type) + "/" + std::to_string(c.secondary) +
                 " angle " + std::to_string(c.angle));
    win->setVisible(c.type == 8 || c.type == 9 ? false : true);
    tick();
    callLog().clear();
    win->setTransition(make(c.type, c.secondary, c.angle));
    EXPECT_TRUE(win->isVisible());  // attaching shows the window
    ASSERT_GT(runToFinish(*win), 0);
    EXPECT_EQ(c.lastX, win->getX());
    EXPECT_EQ(c.lastY, win->getY());
    EXPECT_NEAR(c.lastAlpha, win->getEffectiveAlpha(), 1e-9);
    EXPECT_TRUE(win->isInputBlocked());
    tick();
    EXPECT_EQ(nullptr, win->getTransition());
    EXPECT_EQ(c.visibleAtEnd, win->isVisible());
    EXPECT_EQ(std::string("win:finished ") + (c.visibleAtEnd ? "shown" : "hidden"),
              callLog().back());
    // The layout puts it back in its place.
    win->setVisible(true);
    tick();
    EXPECT_EQ(100, win->getX());
    EXPECT_EQ(100, win->getY());
  }
}

TEST_F(TransitionTest, SlidesEaseAndStartOffTheRoot) {
  // In from above: it starts 150 pixels higher, its bottom at the root's top,
  // and decelerates.
  win->setTransition(make(8, 0, 90, 1.0));
  EXPECT_EQ(-2000, win->getY());
  tick();
  double p = 0.02;
  EXPECT_EQ(roundToInt(100 - 150 * (1 - std::sqrt(p))), win->getY());
  std::vector<int> ys{win->getY()};
  for (int i = 0; i < 10; ++i) {
    tick();
    ys.push_back(win->getY());
  }
  // Decelerating: the steps shrink.
  EXPECT_GT(ys[1] - ys[0], ys[10] - ys[9]);

  // Out to the left from x = 100: 300 pixels, accelerating (the first step
  // is the smallest).
  runToFinish(*win);
  tick();
  win->setTransition(make(7, 0, 180, 1.0));
  tick();
  int x1 = win->getX();
  tick();
  int x2 = win->getX();
  EXPECT_LE(100 - x1, x1 - x2 + 1);
  runToFinish(*win);
  EXPECT_EQ(-200, win->getX());
}

TEST_F(TransitionTest, EasingAndSlideSpeed) {
  Transition t;
  t.setType(8);
  const struct {
    int easing;
    double p, expected;
  } cases[] = {{0, 0.25, 0.5}, {1, 0.25, 0.25}, {2, 0.25, 0.5}, {3, 0.5, 0.25},
               {9, 0.5, 0.0},  {1, 1.5, 1.0},   {1, -1.0, 0.0}};
  for (auto c : cases) {
    t.setEasing(c.easing);
    EXPECT_DOUBLE_EQ(c.expected, t.ease(c.p)) << c.easing << " " << c.p;
  }
  t.setType(7);
  t.setEasing(0);
  EXPECT_DOUBLE_EQ(0.0625, t.ease(0.25));

  // Diagonal out to the bottom right from (100, 100) of a 200 x 50 window:
  // the right edge (700 away) at 45 degrees down is reached after
  // 700 / cos 45, the bottom (500 away) after 500 / sin 45: the bottom first.
  Transition *diag = make(7, 0, -45, 2.0);
  win->setTransition(diag);
  tick();
  EXPECT_NEAR(500 / std::sin(45 * kDegreesToRadians) / 2.0, diag->getSlideSpeed(), 1e-6);
}

TEST_F(TransitionTest, FadeFollowsTheFrameTime) {
  win->setAlpha(0.8);
  win->setTransition(make(9, 0, 0, 0.5));
  EXPECT_EQ(0.0, win->getEffectiveAlpha());  // the first frame is transparent
  ticks(10, 25);
  EXPECT_NEAR(0.4, win->getEffectiveAlpha(), 1e-9);
  runToFinish(*win, 25);
  tick();
  EXPECT_TRUE(win->isVisible());
  EXPECT_NEAR(0.8, win->getEffectiveAlpha(), 1e-9);
}

TEST_F(TransitionTest, SettersAndDefaults) {
  Transition t;
  EXPECT_EQ(1, t.getType());
  EXPECT_TRUE(t.isShowing());
  for (int type = 0; type <= 11; ++type) {
    t.setType(type);
    bool hides = type == 2 || type == 4 || type == 5 || type == 7 || type == 10;
    EXPECT_EQ(hides, t.hidesWindowAtEnd()) << type;
  }
  t.setDuration(0.0);
  EXPECT_EQ(0.05, t.getDuration());
  t.setDuration(-3.0);
  EXPECT_EQ(0.05, t.getDuration());
  t.setDuration(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(0.05, t.getDuration());
  t.setDuration(0.3);
  EXPECT_EQ(0.3, t.getDuration());
}

TEST_F(TransitionTest, SlideInWithoutVerticalAlignmentStartsFromItsPlace) {
  // Placed by hand, not aligned: the layout never brings it back from out
  // of sight, so the slide starts from where it was.
  win->setAlignment(0, 9);
  win->setY(150);
  tick();
  win->setTransition(make(8, 0, 90, 0.2));
  tick();
  EXPECT_LT(win->getY(), 150);
  EXPECT_GT(win->getY(), -2000);
  runToFinish(*win);
  EXPECT_EQ(150, win->getY());
  tick();
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(150, win->getY());
}

TEST_F(TransitionTest, ChainedTransitionReachesItsWindowAtTheNextTick) {
  RecordingWindow other("other", 0, 0, 50, 50);
  root->addChild(&other);
  other.setVisible(false);
  Transition *hide = make(10, 0, 0, 0.1);
  hide->setNext(make(9, 0, 0, 0.1));
  hide->setNextTarget(&other);
  win->setTransition(hide);
  runToFinish(*win);
  EXPECT_EQ(1u, manager->getDeferredCount());
  EXPECT_EQ(nullptr, other.getTransition());
  tick();
  EXPECT_EQ(0u, manager->getDeferredCount());
  ASSERT_NE(nullptr, other.getTransition());
  EXPECT_EQ(9, other.getTransition()->getType());
  EXPECT_TRUE(other.isVisible());
  EXPECT_FALSE(win->isVisible());

  // A next target without a next transition queues nothing.
  Transition *lone = make(3, 0, 0, 0.05);
  lone->setNextTarget(&other);
  win->setTransition(lone);
  runToFinish(*win);
  EXPECT_EQ(0u, manager->getDeferredCount());
}

TEST_F(TransitionTest, ReplacedTransitionStillPassesItsChainOn) {
  RecordingWindow other("other");
  Transition *first = make(4);
  first->setNext(make(3));
  first->setNextTarget(&other);
  win->setTransition(first);
  win->setTransition(make(0));
  EXPECT_EQ(1u, manager->getDeferredCount());
  // A hook that replaces the finished transition keeps the new one.
  struct Replacer : RecordingWindow {
    using RecordingWindow::RecordingWindow;
    void onTransitionFinished(bool) override {
      auto *t = new Transition();
      t->setDuration(5.0);
      setTransition(t);
    }
  } replacer("replacer");
  root->addChild(&replacer);
  replacer.setTransition(make(0, 0, 0, 0.05));
  runToFinish(replacer);
  tick();
  ASSERT_NE(nullptr, replacer.getTransition());
  EXPECT_EQ(5.0, replacer.getTransition()->getDuration());
}

TEST_F(TransitionTest, DeletedWindowsLeaveNoPendingTransitions) {
  auto target = std::make_unique<RecordingWindow>("target");
  root->addChild(target.get());
  // Waiting in the Manager's list.
  manager->queueTransition(make(3), target.get());
  // Waiting as the chained transition of another window's transition.
  Transition *chain = make(4, 0, 0, 0.05);
  chain->setNext(make(3));
  chain->setNextTarget(target.get());
  win->setTransition(chain);
  target.reset();
  EXPECT_EQ(0u, manager->getDeferredCount());
  EXPECT_EQ(nullptr, chain->getNext());
  runToFinish(*win);
  ticks(2);
  EXPECT_EQ(0u, manager->getDeferredCount());

  // A window deleted in the middle of its own transition.
  auto sliding = std::make_unique<RecordingWindow>("sliding");
  root->addChild(sliding.get());
  sliding->setTransition(make(7, 0, 30, 1.0));
  ticks(3);
  sliding.reset();
  ticks(2);

  // A hook that deletes its own window when hidden.
  struct SelfDeleting : RecordingWindow {
    using RecordingWindow::RecordingWindow;
    void onHide() override { delete this; }
  };
  auto *doomed = new SelfDeleting("doomed");
  root->addChild(doomed);
  doomed->setTransition(make(4, 0, 0, 0.05));
  ticks(6);
  EXPECT_EQ(nullptr, root->findChild("doomed"));
}

TEST_F(TransitionTest, TooltipPlacement) {
  HGUI::Tooltip &tip = *manager->getTooltip();
  tip.show(2, 100, "Tip");
  EXPECT_TRUE(tip.isVisible());
  int w = tip.getWidth();
  int h = tip.getHeight();
  EXPECT_GE(w, 6);
  EXPECT_GE(h, 2);
  EXPECT_EQ(5, tip.getX());
  EXPECT_EQ(135, tip.getY());

  tip.show(799, 100, "Tip");
  EXPECT_EQ(800 - 5 - w, tip.getX());
  tip.show(400, 600 - 5 - 35 - h, "Tip");  // just fits below
  EXPECT_EQ(600 - 5 - h, tip.getY());
  tip.show(400, 600 - 5 - 35 - h + 1, "Tip");  // above the pointer
  EXPECT_EQ(600 - 5 - 35 - h + 1 - h - 6, tip.getY());
  tip.hide();
  EXPECT_FALSE(tip.isVisible());
}

} // namespace
