/*
 * Builds a hidden modal message box with one button, and latches a press of that button in a flag
 * that stays set until the next showing.
 */
#include "frontend/dialogs/NotifyOkWindow.h"

#include "screens/hud/DialogBackdrop.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"

NotifyOkWindow::NotifyOkWindow() : HGUI::FancyWindow(1, false, "") {
  setName("notifyokwindow");
  setSize(440, 240);
  setAlignment(AlignCentre, AlignCentre);
  setAlwaysOnTop(true);
  setVisible(false);
  setModal(true);
  setFocusLock(false);

  okButton = DialogBackdrop::makeButton(this, "ok", 200, 12, 12, AlignRight, AlignBottom);
  okButton->setAlwaysOnTop(true);
  addChild(okButton);
  text = DialogBackdrop::makeText("no text", 400, 120, 10);
  addChild(text);
}

NotifyOkWindow::~NotifyOkWindow() {
  delete okButton;
  delete text;
}

void NotifyOkWindow::setText(const std::string &message) { text->setText(message); }

std::string NotifyOkWindow::getText() const { return text->getText(); }

void NotifyOkWindow::draw() {
  DialogBackdrop::draw(*this);
  HGUI::FancyWindow::draw();
}

void NotifyOkWindow::onShow() {
  // Cleared before the base class runs, so a press left over from the previous showing can't be
  // read as an answer to this one.
  okPressed = false;
  HGUI::FancyWindow::onShow();
}

void NotifyOkWindow::onButtonClicked(HGUI::Window *source) {
  if (source == okButton)
    okPressed = true;
}
