#include "services/script/ScriptManager.h"

#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "gui/app/FrameworkScriptFunctions.h"
#include "gui/cheats/CheatScriptFunctions.h"
#include "gui/manager/Manager.h"
#include "gui/manager/ManagerScriptFunctions.h"
#include "gui/window/Window.h"
#include "gui/util/UtilityScriptFunctions.h"
#include "services/highscores/OnlineScoreFunctions.h"
#include "services/options/Options.h"
#include "services/options/OptionsScriptFunctions.h"
#include "services/script/ScriptArguments.h"
#include "services/script/ScriptGameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

ScriptManager *g_instance = nullptr;

std::vector<ScriptManager::Registration> &registrations() {
  static std::vector<ScriptManager::Registration> list;
  return list;
}

// "DASSERT" and "DEBUG_OUTPUT": checks and traces of the scripts' authors.
int doNothing(lua_State *) { return 0; }

// Keeps the error message (with the file and line Lua put in front of it)
// for the log.
int keepErrorMessage(lua_State *L) {
  if (!lua_isstring(L, 1)) {
    luaL_where(L, 1);
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    lua_concat(L, 2);
  }
  return 1;
}

ScriptGameWindow *findGameWindow() {
  Manager *manager = Manager::peekInstance();
  if (!manager)
    return nullptr;
  return dynamic_cast<ScriptGameWindow *>(manager->findWindow("gamewindow"));
}

} // namespace

ScriptManager *ScriptManager::getInstance() {
  if (!g_instance)
    createInstance(AppFolders::getInstance()->getScriptsFolder());
  return g_instance;
}

ScriptManager *ScriptManager::createInstance(const std::string &scriptsFolder) {
  if (g_instance)
    return g_instance;
  g_instance = new ScriptManager();
  g_instance->runStartupScripts(scriptsFolder);
  // The level, comic and level-select functions come after the scripts:
  // the scripts only define functions at load time, which find them later.
  if (g_instance->state_)
    for (Registration fn : registrations())
      fn(g_instance->state_);
  return g_instance;
}

ScriptManager *ScriptManager::peekInstance() { return g_instance; }

void ScriptManager::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void ScriptManager::addRegistration(Registration fn) {
  if (!fn)
    return;
  std::vector<Registration> &list = registrations();
  if (std::find(list.begin(), list.end(), fn) != list.end())
    return;
  list.push_back(fn);
  if (g_instance && g_instance->state_)
    fn(g_instance->state_);
}

void ScriptManager::clearRegistrations() { registrations().clear(); }

ScriptManager::ScriptManager() {
  state_ = luaL_newstate();
  if (!state_) {
    KEngine::log("ScriptManager: no memory for the Lua state");
    return;
  }
  // Only the math library: nothing a script runs can reach files, the
  // system or the loading of code.
  luaL_requiref(state_, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(state_, 1);

  registerOwnFunctions();
  registerUtilityScriptFunctions(state_);
  registerFrameworkScriptFunctions(state_);
  if (Options *options = Options::getInstance())
    registerOptionsScriptFunctions(state_, options);
  registerCheatScriptFunctions(state_);
  registerManagerScriptFunctions(state_);
  registerOnlineScoreFunctions(state_);
}

ScriptManager::~ScriptManager() {
  if (!state_)
    return;
  lua_gc(state_, LUA_GCCOLLECT, 0);
  lua_close(state_);
}

void ScriptManager::registerOwnFunctions() {
  lua_register(state_, "DASSERT", doNothing);
  lua_register(state_, "DEBUG_OUTPUT", doNothing);
  registerBound(state_, "HarrowAlert", this, &ScriptManager::alert);
  registerBound(state_, "bigger", this, &ScriptManager::bigger);
  registerBound(state_, "mult", this, &ScriptManager::mult);
  registerBound(state_, "getGooArea", this, &ScriptManager::getGooArea);
  registerBound(state_, "addSpecialEaten", this, &ScriptManager::addSpecialEaten);
}

lua_State *ScriptManager::newThread() {
  // lua_newthread pushes without checking for room.
  if (!state_ || !lua_checkstack(state_, 1))
    return nullptr;
  return lua_newthread(state_);
}

int ScriptManager::callLuaProtected(lua_State *L, int nargs, int nresults) {
  // The handler goes below the function, wherever the call sits on the
  // stack.
  const int function = lua_gettop(L) - nargs;
  if (nargs < 0 || function < 1)
    return LUA_ERRRUN;
  if (!lua_checkstack(L, 1))
    return LUA_ERRMEM;
  lua_getglobal(L, "HarrowAlert");
  lua_insert(L, function);
  int status = lua_pcall(L, nargs, nresults, function);
  lua_remove(L, function);
  return status;
}

bool ScriptManager::runScriptFile(lua_State *L, const std::string &path) {
  if (!L || path.empty())
    return false;
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (!file)
    return false;
  std::fclose(file);
  if (!lua_checkstack(L, 2))
    return false;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, keepErrorMessage);
  // Text only: a precompiled chunk can crash the interpreter.
  int status = luaL_loadfilex(L, path.c_str(), "t");
  if (status == LUA_OK)
    status = lua_pcall(L, 0, 1, top + 1);
  if (status != LUA_OK) {
    const char *message = lua_tostring(L, -1);
    KEngine::log("Script %s failed: %s", path.c_str(), message ? message : "(no message)");
  }
  lua_settop(L, top);
  return status == LUA_OK;
}

void ScriptManager::runStartupScripts(const std::string &folder) {
  for (const char *name : {"tips.lua", "comics.lua", "levelmusic.lua"})
    runScriptFile(state_, folder + name);
}

// --- the host's own functions ----------------------------------------------

int ScriptManager::alert(lua_State *) { return 0; }

void ScriptManager::scaleGoos(double factor, bool all, int n) {
  ScriptGameWindow *game = findGameWindow();
  if (!game)
    return;
  game->setCheatUsed();
  for (int i = 0; i < game->getNumGoos(); ++i) {
    if (!all && i != n)
      continue;
    double area = 0.0;
    if (!game->getGooArea(i, &area))
      continue;
    double grown = area * factor;
    // A goo of no size, negative size or NaN would break its physics body.
    if (!std::isfinite(grown) || grown <= 0.0) {
      KEngine::log("Goo %d cannot take the area %g", i, grown);
      continue;
    }
    game->setGooArea(i, grown);
  }
}

int ScriptManager::bigger(lua_State *L) {
  scaleGoos(3.0, !hasScriptNumberArgument(L, 1), scriptIndexArgument(L, 1));
  return 0;
}

int ScriptManager::mult(lua_State *L) {
  scaleGoos(scriptNumberArgument(L, 1), !hasScriptNumberArgument(L, 2), scriptIndexArgument(L, 2));
  return 0;
}

int ScriptManager::getGooArea(lua_State *L) {
  int n = hasScriptNumberArgument(L, 1) ? scriptIndexArgument(L, 1) : 0;
  double area = 0.0;
  ScriptGameWindow *game = findGameWindow();
  if (!game || n < 0 || n >= game->getNumGoos() || !game->getGooArea(n, &area))
    area = 0.0;
  lua_pushnumber(L, area);
  return 1;
}

int ScriptManager::addSpecialEaten(lua_State *L) {
  int n = scriptIndexArgument(L, 1);
  ScriptGameWindow *game = findGameWindow();
  if (!game)
    return 0;
  for (int i = 0; i < n; ++i)
    game->addSpecialEaten();
  return 0;
}
