#pragma once
// The game's start-up, shut-down and event hooks: start-up creates the
// services and the Manager (the entity definitions wait for their first
// use), loads the active profile's results and shows the first screen; shut-down writes the
// settings and the profile's results and deletes everything in a fixed
// order. Every step writes its line to the debug log.
#include "frontend/table/WindowTable.h"
#include "gui/host/GameHost.h"

class GameStartUp : public HGUI::FrontEndHost {
public:
  // The top-level windows; a window whose screen stands in elsewhere gets
  // its factory replaced here before start-up.
  WindowTable &getWindowTable() { return windows; }

  // The boot bar steps a full start-up takes.
  static constexpr int kBootSteps = 17;

  void startUp() override;
  void shutDown() override;
  void onEvent(GuiEvent *event) override;
  void refreshModeSelectLocks() override;
  void refreshLevelSelect() override;

private:
  WindowTable windows;
};
