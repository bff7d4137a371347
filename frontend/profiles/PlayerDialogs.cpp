/*
 * Passes the focus lock from a closing dialog to the change player window, which is looked up by
 * name at each call; if it is not found, that part is skipped.
 */
#include "frontend/profiles/PlayerDialogs.h"

#include "frontend/profiles/ChangePlayerWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/manager/Manager.h"

namespace PlayerDialogs {

ChangePlayerWindow *changePlayerWindow() {
  Manager *manager = Manager::peekInstance();
  return manager ? dynamic_cast<ChangePlayerWindow *>(manager->findWindow("changeplayerwindow"))
                 : nullptr;
}

void close(HGUI::Window &dialog) {
  dialog.setTransition(FrontEndWidgets::makeTransition(10, 7, 90, 0.3));
  dialog.setFocusLock(false);
  if (ChangePlayerWindow *w = changePlayerWindow())
    w->setFocusLock(true);
}

void refreshChangePlayer(bool selectLast) {
  ChangePlayerWindow *w = changePlayerWindow();
  if (!w)
    return;
  w->refresh();
  // Has to follow refresh, so that the last entry is taken from the new list.
  if (selectLast)
    w->selectLast();
  w->setFocusLock(true);
}

} // namespace PlayerDialogs
