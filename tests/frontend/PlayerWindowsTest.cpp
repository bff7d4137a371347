// Profiles created, renamed and deleted through the change player window
// and its two dialogs, with the files they leave in the user folder; the
// file work waits for the loading text.
#include "tests/frontend/FrontEndWindowTest.h"

#include "frontend/profiles/ChangePlayerWindow.h"
#include "frontend/profiles/DeletePlayerWindow.h"
#include "frontend/profiles/EnterNameWindow.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/MenuButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/widgets/TextInput.h"
#include "gui/widgets/ToggleButtonGroup.h"
#include "gui/window/GuiEvent.h"
#include "engine/sdl/KInput.h"
#include "engine/src/generic/KEvent.h"

namespace {

// Fixture with the change player window open over a recording window named as the main menu, and
// both dialogs hidden. The tests work the real buttons and then look at the shared Profiles
// instance, the list on screen and the user folder. OK and Yes only start the work: the profiles
// change on an update that follows a draw, so the helpers and tests keep draw and tick apart.
class PlayerWindowsTest : public FrontEndWindowTest {
protected:
  void SetUp() override {
    FrontEndWindowTest::SetUp();
    profiles = Profiles::getInstance();
    manager->addWindow(&menu);
    hidden(enterName);
    hidden(deletePlayer);
    // The list is filled from the profiles before the window opens.
    change.refresh();
    open(change);
  }
  // One update after the dialog drew its loading text.
  void drawThenTick(HGUI::Window &w) {
    // The order matters: a tick without a draw before it leaves the file work waiting, which
    // several tests check by calling tick alone first.
    w.draw();
    tick();
  }
  // Hands each character straight to the name input, not through the root, and adds to the text
  // already there. The cast keeps bytes above 127 from turning negative where char is signed.
  void typeName(const std::string &name) {
    for (char c : name) {
      GuiEvent e;
      e.kind = GuiEvent::Character;
      e.character = static_cast<unsigned char>(c);
      enterName.getNameInput()->handleEvent(&e);
    }
  }
  // Reads the names off the buttons the player sees rather than from Profiles, so it also shows
  // whether the list was refreshed. The cast relies on the list holding nothing but MenuButtons.
  std::vector<std::string> shownNames() {
    std::vector<std::string> names;
    for (int i = 0; i < change.getPlayerList()->getButtonCount(); ++i)
      names.push_back(static_cast<HGUI::MenuButton *>(change.getPlayerList()->getButton(i))->getText());
    return names;
  }
  // Through the new player button and the name dialog.
  void createPlayer(const std::string &name) {
    // On return the profile is in the list but not yet active, and the dialog has settled, so the
    // next click can go to the change player window. A failed ASSERT here leaves only this helper;
    // the calling test goes on.
    click(change, change.getNewPlayerButton());
    ASSERT_TRUE(enterName.isFocusLocked());
    typeName(name);
    click(enterName, enterName.getOkButton());
    drawThenTick(enterName);
    settle(enterName);
  }
  std::string progressFile(const std::string &name) {
    return profiles->getProgressFileBase(name) + ".xml";
  }

