/*
 * Creates transitions and links an outgoing one to an incoming one, so that attaching the first to
 * a window sets up the whole change of screens.
 */
#include "frontend/common/ScreenTransitions.h"

#include "gui/manager/Manager.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"

namespace ScreenTransitions {

HGUI::Transition *make(int type, int secondaryType, double angle, double seconds) {
  auto *transition = new HGUI::Transition();
  transition->setType(type);
  transition->setSecondaryType(secondaryType);
  transition->setAngle(angle);
  transition->setDuration(seconds);
  return transition;
}

void handOver(HGUI::Window &window, HGUI::Transition *out, HGUI::Transition *in,
              HGUI::Window *next) {
  // With no next window, in is still chained after out, but with a null target.
  if (next)
    next->setFocusLock(true);
  out->setNext(in);
  out->setNextTarget(next);
  window.setTransition(out);
  window.setFocusLock(false);
}

HGUI::Window *find(const char *name) {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->findWindow(name) : nullptr;
}

} // namespace ScreenTransitions
