#include "frontend/table/PendingWindow.h"

#include "gui/manager/Manager.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"

PendingWindow::PendingWindow(const std::string &name, bool framed)
    : HGUI::FancyWindow(framed ? 1 : -1, false, "") {
  setName(name);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setAlignment(AlignCentre, AlignCentre);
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

void PendingWindow::handleEvent(GuiEvent *event) {
  if (event && event->kind == GuiEvent::KeyUp)
    backToMainMenu();
}

bool PendingWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool PendingWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void PendingWindow::backToMainMenu() {
  Manager *manager = Manager::peekInstance();
  HGUI::Window *menu = manager ? manager->findWindow("mainmenu") : nullptr;
  if (!menu || !isVisible() || getTransition())
    return;
  auto *out = new HGUI::Transition();
  out->setType(5);
  out->setDuration(0.25);
  auto *in = new HGUI::Transition();
  in->setType(6);
  in->setDuration(0.25);
  out->setNext(in);
  out->setNextTarget(menu);
  menu->setFocusLock(true);
  manager->bringWindowToFrontByName("mainmenu");
  setTransition(out);
  setFocusLock(false);
}
