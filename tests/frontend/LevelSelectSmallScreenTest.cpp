// The level select on a small (800 x 600) screen: smaller level buttons
// placed by the map scaled to 0.78125, drawn into the test output.
#include "tests/frontend/DrawnWindowTest.h"

#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "tests/engine/GraphicTestSupport.h"
#include "world/levels/LevelDefinitions.h"

namespace {

using LevelSelectSmallScreenTest = DrawnWindowTest;

TEST_F(LevelSelectSmallScreenTest, ButtonsShrinkAndFollowTheScaledMap) {
  LevelProgress::getInstance()->load("");
  LevelSelect select;
  hidden(select);
  EXPECT_EQ(select.getWidth(), W);
  EXPECT_EQ(select.getHeight(), H);
  EXPECT_EQ(select.getFrameWindow(), nullptr);
  select.setMode(1);
  select.refresh();
  select.showPage();
  open(select);

  const auto &levels = LevelDefinitions::getInstance()->getMapLevels();
  ASSERT_EQ(select.getEntries().size(), levels.size());
  for (size_t i = 0; i < levels.size(); i += 7) {
    SCOPED_TRACE(levels[i]->id);
    HGUI::Window *button = select.getEntries()[i]->button;
    EXPECT_EQ(button->getWidth(), 40);
    EXPECT_EQ(button->getHeight(), 40);
    EXPECT_EQ(button->getX() + 20, static_cast<int>((levels[i]->mapX - 171) * 0.78125));
    EXPECT_EQ(button->getY() + 20, static_cast<int>(levels[i]->mapY * 0.78125));
  }

  // A quarter second: the glow near its brightest.
  ticks(12);
  clear(255, 0, 255);
  select.draw();
  graphictest::Screen shot(screen.renderer(), W, H, "frontend_level_select_small_screen.png");
  HGUI::Window *first = select.getEntries()[0]->button;
  // The open first level glows around its button.
  const graphictest::Rgba glow = shot.at(first->getScreenLeft() - 6, first->getScreenTop() + 20);
  EXPECT_GT(int(glow.r), 10);
  EXPECT_FALSE(glow.r == 255 && glow.b == 255);
}

} // namespace
