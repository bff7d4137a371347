/*
 * Shows a fixed message with an OK button over a dimmed screen. OK moves the notice out and then
 * closes the options window as well, which it looks up by name.
 */
#include "frontend/options/DisplayConfirmWindow.h"

#include "frontend/options/OptionsWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"

DisplayConfirmWindow::DisplayConfirmWindow() : HGUI::FancyWindow(1, false, "") {
  setName("displayconfirmwindow");
  // Wide enough for its message in three lines above the button.
  FrontEndWidgets::place(this, 400, 210, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  okButton =
      FrontEndWidgets::addTextButton(this, this, "ok", "", 100, 20, 20, AlignRight, AlignBottom);
  text = new HGUI::TextBox(AlignLeft, AlignTop);
  text->setText("Display changes will not take effect until you restart the game.");
  // Zero alpha leaves the window's own background visible behind the message.
  text->setBackgroundColour(1, 1, 1, 0);
  FrontEndWidgets::place(text, 360, 80, 20, 20, AlignCentre, AlignTop);
  addChild(text);
}

DisplayConfirmWindow::~DisplayConfirmWindow() {
  delete okButton;
  delete text;
}

bool DisplayConfirmWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool DisplayConfirmWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

// Dims at half strength, behind the window, as long as the flag is set.
void DisplayConfirmWindow::draw() {
  if (dim)
    FrontEndWidgets::dimScreen(*this, 0.5);
  HGUI::FancyWindow::draw();
}

void DisplayConfirmWindow::onButtonClicked(HGUI::Window *source) {
  if (source != okButton)
    return;
  setTransition(FrontEndWidgets::makeTransition(10, 7, 90, 0.5));
  setFocusLock(false);
  // Without a manager, or when no OptionsWindow goes by that name, only the notice itself leaves.
  Manager *manager = Manager::peekInstance();
  if (auto *options = dynamic_cast<OptionsWindow *>(manager ? manager->findWindow("optionswindow") : nullptr))
    options->close();
}
