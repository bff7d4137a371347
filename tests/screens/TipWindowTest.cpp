// The tip window and the speech bubble: the tip's size with and without a
// picture, its ways to close and what closing gives back to the game, its
// dimmed backdrop; the bubble's frame kept on screen and drawn from the
// group box pictures with its text.
#include "tests/screens/HudFixture.h"

#include "engine/src/generic/KEvent.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "screens/hud/TextBubble.h"
#include "screens/hud/TipWindow.h"

#include <memory>

namespace {

using graphictest::Rgba;
using hudtest::HudTest;
using hudtest::relativeMode;

const Rgba kBackground{40, 90, 40, 255};

class TipWindowTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    tip.reset(new TipWindow());
    tip->setVisible(false);
    tip->setAlwaysOnTop(true);
    game.addChild(tip.get());
    game.setFocusLock(false);
  }
  void TearDown() override {
    tip.reset();
    HudTest::TearDown();
  }
  // What the game window's activateTipWindow does.
  void activate(const std::string &picture) {
    tip->reset();
    tip->setTitle("Eat the crumbs");
    tip->setText("Steer the goo into things smaller than itself. It grows with every bite.");
    tip->setImageName(picture);
    tip->open();
    game.tipShowing = true;
    tick();
  }
  void key(int code) {
    GuiEvent event;
    event.kind = GuiEvent::KeyDown;
    event.key = code;
    tip->handleEvent(&event);
  }
  bool closing() const {
    return tip->getTransition() && tip->getTransition()->hidesWindowAtEnd();
  }
  std::unique_ptr<TipWindow> tip;
};

TEST_F(TipWindowTest, SizedByItsTextAndWidenedByAPicture) {
  EXPECT_EQ(tip->getName(), "tipwindow");
  activate("");
  const int textHeight = tip->getTextBox()->getContentHeight();
  ASSERT_GT(textHeight, 20) << "the text wraps over lines";
  EXPECT_EQ(tip->getWidth(), 360 + 40);
  // The text starts below the title, with 120 pixels under it for the button.
  const int top = tip->getTextBox()->getScreenTop() - tip->getScreenTop();
  EXPECT_GE(top, tip->getTitleBottom() + 8);
  EXPECT_EQ(tip->getHeight(), top + textHeight + 120);
  EXPECT_FALSE(tip->getPicture()->isVisible());
  EXPECT_EQ(tip->getContinueButton()->getHorizontalAlignment(), HGUI::Window::AlignCentre);
  EXPECT_EQ(tip->getTitle(), "EAT THE CRUMBS");
  EXPECT_EQ(tip->getTextBox()->getText(),
            "Steer the goo into things smaller than itself. It grows with every bite.");

  tip->setFocusLock(false);
  tip->setVisible(false);
  tick();
  activate("timer");
  EXPECT_TRUE(tip->getPicture()->isVisible());
  EXPECT_EQ(tip->getPicture()->getWidth(), 100);
  EXPECT_EQ(tip->getWidth(), 100 + 360 + 60) << "the picture's width plus 20 more";
  EXPECT_EQ(tip->getPicture()->getScreenTop() - tip->getScreenTop(), top);
  EXPECT_EQ(tip->getHeight(), std::max(top + textHeight + 120, top + 40 + 20));
  EXPECT_EQ(tip->getContinueButton()->getHorizontalAlignment(), HGUI::Window::AlignRight);
  EXPECT_EQ(tip->getImageName(), "timer");

  // A name that is no picture shows none; a level start forgets it all.
  tip->setFocusLock(false);
  tip->setVisible(false);
  tick();
  activate("nosuchpicture");
  EXPECT_FALSE(tip->getPicture()->isVisible());
  EXPECT_EQ(tip->getWidth(), 400);
  tip->reset();
  EXPECT_EQ(tip->getImageName(), "");
}

