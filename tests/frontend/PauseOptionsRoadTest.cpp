// From the pause dialog to the options and back: the options window opens
// over the paused game, its OK brings the game and the pause dialog back,
// and after resuming the game takes the keys again.
#include "tests/frontend/FrontEndWindowTest.h"

#include "engine/src/generic/KEvent.h"
#include "frontend/app/FrontEndRoads.h"
#include "frontend/options/OptionsWindow.h"
#include "gui/widgets/TextButton.h"
#include "screens/pause/GamePaused.h"

#include <algorithm>

namespace {

// Fixture for the way from the pause dialog to the options and back, with a recording window in
// the place of the game. Each step is a click or key, then ticks until the transitions are done,
// then checks of which window is visible and which holds the focus lock.
class PauseOptionsRoadTest : public FrontEndWindowTest {
protected:
  void SetUp() override {
    FrontEndWindowTest::SetUp();
    installInGameRoads(&roads);
    hidden(game);
    hidden(options);
    hidden(paused);
  }
  void TearDown() override {
    // The roads object is a member of this fixture, so it is uninstalled before the fixture goes
    // away; otherwise the installed pointer would outlive it.
    installInGameRoads(nullptr);
    FrontEndWindowTest::TearDown();
  }
  // Ticks until none of the three windows has a transition left.
  void settleRoad() {
    for (HGUI::Window *w : {static_cast<HGUI::Window *>(&paused),
                            static_cast<HGUI::Window *>(&options),
                            static_cast<HGUI::Window *>(&game)})
      settle(*w);
    // A second pass, because settling a later window can start a transition on one the first pass
    // had already left, such as the pause dialog coming back once the options have closed.
    for (HGUI::Window *w : {static_cast<HGUI::Window *>(&paused),
                            static_cast<HGUI::Window *>(&options),
                            static_cast<HGUI::Window *>(&game)})
      settle(*w);
  }
  // Sends the key through the root, as real input arrives, and looks for the window's own log
  // entry. The entry holds the event kind but not the key, so the log is cleared after the tick:
  // an earlier key press would otherwise count as this one.
  bool keyReaches(int key, windowtest::RecordingWindow &w) {
    tick();
    windowtest::callLog().clear();
    GuiEvent event;
    event.kind = GuiEvent::KeyDown;
    event.key = key;
    root->handleEvent(&event);
    const std::string mark = w.getName() + ":event " + std::to_string(GuiEvent::KeyDown);
    const auto &log = windowtest::callLog();
    return std::find(log.begin(), log.end(), mark) != log.end();
  }

  FrontEndRoads roads;
  windowtest::RecordingWindow game{"gamewindow", 0, 0, 800, 600};
  OptionsWindow options;
  GamePaused paused;
};

TEST_F(PauseOptionsRoadTest, OptionsOkReturnsToThePausedGameWhichThenResumes) {
  game.setVisible(true);
  open(paused);
  click(paused, paused.getOptionsButton());
  // Checked before settling: the focus lock moves with the click itself, while the windows are
  // still changing places.
  EXPECT_EQ(options.getOpenedFrom(), OptionsWindow::FromGame);
  EXPECT_TRUE(options.isFocusLocked());
  EXPECT_FALSE(paused.isFocusLocked());
  settleRoad();
  EXPECT_TRUE(options.isVisible());
  EXPECT_FALSE(paused.isVisible());
  EXPECT_FALSE(game.isVisible());

  click(options, options.getOkButton());
  settleRoad();
  EXPECT_FALSE(options.isVisible());
  EXPECT_TRUE(game.isVisible());
  ASSERT_TRUE(paused.isVisible()) << "back to the paused game with its dialog";
  EXPECT_TRUE(paused.isFocusLocked());

  // The pause dialog still holds the focus lock here, yet the game's window gets the Escape too;
  // after settling, the dialog is gone and the lock is the game's.
  EXPECT_TRUE(keyReaches(K_VK_ESCAPE, game));
  settleRoad();
  EXPECT_FALSE(paused.isVisible());
  EXPECT_TRUE(game.isFocusLocked());
  EXPECT_TRUE(keyReaches(K_VK_A, game));
}

} // namespace
