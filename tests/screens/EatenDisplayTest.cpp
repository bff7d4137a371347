// The eaten panel: names on one line or split at their first blank when
// wider than 150 pixels (measured with a real font), sliding in on a meal
// and out four seconds after the last one, chaining a new slide-in behind a
// slide-out, standing still while paused, keeping clear of an on-screen
// joystick, and drawn tinted, or not at all in split screen.
#include "tests/screens/HudFixture.h"

#include "entities/entity/ElementEntity.h"
#include "gui/data/Colour.h"
#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/Label.h"
#include "gui/window/Transition.h"
#include "screens/hud/EatenDisplay.h"

#include <functional>
#include <memory>

namespace {

using graphictest::Rgba;
using hudtest::HudTest;

class EatenDisplayTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    display.reset(new EatenDisplay(&game));
    game.addChild(display.get());
    eaten.setName("eatentestball", false);
    eaten.setDisplayName("continue");
    eaten.setColour(Colour(1.0f, 0.0f, 0.0f, 1.0f));
  }
  void TearDown() override {
    display.reset();
    HudTest::TearDown();
  }
  int width(const std::string &text) { return display->getOneLineLabel()->getFont()->getStringWidth(text); }
  // A text of exactly that width made by the generator, or empty.
  std::string ofWidth(int pixels, const std::function<std::string(int, int)> &make) {
    for (const char *end : {"", "r", "t", "f", "j", "I", "1", "e", "ee", "x", "k"})
      for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 12; ++b) {
          const std::string text = make(a, b) + end;
          if (width(text) == pixels)
            return text;
        }
    return "";
  }
  double gameSeconds(int ticks) const { return ticks * 0.016; }

  std::unique_ptr<EatenDisplay> display;
  ElementEntity eaten;
};

TEST_F(EatenDisplayTest, NameSplitsAtTheFirstBlankOnlyWhenWiderThan150Pixels) {
  ASSERT_NE(display->getOneLineLabel()->getFont(), nullptr);
  ASSERT_GT(width("Wide words"), 20) << "a real font measures";
  const std::string exact = ofWidth(150, [](int a, int b) {
    return "Ab " + std::string(size_t(a), 'l') + std::string(size_t(b), 'W');
  });
  ASSERT_FALSE(exact.empty()) << "no name of exactly 150 pixels found";
  display->showName(exact);
  EXPECT_EQ(display->getOneLineLabel()->getText(), exact);
  EXPECT_EQ(display->getFirstLineLabel()->getText(), "");
  EXPECT_EQ(display->getSecondLineLabel()->getText(), "");

  const std::string wider = ofWidth(151, [](int a, int b) {
    return "Ab " + std::string(size_t(a), 'l') + " " + std::string(size_t(b), 'W');
  });
  ASSERT_FALSE(wider.empty()) << "no name of exactly 151 pixels found";
  display->showName(wider);
  EXPECT_EQ(display->getOneLineLabel()->getText(), "");
  EXPECT_EQ(display->getFirstLineLabel()->getText(), "Ab") << "the first blank, not the middle one";
  EXPECT_EQ(display->getSecondLineLabel()->getText(), wider.substr(3));

  // No blank: one line whatever its width.
  const std::string long1(60, 'W');
  ASSERT_GT(width(long1), 150);
  display->showName(long1);
  EXPECT_EQ(display->getOneLineLabel()->getText(), long1);
  EXPECT_EQ(display->getFirstLineLabel()->getText(), "");

  // A half that is itself too wide: both lines one size smaller.
  const std::string half(40, 'W');
  display->showName("Big " + half);
  EXPECT_EQ(display->getSecondLineLabel()->getText(), half);
  Font *font = display->getSecondLineLabel()->getFont();
  EXPECT_LT(display->getSecondLineLabel()->getTextWidth(), font->getStringWidth(half));
  EXPECT_LT(display->getFirstLineLabel()->getTextWidth(), font->getStringWidth("Big"));
  // Halves that fit go back to the full size.
  display->showName("Wide lettering for a name");
  EXPECT_EQ(display->getFirstLineLabel()->getText(), "Wide");
  EXPECT_EQ(display->getFirstLineLabel()->getTextWidth(), font->getStringWidth("Wide"));
}

TEST_F(EatenDisplayTest, SlidesInOnAMealAndOutFourSecondsAfterTheLast) {
  EXPECT_FALSE(display->isVisible());
  display->showEaten(eaten);
  EXPECT_EQ(display->getOneLineLabel()->getText(), "Continue");
  ASSERT_NE(display->getTransition(), nullptr);
  EXPECT_EQ(display->getTransition()->getType(), 8);
  EXPECT_EQ(display->getTransition()->getSecondaryType(), 9);
  settle(*display);
  EXPECT_TRUE(display->isVisible());

  // A second meal within 4 s keeps the panel up and starts the 4 s again.
  ticks(200);
  display->showEaten(eaten);
  EXPECT_DOUBLE_EQ(display->getShownTime(), 0.0);
  EXPECT_FALSE(display->getTransition() && !display->getTransition()->isFinished());
  ticks(240); // 3.84 s
  EXPECT_TRUE(display->isVisible());
  EXPECT_FALSE(display->getTransition() && !display->getTransition()->isFinished());
  ticks(12);
  ASSERT_NE(display->getTransition(), nullptr);
  EXPECT_EQ(display->getTransition()->getType(), 7);
  EXPECT_TRUE(display->getTransition()->hidesWindowAtEnd());
  settle(*display);
  EXPECT_FALSE(display->isVisible());
}

