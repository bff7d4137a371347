#include "frontend/app/FrontEndRoads.h"

#include "frontend/levelselect/LevelSelect.h"
#include "frontend/options/OptionsWindow.h"

void FrontEndRoads::refreshLevelSelect(HGUI::Window &levelSelect) {
  if (auto *select = dynamic_cast<LevelSelect *>(&levelSelect))
    select->refresh();
}

void FrontEndRoads::showLevelSelectAfterVictory(HGUI::Window &levelSelect) {
  auto *select = dynamic_cast<LevelSelect *>(&levelSelect);
  if (!select)
    return;
  select->refresh();
  if (select->getRequestedPage() == select->getCurrentPage())
    select->setRequestedPage(-1);
  select->showPage();
}

void FrontEndRoads::openOptionsFromGame(HGUI::Window &options) {
  if (auto *window = dynamic_cast<OptionsWindow *>(&options))
    window->setOpenedFromGame(OptionsWindow::FromGame);
}
