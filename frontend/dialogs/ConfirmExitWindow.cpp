/*
 * Asks a yes or no question over a backdrop and turns the answer into transitions. Yes sets
 * quitAfterHide and starts hiding the dialog; the program quits only when onTransitionFinished
 * reports it hidden. No hides it without the flag, so the same callback then does nothing more.
 * The flag is not cleared once set, and both answers check it first.
 */
#include "frontend/dialogs/ConfirmExitWindow.h"

#include "frontend/common/ScreenTransitions.h"
#include "screens/hud/DialogBackdrop.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"

ConfirmExitWindow::ConfirmExitWindow() : HGUI::FancyWindow(1, false, "") {
  setName("confirmexitwindow");
  setSize(440, 220);
  setAlignment(AlignCentre, AlignCentre);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setFocusLock(false);
  setBringToFrontOnClick(false);

  text = DialogBackdrop::makeText(StringTable::getInstance()->getString("confirmexit"), 390, 96, 4);
  addChild(text);
  yesButton = DialogBackdrop::makeButton(this, "yes", 190, 26, 26, AlignLeft, AlignBottom);
  addChild(yesButton);
  noButton = DialogBackdrop::makeButton(this, "no", 190, 26, 26, AlignRight, AlignBottom);
  addChild(noButton);
}

// The text and buttons are held by plain pointers and deleted here.
ConfirmExitWindow::~ConfirmExitWindow() {
  delete text;
  delete yesButton;
  delete noButton;
}

void ConfirmExitWindow::draw() {
  DialogBackdrop::draw(*this);
  HGUI::FancyWindow::draw();
}

void ConfirmExitWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  // This also runs when the dialog has finished appearing, with shown true, so both conditions are
  // needed.
  if (!shown && quitAfterHide) {
    if (Manager *manager = Manager::peekInstance())
      manager->quit();
  }
}

bool ConfirmExitWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool ConfirmExitWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void ConfirmExitWindow::handleEvent(GuiEvent *event) { HGUI::passHandleEvent(*this, event); }

void ConfirmExitWindow::onButtonClicked(HGUI::Window *source) {
  if (source == yesButton)
    answerYes();
  else if (source == noButton)
    answerNo();
}

void ConfirmExitWindow::answerYes() {
  // A second yes during the fade changes nothing.
  if (quitAfterHide)
    return;
  // A missing menu only skips its fade; the dialog still hides and quits.
  if (HGUI::Window *menu = ScreenTransitions::find("mainmenu")) {
    menu->setTransition(ScreenTransitions::make(10, 0, 0, 0.5));
    menu->setFocusLock(false);
  }
  quitAfterHide = true;
  setTransition(ScreenTransitions::make(5, 0, 0, 0.5));
  setFocusLock(false);
}

void ConfirmExitWindow::answerNo() {
  // After a yes, a no must not replace the fade that leads to the quit or give the menu its focus
  // lock back.
  if (quitAfterHide)
    return;
  setTransition(ScreenTransitions::make(10, 7, 90, 0.3));
  setFocusLock(false);
  if (HGUI::Window *menu = ScreenTransitions::find("mainmenu"))
    menu->setFocusLock(true);
}
