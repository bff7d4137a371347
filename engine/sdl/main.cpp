#include "AppShell.h"
#include "KMain.h"
#include "LevelPreviewStandIn.h"

int main(int argc, char **argv) {
  // Until the game's own start-up exists, the first screen shows a level.
  LevelPreviewStandIn::install();
  return KMain::run(argc, argv, AppShell::make());
}
