#pragma once
// The front end's side of the in-game dialogs' roads: the options window
// told to return to the paused game, and the level select brought up to date
// before it shows.
#include "screens/host/InGameRoads.h"

class FrontEndRoads : public InGameRoads {
public:
  void refreshLevelSelect(HGUI::Window &levelSelect) override;
  void showLevelSelectAfterVictory(HGUI::Window &levelSelect) override;
  void openOptionsFromGame(HGUI::Window &options) override;
};