  windowtest::RecordingWindow menu{"mainmenu", 0, 0, 800, 600};
  ChangePlayerWindow change;
  EnterNameWindow enterName;
  DeletePlayerWindow deletePlayer;
  Profiles *profiles = nullptr;
};

TEST_F(PlayerWindowsTest, WithoutProfilesOnlyNewPlayerShowsAndAtTheLimitItHides) {
  EXPECT_TRUE(change.getNewPlayerButton()->isVisible());
  EXPECT_FALSE(change.getOkButton()->isVisible());
  EXPECT_FALSE(change.getEditNameButton()->isVisible());
  EXPECT_FALSE(change.getDeletePlayerButton()->isVisible());
  for (int i = 0; i < Profiles::getMaxProfiles(); ++i)
    profiles->addProfile("p" + std::to_string(i));
  // The profiles were added behind the window's back, so the list and buttons only follow after a
  // refresh.
  change.refresh();
  EXPECT_FALSE(change.getNewPlayerButton()->isVisible());
  EXPECT_TRUE(change.getOkButton()->isVisible());
  // The loop added one profile for each number below the limit, so this also pins the limit itself
  // at 7.
  EXPECT_EQ(change.getPlayerList()->getButtonCount(), 7);
}

TEST_F(PlayerWindowsTest, CreateRenameAndDeleteLeaveTheFilesOfTheNames) {
  createPlayer("Ada");
  EXPECT_EQ(shownNames(), std::vector<std::string>{"Ada"});
  EXPECT_TRUE(change.isFocusLocked());
  EXPECT_FALSE(enterName.isVisible());
  // A new profile is active only after OK, which writes its files.
  EXPECT_FALSE(profiles->hasActiveProfile());
  click(change, change.getOkButton());
  // A tick with nothing drawn yet: the name must still be empty afterwards, and only the draw and
  // tick below make Ada active.
  tick();
  EXPECT_EQ(profiles->getActiveName(), "");
  drawThenTick(change);
  EXPECT_EQ(profiles->getActiveName(), "Ada");
  EXPECT_TRUE(menu.isFocusLocked());
  EXPECT_TRUE(userFileExists(Options::getInstance()->getInstallKey() + "p123.xml"));
  // Puts a progress file on disk for the rename to move. Without it, the later check that Ada's
  // file is gone would pass without proving anything.
  LevelProgress::getInstance()->save();
  ASSERT_TRUE(userFileExists(progressFile("Ada")));

  // Rename: the files move to the new name.
  settle(change);
  open(change);
  click(change, change.getEditNameButton());
  EXPECT_EQ(enterName.getNameInput()->getText(), "Ada");
  // The dialog opens with the old name filled in and typeName only adds to it, so without clearing
  // the result would be AdaGrace.
  enterName.setName("");
  typeName("Grace");
  click(enterName, enterName.getOkButton());
  tick();
  EXPECT_TRUE(profiles->contains("Ada")) << "renamed before the loading text was drawn";
  drawThenTick(enterName);
  EXPECT_EQ(shownNames(), std::vector<std::string>{"Grace"});
  EXPECT_FALSE(userFileExists(progressFile("Ada")));
  EXPECT_TRUE(userFileExists(progressFile("Grace")));
  // The active profile was the renamed one, and it stays active under its new name.
  EXPECT_EQ(profiles->getActiveName(), "Grace");

  // Delete: the profile and its files go; only new player is left.
  settle(enterName);
  click(change, change.getDeletePlayerButton());
  EXPECT_EQ(deletePlayer.getPlayerName(), "Grace");
  click(deletePlayer, deletePlayer.getYesButton());
  tick();
  // As with the rename, one tick without a draw must not delete anything yet.
  EXPECT_TRUE(profiles->contains("Grace"));
  drawThenTick(deletePlayer);
  EXPECT_FALSE(profiles->contains("Grace"));
  EXPECT_FALSE(userFileExists(progressFile("Grace")));
  EXPECT_TRUE(shownNames().empty());
  EXPECT_TRUE(change.getNewPlayerButton()->isVisible());
  EXPECT_FALSE(change.getOkButton()->isVisible());
  EXPECT_TRUE(change.isFocusLocked());
}

TEST_F(PlayerWindowsTest, TakenNamesAreRefusedUntilTheTextChanges) {
  createPlayer("Ada");
  click(change, change.getNewPlayerButton());
  typeName("Ada");
  click(enterName, enterName.getOkButton());
  drawThenTick(enterName);
  EXPECT_TRUE(enterName.getNameExistsLabel()->isVisible());
  EXPECT_TRUE(enterName.isVisible());
  // Still one profile: the refused name added no second Ada.
  EXPECT_EQ(profiles->getNames().size(), 1u);
  // The text becomes Adax, and the edit alone takes the message away, without another OK.
  typeName("x");
  EXPECT_FALSE(enterName.getNameExistsLabel()->isVisible());

  // Renaming a profile to its own name is accepted.
  enterName.setMode(EnterNameWindow::Rename);
  // The old name is what tells this case from a taken one: Ada is in the list, but it is the very
  // profile being renamed.
  enterName.setOldName("Ada");
  enterName.setName("Ada");
  enterName.accept();
  EXPECT_FALSE(enterName.getNameExistsLabel()->isVisible());
  // Working means the name was accepted. Nothing is drawn after this, so the rename itself stays
  // pending when the test ends.
  EXPECT_TRUE(enterName.isWorking());
}

TEST_F(PlayerWindowsTest, ReturnAcceptsOnlyWithTextAndTheInputTakesLettersDigitsSpace) {
  click(change, change.getNewPlayerButton());
  GuiEvent enter;
  enter.kind = GuiEvent::KeyDown;
  enter.key = K_VK_RETURN;
  // Return with an empty input must not start the work; the same event is sent again below once
  // there is text.
  enterName.handleEvent(&enter);
  tick();
  EXPECT_FALSE(enterName.isWorking());
  EXPECT_FALSE(enterName.getOkButton()->isVisible());
  typeName("Al_ice 7!");
  // The underscore and the exclamation mark are dropped, while the letters, the space and the
  // digit stay.
  EXPECT_EQ(enterName.getNameInput()->getText(), "Alice 7");
  // The OK button follows the text on an update, so it is only checked after a tick.
  tick();
  EXPECT_TRUE(enterName.getOkButton()->isVisible());
  enterName.handleEvent(&enter);
  EXPECT_TRUE(enterName.isWorking());
}

TEST_F(PlayerWindowsTest, RefreshKeepsTheIndexOrTakesTheLast) {
  for (const char *n : {"a", "b", "c"})
    profiles->addProfile(n);
  change.refresh();
  change.getPlayerList()->setSelectedIndex(2);
  profiles->deleteProfile("c");
  change.refresh();
  // Index 2 pointed at c. With two names left it is past the end, so the selection falls back to
  // index 1, which is b.
  EXPECT_EQ(change.getSelectedName(), "b");
  profiles->selectProfile("a");
  // Making a profile active does not by itself show in this test's list; this call moves the
  // selection to it, here from b to a.
  change.selectActiveProfile();
  EXPECT_EQ(change.getSelectedName(), "a");
}

// Text input is a global switch in KInput, so the test checks that it is off before the dialog, on
// while it is up and off again after Cancel.
TEST_F(PlayerWindowsTest, TheNameDialogTakesTextInputWhileItIsUp) {
  EXPECT_FALSE(KInput::isTextInputOn());
  click(change, change.getNewPlayerButton());
  settle(enterName);
  EXPECT_TRUE(KInput::isTextInputOn());
  click(enterName, enterName.getCancelButton());
  settle(enterName);
  EXPECT_FALSE(enterName.isVisible());
  EXPECT_FALSE(KInput::isTextInputOn());
  EXPECT_TRUE(change.isFocusLocked());
}

TEST_F(PlayerWindowsTest, NoClosesTheDeleteDialogAndKeepsTheProfile) {
  profiles->addProfile("Ada");
  change.refresh();
  click(change, change.getDeletePlayerButton());
  // The delete dialog takes the focus lock on opening, and No has to give it back to the change
  // player window.
  EXPECT_FALSE(change.isFocusLocked());
  click(deletePlayer, deletePlayer.getNoButton());
  settle(deletePlayer);
  EXPECT_FALSE(deletePlayer.isVisible());
  EXPECT_TRUE(change.isFocusLocked());
  EXPECT_TRUE(profiles->contains("Ada"));
}

} // namespace
