#include "gui/shell/AppShell.h"
#include "engine/sdl/KMain.h"
#include "world/standin/LevelPreviewStandIn.h"

int main(int argc, char **argv) {
  // Until the game's own start-up exists, the first screen shows a level.
  LevelPreviewStandIn::install();
  return KMain::run(argc, argv, AppShell::make());
}
