// The small modal dialogs: the exit question and its two answers, the
// notice that wants an OK per showing, and the tablet questions whose first
// answer counts.
#include "tests/gui/WindowTestFixture.h"

#include "frontend/app/Composition.h"
#include "frontend/dialogs/ConfirmExitWindow.h"
#include "screens/hud/NotTabletConfirmWindow.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "gui/widgets/TextButton.h"

using namespace windowtest;

namespace {

// Shared base for the dialog tests, which press buttons by calling onButtonClicked directly with
// the dialog's own button, so no mouse position or hit test is involved.
class DialogsTest : public WindowTreeTest {
protected:
  void TearDown() override {
    // The base teardown goes first, so nothing it does can undo the Composition::install() that
    // follows and stays in effect for later tests.
    WindowTreeTest::TearDown();
    Composition::install();
  }
};

class ExitQuestionTest : public DialogsTest {
protected:
  void SetUp() override {
    DialogsTest::SetUp();
    manager->addWindow(&menu);
    // The menu starts without the focus lock, so a lock seen after an answer must have come from
    // the dialog's handler.
    menu.setFocusLock(false);
    manager->addWindow(&dialog);
    tick();
  }
  RecordingWindow menu{"mainmenu", 0, 0, 800, 600};
  ConfirmExitWindow dialog;
};

TEST_F(ExitQuestionTest, NoSlidesTheDialogAwayAndGivesTheMenuItsLockBack) {
  dialog.onButtonClicked(dialog.getNoButton());
  // The lock is back at once, before the slide has run; only the hiding waits for settle().
  EXPECT_TRUE(menu.isFocusLocked());
  settle(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(manager->isQuitting());
}

TEST_F(ExitQuestionTest, YesFadesTheMenuAndTheScreenThenQuitsOnce) {
  dialog.onButtonClicked(dialog.getYesButton());
  HGUI::Transition *fade = dialog.getTransition();
  ASSERT_NE(fade, nullptr);
  // The dialog and the menu run transitions of different types, 5 and 10, both started by the same
  // press.
  EXPECT_EQ(fade->getType(), 5);
  ASSERT_NE(menu.getTransition(), nullptr);
  EXPECT_EQ(menu.getTransition()->getType(), 10);
  ticks(5);
  // Five ticks in, the fade is still running; quitting has to wait for its end.
  EXPECT_FALSE(manager->isQuitting());
  // A second yes during the fade neither restarts it nor changes the end.
  dialog.onButtonClicked(dialog.getYesButton());
  // Comparing with the saved pointer shows that the running transition was kept, not replaced by a
  // new one.
  EXPECT_EQ(dialog.getTransition(), fade);
  settle(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(manager->isQuitting());
}

TEST_F(DialogsTest, NoticeWantsAnOkForEachShowing) {
  NotifyOkWindow notice;
  EXPECT_FALSE(notice.isVisible());
  EXPECT_EQ(notice.getText(), "no text");
  notice.setText("Display mode changed");
  EXPECT_EQ(notice.getText(), "Display mode changed");
  notice.setVisible(true);
  EXPECT_FALSE(notice.wasOkPressed());
  notice.onButtonClicked(notice.getOkButton());
  EXPECT_TRUE(notice.wasOkPressed());
  // The dialog stays up until its owner hides it.
  EXPECT_TRUE(notice.isVisible());
  // Hiding and showing again is what clears the earlier OK; without that reset the old answer
  // would count for the next notice.
  notice.setVisible(false);
  notice.setVisible(true);
  EXPECT_FALSE(notice.wasOkPressed());
}

TEST_F(DialogsTest, TabletQuestionKeepsTheFirstAnswerUntilShownAgain) {
  NotTabletConfirmWindow question;
  EXPECT_EQ(question.getName(), "confirmwindow");
  question.setVisible(true);
  question.onButtonClicked(question.getMouseButton());
  question.onButtonClicked(question.getTabletButton());
  EXPECT_TRUE(question.mouseChosen());
  EXPECT_FALSE(question.tabletChosen());
  question.setVisible(false);
  question.setVisible(true);
  EXPECT_FALSE(question.mouseChosen());
  // The same two presses in reverse order, so the result depends on which came first and not on
  // one button outranking the other.
  question.onButtonClicked(question.getTabletButton());
  question.onButtonClicked(question.getMouseButton());
  EXPECT_TRUE(question.tabletChosen());
  EXPECT_FALSE(question.mouseChosen());
}

TEST_F(DialogsTest, TabletOfferIgnoresPressesInItsFirstThreeQuarterSecond) {
  SwitchToTabletWindow offer;
  EXPECT_EQ(offer.getName(), "switchtotabletwindow");
  // Unlike the notice and the question above, this window joins the manager, because its shown
  // time has to advance with the ticks.
  manager->addWindow(&offer);
  offer.setVisible(true);
  // 46 ticks of 0.016 s are 0.736 s.
  ticks(46, 16);
  offer.onButtonClicked(offer.getTabletButton());
  EXPECT_FALSE(offer.tabletChosen());
  // Two more ticks make 48 x 0.016 = 0.768 s, just past the limit, so the same press now counts.
  ticks(2, 16);
  EXPECT_GT(offer.getShownTime(), SwitchToTabletWindow::kIgnoreSeconds);
  offer.onButtonClicked(offer.getTabletButton());
  EXPECT_TRUE(offer.tabletChosen());
  // Shown again, the clock starts over.
  offer.setVisible(false);
  offer.setVisible(true);
  EXPECT_EQ(offer.getShownTime(), 0.0);
  EXPECT_FALSE(offer.tabletChosen());
}

} // namespace
