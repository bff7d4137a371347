/*
 * Supplies the GUI framework with one process-wide set of fake host services and logs selected
 * calls as text. The accessors go through installed(), which hands the doubles to the framework on
 * first use; a test that uses no accessor must call install() or reset() itself. Calls reach the
 * log only while recording is on, but state changes such as the loaded flags happen either way.
 */
#include "tests/support/gui/FakeGameHost.h"

#include <lua.hpp>

#include "gui/app/FrameworkScriptFunctions.h"
#include "gui/cheats/CheatScriptFunctions.h"
#include "gui/manager/ManagerScriptFunctions.h"
#include "gui/util/UtilityScriptFunctions.h"

namespace fakehost {

namespace {

struct Doubles {
  Settings settings;
  DisplayModes displayModes;
  SavedProgress savedProgress;
  TickServices tickServices;
  LoadingText loadingText;
  Script script;
  FrontEnd frontEnd;
};

// The framework keeps pointers to these members, so reset() assigns new values in place and the
// addresses stay the same.
Doubles &doubles() {
  static Doubles d;
  return d;
}

bool g_installed = false;
bool g_recording = false;
std::vector<std::string> g_calls;

const char *nameOf(HGUI::SavedProgressHost::Store store) {
  switch (store) {
  case HGUI::SavedProgressHost::TotalEntitiesEaten:
    return "TotalEntitiesEaten";
  case HGUI::SavedProgressHost::MidLevelProgress:
    return "MidLevelProgress";
  case HGUI::SavedProgressHost::LevelProgress:
    return "LevelProgress";
  }
  return "?";
}

// install() uses doubles() directly; going through this function there would recurse, as the flag
// is set last.
Doubles &installed() {
  if (!g_installed)
    install();
  return doubles();
}

} // namespace

// With 1024 x 768 marked unsupported this picks 800 x 600, and it picks that too when both are
// marked. Depth is stored as 32 even in a window, where getFullscreenDepth() still answers -1.
void Settings::chooseDisplayMode() {
  for (auto mode : {std::make_pair(1024, 768), std::make_pair(800, 600)})
    if (installed().displayModes.isSupported(mode.first, mode.second, windowed ? -1 : 32,
                                             windowed)) {
      setDisplay(mode.first, mode.second, 32, windowed, vsync);
      return;
    }
  setDisplay(800, 600, 32, windowed, vsync);
}

// Nothing reaches the disk; tests look at the counter.
bool Settings::writeSettings() {
  ++writes;
  return true;
}

void SavedProgress::saveAndUnload(Store store) {
  record(std::string(nameOf(store)) + "::saveAndUnload");
  loaded[store] = false;
}

void SavedProgress::load(Store store, const std::string &profileName, const std::string &stem) {
  record(std::string(nameOf(store)) + "::load(" + profileName + "," + stem + ")");
  loaded[store] = true;
}

void TickServices::updateSplashAds() { record("SplashAds::update"); }
void TickServices::updateHttpRequests() { record("WinHttpHelperManager::update"); }
void TickServices::updateIntroLoop(double) { record("IntroLoop::update"); }
void TickServices::updateMusic(double) { record("MusicSystem::update"); }
void TickServices::clearControllerBackRequests() { record("IOSGameController::clear"); }

void LoadingText::prepare() { record("LoadingText::prepare"); }
void LoadingText::draw(float, float, float) { record("LoadingText::draw"); }
void LoadingText::destroy() { record("LoadingText::destroyInstance"); }

lua_State *Script::getState() {
  if (state)
    return state;
  state = luaL_newstate();
  const luaL_Reg libraries[] = {{"_G", luaopen_base},          {LUA_COLIBNAME, luaopen_coroutine},
                                {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
                                {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const luaL_Reg &library : libraries) {
    // luaL_requiref leaves the module on the stack, hence the pop after each one. The io, os,
    // package and debug libraries are not opened, so scripts that use them fail here.
    luaL_requiref(state, library.name, library.func, 1);
    lua_pop(state, 1);
  }
  registerUtilityScriptFunctions(state);
  registerFrameworkScriptFunctions(state);
  registerCheatScriptFunctions(state);
  registerManagerScriptFunctions(state);
  return state;
}

lua_State *Script::newThread() {
  lua_State *L = getState();
  // The new thread is pushed on the main state's stack, which needs a free slot. That stack entry
  // also keeps the thread from being collected, so it must stay there while the thread is in use.
  if (!L || !lua_checkstack(L, 1))
    return nullptr;
  return lua_newthread(L);
}

void Script::close() {
  if (state)
    lua_close(state);
  // Clearing the pointer lets the next getState() open a new state, and keeps the destructor from
  // closing this one twice.
  state = nullptr;
}

void FrontEnd::onEvent(GuiEvent *) { record("gameOnEvent"); }

void install() {
  Doubles &d = doubles();
  HGUI::GameHost host;
  host.settings = &d.settings;
  host.displayModes = &d.displayModes;
  host.script = &d.script;
  host.savedProgress = &d.savedProgress;
  host.tickServices = &d.tickServices;
  host.loadingText = &d.loadingText;
  host.frontEnd = &d.frontEnd;
  HGUI::installGameHost(host);
  g_installed = true;
}

// Closing the script state invalidates each lua_State pointer a test still holds, threads
// included. The recording switch keeps its setting; only the noted calls are dropped.
void reset() {
  Doubles &d = doubles();
  d.script.close();
  d.settings = Settings();
  d.displayModes = DisplayModes();
  d.savedProgress = SavedProgress();
  d.frontEnd = FrontEnd();
  g_calls.clear();
  install();
}

Settings &settings() { return installed().settings; }
DisplayModes &displayModes() { return installed().displayModes; }
SavedProgress &savedProgress() { return installed().savedProgress; }
Script &script() { return installed().script; }
FrontEnd &frontEnd() { return installed().frontEnd; }

void setRecording(bool on) { g_recording = on; }
void record(const std::string &call) {
  if (g_recording)
    g_calls.push_back(call);
}
const std::vector<std::string> &calls() { return g_calls; }
void clearCalls() { g_calls.clear(); }

} // namespace fakehost
