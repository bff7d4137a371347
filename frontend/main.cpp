#include "engine/sdl/KMain.h"
#include "engine/src/generic/KWindow.h"
#include "frontend/app/Composition.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/window/Window.h"

#include <cstdlib>
#include <cstring>

namespace {

// GREYGOO_EXIT_AT=first-screen or main-menu ends the process as soon as
// that screen is presented (the main menu with the logos skipped, as a
// click skips them). For the start-up benchmark, which times and counts
// whole processes: what the game starts once the screen shows (fonts
// rendering ahead on the workers) is not start-up, so the process ends
// at the present, before the frame loop starts it.
KShell exitingShell(KShell shell, bool toMainMenu) {
  static KWindow *window = nullptr;
  auto startUp = shell.startUp;
  shell.startUp = [startUp](const char *arguments) { return window = startUp(arguments); };
  auto update = shell.runUpdateTick;
  auto draw = shell.runDrawFrame;
  shell.runDrawFrame = [update, draw, toMainMenu]() {
    draw();
    if (toMainMenu) {
      window->flipBackBuffer(false);
      Manager *manager = Manager::getInstance();
      if (HGUI::Window *logos = manager->findWindow("logoscreens"))
        logos->setVisible(false);
      if (HGUI::Window *menu = manager->findWindow("mainmenu")) {
        menu->setVisible(true);
        manager->bringWindowToFront(menu);
      }
      update();
      draw();
    }
    window->flipBackBuffer(false);
    std::_Exit(0);
  };
  shell.shutDown = []() { std::_Exit(0); };
  return shell;
}

} // namespace

int main(int argc, char **argv) {
  Composition::install();
  KShell shell = AppShell::make();
  if (const char *exitAt = std::getenv("GREYGOO_EXIT_AT"))
    shell = exitingShell(shell, std::strcmp(exitAt, "main-menu") == 0);
  return KMain::run(argc, argv, shell);
}
