#pragma once
// Until the level select exists, the window under its name takes the
// player straight into the first level of the level table: when it is shown
// it starts that level in the game window and hands over to it. A level
// that cannot start leaves one log line and returns to the main menu.
#include "gui/window/Window.h"

class FirstLevelRoad : public HGUI::Window {
public:
  FirstLevelRoad();
  void update() override;

private:
  bool started = false;
};
