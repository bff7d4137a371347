/*
 * Keeps one table of host pointers and answers each accessor with the installed object or, for a
 * null entry, the neutral object held here. The choice is made anew on every call, so installing
 * or resetting takes effect at the next accessor call, while a reference fetched earlier still
 * names the old object.
 */
#include "gui/host/GameHost.h"

#include "gui/host/HostSlot.h"

#include <lua.hpp>

#include "gui/manager/Manager.h"

namespace HGUI {

int ScriptHost::callProtected(lua_State *L, int nargs, int nresults) {
  // With 0 for the message handler, Lua leaves the original error value on the stack, without a
  // traceback.
  return lua_pcall(L, nargs, nresults, 0);
}

void FrontEndHost::startUp() {
  Manager::createEngineWindow();
  Manager::getInstance()->findMainWindows();
}

void FrontEndHost::shutDown() { Manager::destroyInstance(); }

namespace {

SettingsHost neutralSettings;
DisplayModesHost neutralDisplayModes;
ScriptHost neutralScript;
SavedProgressHost neutralSavedProgress;
TickServicesHost neutralTickServices;
LoadingTextHost neutralLoadingText;
FrontEndHost neutralFrontEnd;

GameHost installed;

} // namespace

// Replaces the whole table: an entry left null goes back to neutral instead of keeping its
// previous host. Only pointers are copied, so the hosts must outlive their installation.
void installGameHost(const GameHost &host) { installed = host; }
void resetGameHost() { installed = GameHost(); }
const GameHost &installedGameHost() { return installed; }

SettingsHost &settings() { return installedOr(installed.settings, neutralSettings); }
DisplayModesHost &displayModes() { return installedOr(installed.displayModes, neutralDisplayModes); }
ScriptHost &scriptHost() { return installedOr(installed.script, neutralScript); }
SavedProgressHost &savedProgress() { return installedOr(installed.savedProgress, neutralSavedProgress); }
TickServicesHost &tickServices() { return installedOr(installed.tickServices, neutralTickServices); }
LoadingTextHost &loadingText() { return installedOr(installed.loadingText, neutralLoadingText); }
FrontEndHost &frontEnd() { return installedOr(installed.frontEnd, neutralFrontEnd); }

} // namespace HGUI
