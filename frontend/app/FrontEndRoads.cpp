/*
 * Casts the plain windows it is handed to the front end's own types and leaves a window of another
 * type alone.
 */
#include "frontend/app/FrontEndRoads.h"

#include "frontend/levelselect/LevelSelect.h"
#include "frontend/options/OptionsWindow.h"

void FrontEndRoads::refreshLevelSelect(HGUI::Window &levelSelect) {
  if (auto *levels = dynamic_cast<LevelSelect *>(&levelSelect))
    levels->refresh();
}

void FrontEndRoads::showLevelSelectAfterVictory(HGUI::Window &levelSelect) {
  auto *levels = dynamic_cast<LevelSelect *>(&levelSelect);
  if (!levels)
    return;
  levels->refresh();
  // A requested page equal to the current one is replaced by -1 before showPage runs.
  if (levels->getRequestedPage() == levels->getCurrentPage())
    levels->setRequestedPage(-1);
  levels->showPage();
}

void FrontEndRoads::openOptionsFromGame(HGUI::Window &options) {
  if (auto *window = dynamic_cast<OptionsWindow *>(&options))
    window->setOpenedFromGame(OptionsWindow::FromGame);
}
