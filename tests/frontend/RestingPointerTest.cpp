// A pointer the player never moved rests mid-screen, where the main menu
// puts its two-player button: the menu shows no help for it until the
// mouse moves, and then at once.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/mainmenu/MainMenu.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Tooltip.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"

namespace {

HGUI::Tooltip *tooltip() { return Manager::getInstance()->getTooltip(); }

TEST(RestingPointerTest, NoTooltipUntilThePlayerMovesTheMouse) {
  UserFolderSandbox sandbox;
  GameRun run;
  run.act("the pointer rests mid-screen from the start", [] { GameRun::moveMouse(512, 384); });
  gameroad::skipLogos(run);
  run.waitFor("the pointer is over the two-player button", [] {
    HGUI::TextButton *button = gameroad::mainMenu()->getTwoPlayerButton();
    return button->getState() == HGUI::Button::StateOver && !GameRun::window("mainmenu")->getTransition();
  });
  // Far past the hover delay.
  auto shown = std::make_shared<int>(0);
  auto ticks = std::make_shared<int>(0);
  run.waitFor("two seconds on the menu", [shown, ticks] {
    *shown += tooltip()->isVisible();
    return ++*ticks > 125;
  }, 130);
  run.act("check", [shown] { EXPECT_EQ(*shown, 0) << "ticks with a tooltip shown"; });
  run.screenshot("resting_pointer_main_menu.png");
  run.act("the player nudges the mouse", [] { GameRun::moveMouse(513, 384); });
  run.waitFor("the two-player help shows", [] {
    return tooltip()->isVisible() && tooltip()->getText() == GameRun::text("twoplayertip");
  }, 60);
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
}

} // namespace
