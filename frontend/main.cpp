/*
 * Installs the composition, makes the shell, optionally wraps it to exit at a given point, and
 * runs it.
 */
#include "engine/sdl/KMain.h"
#include "frontend/app/Composition.h"
#include "frontend/app/ExitAt.h"
#include "gui/shell/AppShell.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  Composition::install();
  KShell shell = AppShell::make();
  const char *exitAt = std::getenv("GREYGOO_EXIT_AT");
  if (exitAt)
    shell = ExitAt::wrap(shell, exitAt);
  const int status = KMain::run(argc, argv, shell);
  // A run that ended with status 0 still fails if it never completed the road to the level.
  if (exitAt && std::strcmp(exitAt, "level") == 0 && status == 0 && !ExitAt::roadCompleted())
    return 1;
  return status;
}
