/*
 * Connects the engine's frame loop to the game. startUp prepares the random seed, base path,
 * switches, log and render driver before the front end starts, then returns the Manager's window;
 * ticks and draws go to the Manager. The switches live in one global, and the mipmap choice is
 * also held by ImageMap, so code that changes one must change the other.
 */
#include "gui/shell/AppShell.h"
#include "gui/host/GameHost.h"

#include <tinyxml.h>

#include "gui/app/AppFolders.h"
#include "gui/image/ImageMap.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/platform/KRandom.h"
#include "gui/manager/Manager.h"

namespace {
AppShell::Switches g_switches;
}

namespace AppShell {

Switches parseSwitches(const std::string &arguments) {
  auto has = [&arguments](const char *word) { return arguments.find(word) != std::string::npos; };
  Switches s;
  s.verbose = has("-verbose");
  // Tested in this order, each on its own: the last one present wins.
  if (has("-opengl")) {
    s.openGL = true;
    s.direct3D = s.metal = false;
  }
  if (has("-direct3d")) {
    s.direct3D = true;
    s.openGL = s.metal = false;
  }
  if (has("-metal")) {
    s.metal = true;
    s.openGL = s.direct3D = false;
  }
  if (has("-nomipmaps"))
    s.mipmaps = false;
  return s;
}

const Switches &getSwitches() { return g_switches; }
bool mipmapsEnabled() { return ImageMap::mipmapsAllowed(); }
void setMipmapsEnabled(bool on) {
  g_switches.mipmaps = on;
  ImageMap::setMipmapsAllowed(on);
}
void resetSwitches() {
  g_switches = Switches();
  ImageMap::setMipmapsAllowed(g_switches.mipmaps);
}

KWindowSDL *startUp(const char *arguments) {
  KRandom::seedFromClock();
  KMiscTools::initBasePath();
  // A null pointer becomes an empty text, because a std::string cannot be built from null.
  g_switches = parseSwitches(arguments ? arguments : "");
  // Passed on before the front end starts, so images loaded during its start-up already follow the
  // switch.
  ImageMap::setMipmapsAllowed(g_switches.mipmaps);
  if (g_switches.verbose) {
    std::string path = AppFolders::getInstance()->getUserFolder() + "verboselog.txt";
    KEngine::enableLog(path.c_str(), "greygoo", "1", 0);
  }
  // No driver switch gives 1, "-opengl" alone gives 0, and "-opengl -direct3d" gives 1.
  KEngine::setRenderDriver(g_switches.useDirect3D() ? 1 : 0);
  TiXmlBase::SetCondenseWhiteSpace(false);

  HGUI::frontEnd().startUp();
  return Manager::getInstance()->getEngineWindow();
}

void runUpdateTick() {
  // The platform's per-tick hook does nothing on this desktop build.
  Manager::getInstance()->update();
}

void runDrawFrame() { Manager::getInstance()->draw(); }

void shutDown() { HGUI::frontEnd().shutDown(); }

KShell make() {
  KShell shell;
  // The lambda converts the KWindowSDL pointer to the KWindow pointer that the callback returns.
  shell.startUp = [](const char *arguments) -> KWindow * { return startUp(arguments); };
  shell.runUpdateTick = runUpdateTick;
  shell.runDrawFrame = runDrawFrame;
  shell.shutDown = shutDown;
  return shell;
}

} // namespace AppShell
