/*
 * Clicks do no more than record an answer in one of two flags, which the owner polls; onShow
 * clears both for the next question. SwitchToTabletWindow reuses the buttons and the click
 * handling with another name and text, and holds answers back through acceptsAnswers until its
 * update has counted enough time.
 */
#include "screens/hud/NotTabletConfirmWindow.h"

#include "screens/hud/DialogBackdrop.h"
#include "gui/data/StringTable.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"

NotTabletConfirmWindow::NotTabletConfirmWindow()
    : NotTabletConfirmWindow("confirmwindow", "nottabletclicktogo") {}

NotTabletConfirmWindow::NotTabletConfirmWindow(const std::string &name, const std::string &textKey)
    : HGUI::FancyWindow(1, false, "") {
  setName(name);
  setSize(480, 400);
  setAlignment(AlignCentre, AlignCentre);
  setAlwaysOnTop(true);
  setVisible(false);
  setModal(true);
  setFocusLock(false);

  tabletButton =
      DialogBackdrop::makeButton(this, "nottablettablet", 420, 20, 120, AlignCentre, AlignBottom);
  addChild(tabletButton);
  mouseButton =
      DialogBackdrop::makeButton(this, "nottabletmouse", 420, 20, 26, AlignCentre, AlignBottom);
  addChild(mouseButton);
  text = DialogBackdrop::makeText(StringTable::getInstance()->getString(textKey), 440, 180, 16);
  text->setLineSpacing(2);
  addChild(text);
}

NotTabletConfirmWindow::~NotTabletConfirmWindow() {
  delete tabletButton;
  delete mouseButton;
  delete text;
}

void NotTabletConfirmWindow::draw() {
  DialogBackdrop::draw(*this);
  HGUI::FancyWindow::draw();
}

void NotTabletConfirmWindow::onShow() {
  tabletAnswer = false;
  mouseAnswer = false;
  HGUI::FancyWindow::onShow();
}

// Each branch checks the other flag, so at most one answer is ever set between showings. A click
// that comes too early is dropped, not kept for later.
void NotTabletConfirmWindow::onButtonClicked(HGUI::Window *source) {
  if (!acceptsAnswers())
    return;
  if (source == tabletButton && !mouseAnswer)
    tabletAnswer = true;
  else if (source == mouseButton && !tabletAnswer)
    mouseAnswer = true;
}

SwitchToTabletWindow::SwitchToTabletWindow()
    : NotTabletConfirmWindow("switchtotabletwindow", "usingtabletswitch") {}

// Time advances by one g_gameStep per call, so the waiting period passes only while the window is
// being updated.
void SwitchToTabletWindow::update() {
  HGUI::Window::update();
  shownTime += g_gameStep;
}

// Restarting the clock gives each showing its own waiting period.
void SwitchToTabletWindow::onShow() {
  NotTabletConfirmWindow::onShow();
  shownTime = 0.0;
}
