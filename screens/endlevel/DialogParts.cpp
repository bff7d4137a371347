/*
 * Builds the buttons, transitions and layout that the end-of-level windows have in common, and
 * looks up other windows by name. A button made here is already a child of its parent and reports
 * to the listener given. A transition is only configured: nothing moves until the caller hands it
 * to a window or chains it behind another transition.
 */
#include "screens/endlevel/DialogParts.h"

#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"

namespace DialogParts {

HGUI::TextButton *addButton(HGUI::Window *parent, HGUI::Listener *listener, const std::string &key,
                            const std::string &tooltipKey, int width, int marginX, int marginY,
                            int horizontal, int vertical) {
  StringTable *strings = StringTable::getInstance();
  auto *button = new HGUI::TextButton(0);
  button->setText(strings->getString(key));
  // An empty tooltip key leaves the tooltip off, and the string table is not asked for it.
  if (!tooltipKey.empty())
    button->setTooltip(true, strings->getString(tooltipKey));
  button->setUseRelativePosition(false, false);
  button->setUseRelativeSize(false, false);
  button->setSize(width, 0);
  button->setMargins(marginX, marginY);
  button->setAlignment(horizontal, vertical);
  button->setListener(listener);
  parent->addChild(button);
  return button;
}

HGUI::Transition *makeTransition(int type, int secondary, double angle, double seconds) {
  auto *transition = new HGUI::Transition();
  transition->setType(type);
  transition->setSecondaryType(secondary);
  transition->setAngle(angle);
  transition->setDuration(seconds);
  return transition;
}

HGUI::Window *find(const char *name) {
  // Without a Manager no window can be found, so callers have one null to test for both cases.
  Manager *manager = Manager::peekInstance();
  return manager ? manager->findWindow(name) : nullptr;
}

void placeCentred(HGUI::Window &dialog, int width, int height) {
  dialog.setUseRelativePosition(false, false);
  dialog.setUseRelativeSize(false, false);
  dialog.setSize(width, height);
  dialog.setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignCentre);
  dialog.setFocusLock(false);
  dialog.setBringToFrontOnClick(false);
}

} // namespace DialogParts
