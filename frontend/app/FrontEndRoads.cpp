#include "frontend/app/FrontEndRoads.h"

#include "frontend/options/OptionsWindow.h"
#include "gui/host/GameHost.h"

void FrontEndRoads::refreshLevelSelect(HGUI::Window &) { HGUI::frontEnd().refreshLevelSelect(); }

void FrontEndRoads::showLevelSelectAfterVictory(HGUI::Window &) {
  HGUI::frontEnd().refreshLevelSelect();
}

void FrontEndRoads::openOptionsFromGame(HGUI::Window &options) {
  if (auto *window = dynamic_cast<OptionsWindow *>(&options))
    window->setOpenedFromGame(OptionsWindow::FromGame);
}
