#include "engine/sdl/KMain.h"
#include "frontend/app/Composition.h"
#include "gui/shell/AppShell.h"

int main(int argc, char **argv) {
  Composition::install();
  return KMain::run(argc, argv, AppShell::make());
}