TEST_F(TipWindowTest, ReturnEscapeAndTheButtonCloseAndGiveTheGameBack) {
  struct Case {
    const char *how;
    int controlMethod;
    bool captured;
  } cases[] = {{"return", 0, true}, {"escape", 2, false}, {"button", 0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    Options::getInstance()->setControlMethod(c.controlMethod);
    relativeMode() = false;
    activate("");
    ASSERT_FALSE(closing());
    key(K_VK_SPACE);
    EXPECT_FALSE(closing()) << "other keys pass through";
    const std::string how = c.how;
    if (how == "return")
      key(K_VK_RETURN);
    else if (how == "escape")
      key(K_VK_ESCAPE);
    else
      tip->onButtonClicked(tip->getContinueButton());
    ASSERT_TRUE(closing());
    EXPECT_EQ(tip->getTransition()->getType(), 7);
    EXPECT_EQ(tip->getTransition()->getSecondaryType(), 10);
    EXPECT_FALSE(tip->isFocusLocked());
    EXPECT_TRUE(game.isFocusLocked());
    EXPECT_FALSE(game.tipShowing);
    EXPECT_EQ(relativeMode(), c.captured);
    // A second press while it slides away changes nothing.
    HGUI::Transition *out = tip->getTransition();
    key(K_VK_RETURN);
    EXPECT_EQ(tip->getTransition(), out);
    settle(*tip);
    EXPECT_FALSE(tip->isVisible());
    game.setFocusLock(false);
  }
}

// A level that ends while its tip still slides away and the next level's
// tip: the new tip shows, and its button gives the game back.
TEST_F(TipWindowTest, ATipOpenedWhileTheLastSlidesAwayClosesAgain) {
  activate("");
  tip->onButtonClicked(tip->getContinueButton());
  ASSERT_TRUE(closing());
  game.setFocusLock(false);
  activate("");
  EXPECT_FALSE(closing()) << "the last tip's slide would hide the new one";
  EXPECT_TRUE(game.tipShowing);
  tip->onButtonClicked(tip->getContinueButton());
  EXPECT_FALSE(game.tipShowing);
  settle(*tip);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(TipWindowTest, DrawnOverTheHalfDarkenedScreen) {
  activate("timer");
  settle(*tip);
  drawTree();
  graphictest::Screen shot(screen.renderer(), 800, 600, "hud_tip_window.png");
  // Half the game's alpha of black over the whole screen.
  const Rgba corner = shot.at(5, 5);
  EXPECT_NEAR(corner.r, 20, 2) << corner;
  EXPECT_NEAR(corner.g, 45, 2) << corner;
  // The dialog's frame and fill in the middle, not the darkened ground.
  const Rgba middle = shot.at(400, 300);
  EXPECT_GT(middle.r + middle.g + middle.b, 300) << middle;
}

TEST_F(HudTest, BubbleIsKeptOnScreen) {
  TextBubble bubble(&game);
  struct Case {
    const char *name;
    int x, y;
  } cases[] = {{"middle", 400, 300}, {"left edge", 3, 300},  {"right edge", 797, 300},
               {"top edge", 400, 2}, {"bottom edge", 400, 598}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TextBubble::Layout l = bubble.layout(c.x, c.y, 800, 600);
    EXPECT_GE(l.x0, 0);
    EXPECT_LE(l.x1 + l.cw2, 800);
    EXPECT_GE(l.y0, 0);
    EXPECT_LE(l.y1 + l.ch2, 600);
    if (std::string(c.name) == "left edge")
      EXPECT_EQ(l.x0, 0) << "pushed right so that the frame starts at 0";
    if (std::string(c.name) == "top edge")
      EXPECT_EQ(l.y0, 0);
    if (std::string(c.name) == "middle") {
      // Centred over the anchor, its lower edge just above it.
      EXPECT_EQ(l.x0, 400 - 25 - (l.cw1 - 4));
      EXPECT_EQ(l.x1, 400 + 25 - 1);
      EXPECT_EQ(l.y1, 300 - 4 - 4);
    }
  }
}

TEST_F(HudTest, BubbleDrawsItsFrameFillAndTextOnlyWhileShown) {
  TextBubble bubble(&game);
  bubble.setText("Hello there");
  bubble.setScreenPoint(Point(400, 300));
  screen.clear(40, 90, 40);
  bubble.draw(1.0f);
  graphictest::Screen hidden(screen.renderer(), 800, 600, "hud_bubble_hidden.png");
  EXPECT_EQ(hidden.at(400, 290), kBackground);

  bubble.setShown(true);
  bubble.setAlphaFactor(1.0f);
  bubble.draw(1.0f);
  // Near the left edge the frame is pushed onto the screen.
  bubble.setScreenPoint(Point(2, 500));
  bubble.draw(1.0f);
  graphictest::Screen shot(screen.renderer(), 800, 600, "hud_bubble.png");
  // The fill colour inside, the dark text on it, the frame around.
  int fill = 0, dark = 0;
  for (int y = 270; y < 300; ++y)
    for (int x = 340; x < 460; ++x) {
      const Rgba p = shot.at(x, y);
      fill += std::abs(p.r - 233) < 6 && std::abs(p.g - 225) < 6 && std::abs(p.b - 196) < 6;
      dark += p.r < 80 && p.g < 80 && p.b < 80;
    }
  EXPECT_GT(fill, 200) << "the fill (0.912, 0.882, 0.769)";
  EXPECT_GT(dark, 20) << "the text and the frame's outline";
  int edge = 0;
  for (int y = 450; y < 500; ++y)
    edge += !(shot.at(0, y) == kBackground);
  EXPECT_GT(edge, 5) << "the frame reaches the screen's left edge";
  EXPECT_EQ(shot.at(400, 320), kBackground) << "nothing below the anchor";
}

} // namespace
