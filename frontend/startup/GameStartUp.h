#pragma once
// The game's start-up, shut-down and event hooks: start-up creates the
// services, the Manager and the entity definitions, loads the active
// profile's results and shows the first screen; shut-down writes the
// settings and the profile's results and deletes everything in a fixed
// order. Every step writes its line to the debug log.
#include "gui/host/GameHost.h"

namespace HGUI {
class Window;
}

class GameStartUp : public HGUI::FrontEndHost {
public:
  // Makes the first screen until the game's window table exists; without
  // one, or when it makes nothing, the first screen is an empty black
  // window named "logoscreens".
  using FirstScreenFactory = HGUI::Window *(*)();
  void setFirstScreenFactory(FirstScreenFactory factory) { firstScreenFactory = factory; }

  // The boot bar steps a full start-up takes.
  static constexpr int kBootSteps = 17;

  void startUp() override;
  void shutDown() override;
  void onEvent(GuiEvent *event) override;

private:
  FirstScreenFactory firstScreenFactory = nullptr;
  HGUI::Window *firstScreen = nullptr;
};
