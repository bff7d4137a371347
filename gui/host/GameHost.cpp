#include "gui/host/GameHost.h"

#include <lua.hpp>

#include "gui/manager/Manager.h"

namespace HGUI {

int ScriptHost::callProtected(lua_State *L, int nargs, int nresults) {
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

template <typename T> T &either(T *chosen, T &neutral) { return chosen ? *chosen : neutral; }

} // namespace

void installGameHost(const GameHost &host) { installed = host; }
void resetGameHost() { installed = GameHost(); }
const GameHost &installedGameHost() { return installed; }

SettingsHost &settings() { return either(installed.settings, neutralSettings); }
DisplayModesHost &displayModes() { return either(installed.displayModes, neutralDisplayModes); }
ScriptHost &scriptHost() { return either(installed.script, neutralScript); }
SavedProgressHost &savedProgress() { return either(installed.savedProgress, neutralSavedProgress); }
TickServicesHost &tickServices() { return either(installed.tickServices, neutralTickServices); }
LoadingTextHost &loadingText() { return either(installed.loadingText, neutralLoadingText); }
FrontEndHost &frontEnd() { return either(installed.frontEnd, neutralFrontEnd); }

} // namespace HGUI