TEST_F(EatenDisplayTest, AMealDuringTheSlideOutSlidesInAgainAfterIt) {
  display->showEaten(eaten);
  settle(*display);
  for (int i = 0; i < 300 && !display->getTransition(); ++i)
    tick();
  tick();
  HGUI::Transition *out = display->getTransition();
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->hidesWindowAtEnd());
  ASSERT_FALSE(out->isFinished());
  display->showEaten(eaten);
  EXPECT_EQ(display->getTransition(), out) << "the slide-out runs to its end";
  ASSERT_NE(out->getNext(), nullptr);
  EXPECT_EQ(out->getNextTarget(), display.get());
  EXPECT_EQ(out->getNext()->getType(), 8);
  for (int i = 0; i < 100; ++i)
    tick();
  EXPECT_TRUE(display->isVisible());
  EXPECT_FALSE(display->getTransition() && !display->getTransition()->isFinished());
}

TEST_F(EatenDisplayTest, TimerAndIconStandStillWhilePaused) {
  display->showEaten(eaten);
  settle(*display);
  const double shown = display->getShownTime(), angle = display->getIconAngle();
  EXPECT_GT(shown, 0.0);
  EXPECT_NEAR(angle, 360.0 - 30.0 * shown, 1e-9) << "turning backwards, wrapped";
  game.paused = true;
  ticks(400);
  EXPECT_DOUBLE_EQ(display->getShownTime(), shown);
  EXPECT_DOUBLE_EQ(display->getIconAngle(), angle);
  EXPECT_TRUE(display->isVisible());
  game.paused = false;
  ticks(10);
  EXPECT_NEAR(display->getShownTime(), shown + gameSeconds(10), 1e-9);
}

TEST_F(EatenDisplayTest, KeepsClearOfAnOnScreenJoystick) {
  display->showEaten(eaten);
  settle(*display);
  windowtest::RecordingWindow joystick("joystick", 100, 400, 80, 80);
  game.touch = &joystick;
  Options::getInstance()->setControlMethod(3);
  ASSERT_EQ(Options::getInstance()->getEffectiveControlMethod(), 3);
  ASSERT_EQ(joystick.getX(), 100);
  tick();
  EXPECT_EQ(display->getHorizontalAlignment(), HGUI::Window::AlignRight);
  joystick.setX(600);
  tick();
  EXPECT_EQ(display->getHorizontalAlignment(), HGUI::Window::AlignLeft);
  joystick.setX(100);
  tick();
  EXPECT_EQ(display->getHorizontalAlignment(), HGUI::Window::AlignRight);
  // Another way of steering brings it back to the left.
  Options::getInstance()->setControlMethod(0);
  tick();
  EXPECT_EQ(display->getHorizontalAlignment(), HGUI::Window::AlignLeft);
  game.touch = nullptr;
}

TEST_F(EatenDisplayTest, DrawnTintedBottomLeftAndNotAtAllInSplitScreen) {
  display->showEaten(eaten);
  settle(*display);
  ASSERT_TRUE(display->isVisible());
  drawTree();
  graphictest::Screen shot(screen.renderer(), 800, 600, "hud_eaten_display.png");
  const int left = display->getScreenLeft(), top = display->getScreenTop();
  EXPECT_EQ(left, 10);
  EXPECT_EQ(display->getScreenBottom(), 600 - 10);
  // Red food tints the light panel pink: saturation held to 0.3.
  const Rgba tinted = shot.at(left + 200, top + 50);
  EXPECT_GT(tinted.r, 220) << tinted;
  EXPECT_NEAR(tinted.g, tinted.r * 0.7, 12) << tinted;
  EXPECT_NEAR(tinted.b, tinted.r * 0.7, 12) << tinted;
  // The name in black in the content window.
  int dark = 0;
  for (int y = top + 8; y < top + 56; ++y)
    for (int x = left + 60; x < left + 230; ++x) {
      const Rgba p = shot.at(x, y);
      dark += p.r < 60 && p.g < 60 && p.b < 60;
    }
  EXPECT_GT(dark, 20) << "the name";

  game.views = 2;
  drawTree();
  graphictest::Screen split(screen.renderer(), 800, 600, "hud_eaten_display_split.png");
  EXPECT_EQ(split.at(left + 200, top + 50), (Rgba{40, 90, 40, 255}));
  // It still counts its time.
  const double shown = display->getShownTime();
  tick();
  EXPECT_GT(display->getShownTime(), shown);
}

} // namespace
