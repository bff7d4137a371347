// The credits: the text rises from below the screen at 50 pixels per second
// of game time and, once it has passed the top, marks the credits as seen
// and hands over to the victory window; skipping hands over without the
// mark.
#include "tests/frontend/DrawnWindowTest.h"

#include <cmath>

#include "frontend/credits/CreditsWindow.h"
#include "gui/widgets/TextButton.h"

namespace {

class CreditsWindowTest : public DrawnWindowTest {
protected:
  void SetUp() override {
    DrawnWindowTest::SetUp();
    manager->addWindow(&victory);
    victory.setFocusLock(false);
    victory.setVisible(false);
    credits = new CreditsWindow();
    hidden(*credits);
  }
  void TearDown() override {
    delete credits;
    DrawnWindowTest::TearDown();
  }
  void show() {
    credits->setVisible(true);
    credits->setFocusLock(true);
    tick(16);
  }

  windowtest::RecordingWindow victory{"victorywindow", 0, 0, 400, 300};
  CreditsWindow *credits = nullptr;
};

TEST_F(CreditsWindowTest, TheTextStartsBelowTheScreenAndEndsAfterScreenPlusTextHeight) {
  EXPECT_EQ(credits->getWidth(), W);
  EXPECT_EQ(credits->getHeight(), H);
  show();
  EXPECT_GE(credits->getScrollOffset(), H - 0.8 - 1e-9) << "at most one tick of 16 ms risen";
  EXPECT_LE(credits->getScrollOffset(), H);

  // The first draw measures the 54 lines.
  clear(40, 40, 40);
  credits->draw();
  const int textHeight = credits->getText().getMeasuredHeight();
  ASSERT_GT(textHeight, 54 * 10);

  // Scroll until the text's top sits 200 pixels down, and look at it.
  int tickCount = 1;
  for (; credits->getScrollOffset() > 200; ++tickCount)
    tick(16);
  clear(40, 40, 40);
  credits->draw();
  graphictest::Screen shot(screen.renderer(), W, H, "credits.png");
  bool inkBelow = false, inkAbove = false;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const graphictest::Rgba p = shot.at(x, y);
      if (p.r > 200 && p.g > 200 && p.b > 200 && std::abs(x - W / 2) < 400)
        (y >= 195 ? inkBelow : inkAbove) = true;
    }
  EXPECT_TRUE(inkBelow) << "white text from the offset down";
  EXPECT_FALSE(inkAbove) << "nothing above the text's top";

  // (S + H) / 50 seconds at 16 ms a tick from gaining focus.
  const double seconds = (H + textHeight) / CreditsWindow::kPixelsPerSecond;
  for (; tickCount < 100000 && !credits->isFinished(); ++tickCount)
    tick(16);
  EXPECT_NEAR(tickCount * 0.016, seconds, 0.02);
  EXPECT_TRUE(Options::getInstance()->hasPlayedCredits());
  ASSERT_NE(credits->getTransition(), nullptr);
  EXPECT_EQ(credits->getTransition()->getType(), 5);
  EXPECT_TRUE(victory.isFocusLocked());
  EXPECT_FALSE(credits->isFocusLocked());

  // The scroll goes on under the fade, the hand-over happens once.
  settle(*credits);
  EXPECT_FALSE(credits->isVisible());
  EXPECT_TRUE(victory.isVisible());
}

TEST_F(CreditsWindowTest, SkipHandsOverWithoutMarkingTheCreditsSeen) {
  show();
  credits->onButtonClicked(credits->getSkipButton());
  EXPECT_TRUE(credits->isFinished());
  EXPECT_FALSE(Options::getInstance()->hasPlayedCredits());
  EXPECT_TRUE(victory.isFocusLocked());
  settle(*credits);
  EXPECT_FALSE(credits->isVisible());
  EXPECT_TRUE(victory.isVisible());

  // Shown again, it starts from below the screen.
  show();
  EXPECT_FALSE(credits->isFinished());
  EXPECT_GT(credits->getScrollOffset(), H - 1);
}

TEST_F(CreditsWindowTest, OtherSourcesDoNothing) {
  show();
  credits->onButtonClicked(&victory);
  EXPECT_FALSE(credits->isFinished());
  EXPECT_EQ(credits->getTransition(), nullptr);
}

} // namespace
