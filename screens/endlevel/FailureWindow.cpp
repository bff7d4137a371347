/*
 * Tells the player why the level was lost and offers two ways on. The window is the listener of
 * its own buttons, so their clicks arrive in onButtonClicked, while the controller is polled in
 * update and leads to the same retry. Both ways out give the dialog a leaving transition and
 * release its focus lock. Retry then has GameControl start the level over; the other way chains a
 * second transition that brings in the level select.
 */
#include "screens/endlevel/FailureWindow.h"

#include "gui/data/StringTable.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/endlevel/DialogParts.h"
#include "screens/endlevel/GameControl.h"
#include "screens/host/InGameRoads.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"

using DialogParts::makeTransition;

namespace {

// Gives null for a code outside the enum, which setReason takes as a sign to leave the text alone.
const char *reasonKey(int code) {
  switch (code) {
  case FailureWindow::Eaten:
    return "failureeaten";
  case FailureWindow::TimeOut:
    return "failuretimeout";
  case FailureWindow::NothingSmaller:
    return "failurenothingsmaller";
  default:
    return nullptr;
  }
}

} // namespace

FailureWindow::FailureWindow()
    : HGUI::FancyWindow(1, false, StringTable::getInstance()->getString("failurewindowtitle")) {
  setName("failurewindow");
  DialogParts::placeCentred(*this, 560, 300);

  reasonBox_ = new HGUI::TextBox(AlignLeft, AlignCentre);
  reasonBox_->setLineSpacing(4);
  reasonBox_->setBackgroundColour(1, 1, 1, 0);
  reasonBox_->setUseRelativePosition(false, false);
  reasonBox_->setUseRelativeSize(false, false);
  reasonBox_->setSize(520, 110);
  reasonBox_->setMargins(20, 60);
  reasonBox_->setAlignment(AlignCentre, AlignTop);
  addChild(reasonBox_);

  retryButton_ =
      DialogParts::addButton(this, this, "retry", "retrytip", 260, 20, 20, AlignRight, AlignBottom);
  retryButton_->setAlwaysOnTop(true);
  levelSelectButton_ = DialogParts::addButton(this, this, "retrylevelselect",
                                              "retrylevelselecttip", 260, 20, 20, AlignLeft,
                                              AlignBottom);
}

FailureWindow::~FailureWindow() {
  // The window deletes the widgets it made, so pointers from the getters must not be kept beyond
  // its life.
  delete retryButton_;
  delete levelSelectButton_;
  delete reasonBox_;
}

void FailureWindow::setReason(int code) {
  if (const char *key = reasonKey(code))
    setReasonText(key);
}

void FailureWindow::setReasonText(const std::string &key) {
  reasonBox_->setText(StringTable::getInstance()->getString(key));
}

std::string FailureWindow::getReasonText() const { return reasonBox_->getText(); }

void FailureWindow::update() {
  if (Manager *manager = Manager::peekInstance())
    manager->requestDefaultClearColour();
  HGUI::FancyWindow::update();
  // The dialog is still updated while it slides away. retry sets a transition, so the test for one
  // stops another press in that time from restarting the level again.
  if (HGUI::Input::getInstance()->wasAnyControllerAPressed() && isVisible() && !getTransition())
    retry();
}

void FailureWindow::draw() { HGUI::FancyWindow::draw(); }

void FailureWindow::handleEvent(GuiEvent *event) { HGUI::FancyWindow::handleEvent(event); }

void FailureWindow::retry() {
  // May be null: the dialog still leaves then, and GameControl::restart does nothing.
  HGUI::Window *game = DialogParts::find("gamewindow");
  setTransition(makeTransition(7, 0, 90, 0.5));
  setFocusLock(false);
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->fadeOut(0.3);
  if (MusicSystem *music = MusicSystem::peekInstance()) {
    music->setForceNewSong(true);
    music->setActive(true);
  }
  // The level starts over while the dialog slides away and the game fades in.
  if (game)
    game->setTransition(makeTransition(6, 0, 0, 0.5));
  // Passing false keeps the checkpoint, so the level can resume from it.
  GameControl::restart(game, false);
}

void FailureWindow::backToLevelSelect() {
  HGUI::Window *levelSelect = DialogParts::find("levelselect");
  // With a level select the chain is this dialog out in 0.3 seconds, then the level select in
  // during another 0.3. Without one the dialog just leaves.
  HGUI::Transition *out = makeTransition(7, 5, 90, 0.3);
  if (levelSelect) {
    if (Manager *manager = Manager::peekInstance())
      manager->bringWindowToFrontByName("levelselect");
    // Refreshed before its transition starts, so the list is brought up to date before it fades
    // in.
    inGameRoads().refreshLevelSelect(*levelSelect);
    levelSelect->setFocusLock(true);
    out->setNext(makeTransition(6, 0, 0, 0.3));
    out->setNextTarget(levelSelect);
  }
  setTransition(out);
  setFocusLock(false);
}

void FailureWindow::onButtonClicked(HGUI::Window *source) {
  if (source == retryButton_)
    retry();
  else if (source == levelSelectButton_)
    backToLevelSelect();
}
