/*
 * Fills a KShell with lambdas that capture nothing and share one window through a file-level
 * pointer. The pointer is set at start-up and null again after shut-down, so a frame drawn outside
 * that span does nothing.
 */
#include "KStandInShell.h"

#include "KEngine.h"
#include "KWindowSDL.h"

namespace {
KWindowSDL *g_window = nullptr;
}

namespace KStandInShell {

KShell make() {
  KShell shell;
  shell.startUp = [](const char *) -> KWindow * {
    g_window = KEngine::createWindow();
    g_window->createGameWindow(1024, 768, 32, true, "Grey Goo");
    g_window->setFixedStep(true, 16, 1);
    g_window->setClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    return g_window;
  };
  shell.runUpdateTick = [] {};
  shell.runDrawFrame = [] {
    if (g_window)
      g_window->setWorldView(0, 0, 0, 1.0f, true);
  };
  shell.shutDown = [] {
    delete g_window;
    g_window = nullptr;
  };
  return shell;
}

} // namespace KStandInShell
