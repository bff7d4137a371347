/*
 * Nothing is cached here: each function looks the Manager up again on every call, so a widget
 * whose margins should follow a changed inset has to ask again and set them anew.
 */
#include "screens/hud/HudMargins.h"

#include "gui/manager/Manager.h"

namespace HudMargins {

namespace {
constexpr int kWithoutManager = 10;
}

int left() {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->getLeftMargin() : kWithoutManager;
}

int right() {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->getRightMargin() : kWithoutManager;
}

int top() {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->getTopMargin() : kWithoutManager;
}

int bottom() {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->getBottomMargin() : kWithoutManager;
}

} // namespace HudMargins
