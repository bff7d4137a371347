/*
 * Shows an empty window that goes back to the main menu on a mouse click inside it or on the
 * release of a key.
 */
#include "frontend/table/PendingWindow.h"

#include "frontend/common/ScreenTransitions.h"
#include "gui/manager/Manager.h"
#include "gui/window/GuiEvent.h"

PendingWindow::PendingWindow(const std::string &name, bool framed)
    : HGUI::FancyWindow(framed ? 1 : -1, false, "") {
  setName(name);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setAlignment(AlignCentre, AlignCentre);
  // Framed, it is a fixed 440 x 220 box in the centre; otherwise its size is relative, at the full
  // 1.0 each way.
  if (framed) {
    setUseRelativeSize(false, false);
    setSize(440, 220);
  } else {
    setUseRelativeSize(true, true);
    setRelativeSize(1.0, 1.0);
  }
}

void PendingWindow::mouseUpInside(int x, int y, int button) {
  HGUI::FancyWindow::mouseUpInside(x, y, button);
  backToMainMenu();
}

// Events are not passed on to the base class, and a key press alone does nothing.
void PendingWindow::handleEvent(GuiEvent *event) {
  if (event && event->kind == GuiEvent::KeyUp)
    backToMainMenu();
}

bool PendingWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool PendingWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void PendingWindow::backToMainMenu() {
  HGUI::Window *menu = ScreenTransitions::find("mainmenu");
  // A window already in transition ignores further clicks and keys, so the hand-over is not
  // started twice.
  if (!menu || !isVisible() || getTransition())
    return;
  Manager::getInstance()->bringWindowToFrontByName("mainmenu");
  ScreenTransitions::handOver(*this, ScreenTransitions::make(5, 0, 0, 0.25),
                              ScreenTransitions::make(6, 0, 0, 0.25), menu);
}
