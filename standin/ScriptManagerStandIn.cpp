/*
 * Owns a single Lua state: the constructor opens it, loads a chosen set of libraries and registers
 * the framework's functions, and the destructor closes it. Callers push a function and its
 * arguments, then run them through callLuaProtected.
 */
#include "standin/ScriptManagerStandIn.h"

#include "gui/cheats/CheatScriptFunctions.h"
#include "gui/app/FrameworkScriptFunctions.h"
#include "engine/src/generic/KEngine.h"
#include "gui/manager/ManagerScriptFunctions.h"
#include "gui/util/UtilityScriptFunctions.h"

#include <initializer_list>

#include <lua.hpp>

namespace {

ScriptManagerStandIn *g_instance = nullptr;

// The message handler of every protected call made through the host.
int harrowAlert(lua_State *) { return 0; }

} // namespace

ScriptManagerStandIn *ScriptManagerStandIn::getInstance() {
  if (!g_instance)
    g_instance = new ScriptManagerStandIn();
  return g_instance;
}

ScriptManagerStandIn *ScriptManagerStandIn::peekInstance() { return g_instance; }

void ScriptManagerStandIn::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

ScriptManagerStandIn::ScriptManagerStandIn() {
  state_ = luaL_newstate();
  // The object still exists without a state, so newThread and the destructor check for null.
  if (!state_) {
    KEngine::log("ScriptManager: no memory for the Lua state");
    return;
  }
  // The libraries a line or a script may want; no files, no OS, no C
  // modules, and nothing that loads precompiled chunks from files.
  const luaL_Reg libraries[] = {{"_G", luaopen_base},          {LUA_COLIBNAME, luaopen_coroutine},
                                {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string},
                                {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const luaL_Reg &library : libraries) {
    // luaL_requiref sets the global and also leaves the module on the stack, hence the pop.
    luaL_requiref(state_, library.name, library.func, 1);
    lua_pop(state_, 1);
  }
  // This must follow the loop above, because opening the base library is what defines both
  // functions.
  for (const char *name : {"dofile", "loadfile"}) {
    lua_pushnil(state_);
    lua_setglobal(state_, name);
  }
  lua_register(state_, "HarrowAlert", harrowAlert);
  registerUtilityScriptFunctions(state_);
  registerFrameworkScriptFunctions(state_);
  registerCheatScriptFunctions(state_);
  registerManagerScriptFunctions(state_);
}

ScriptManagerStandIn::~ScriptManagerStandIn() {
  if (!state_)
    return;
  lua_gc(state_, LUA_GCCOLLECT, 0);
  lua_close(state_);
}

lua_State *ScriptManagerStandIn::newThread() {
  // lua_newthread pushes without checking for room.
  if (!state_ || !lua_checkstack(state_, 1))
    return nullptr;
  return lua_newthread(state_);
}

int ScriptManagerStandIn::callLuaProtected(lua_State *L, int nargs, int nresults) {
  if (!lua_checkstack(L, 1))
    return LUA_ERRMEM;
  lua_getglobal(L, "HarrowAlert");
  // The handler goes to index 1, beneath everything else, where the call cannot disturb it. With
  // f, a, b on the stack and nargs 2, it becomes handler, f, a, b; one result leaves handler, r,
  // and the remove leaves r. The fixed index 1 also holds when older values lie below the
  // function.
  lua_insert(L, 1);
  int status = lua_pcall(L, nargs, nresults, 1);
  lua_remove(L, 1);
  return status;
}
