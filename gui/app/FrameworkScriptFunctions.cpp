/*
 * Gives Lua scripts global functions for string table text, frame timing and questions about
 * platform and language; each wrapper returns how many values it pushed, which tells Lua what the
 * call yields.
 */
#include "gui/app/FrameworkScriptFunctions.h"

#include "gui/time/FrameTimer.h"
#include "gui/app/Languages.h"
#include "gui/app/PlatformServices.h"
#include "gui/util/ScriptArguments.h"
#include "gui/data/StringTable.h"

#include <lua.hpp>

#include <string>

namespace {

int luaGetString(lua_State *L) {
  auto arg = [L](int index) { return scriptTextArgument(L, index); };
  std::string s = StringTable::getInstance()->getString(arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
  // The explicit length carries the text over whole even if it holds a zero byte.
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

int luaGetDeltaT(lua_State *L) {
  lua_pushnumber(L, FrameTimer::getInstance()->getStep());
  return 1;
}

int luaGetSpeed(lua_State *L) {
  lua_pushnumber(L, FrameTimer::getInstance()->getSpeed());
  return 1;
}

int luaSetSpeed(lua_State *L) {
  // A missing or non-numeric argument arrives here as 0, with no Lua error raised.
  FrameTimer::getInstance()->setSpeed(lua_tonumberx(L, 1, nullptr));
  return 0;
}

int luaIsSteamDeck(lua_State *L) {
  lua_pushboolean(L, PlatformServices::isSteamDeck());
  return 1;
}

int luaIsJapanese(lua_State *L) {
  lua_pushboolean(L, Languages::getInstance()->isJapanese());
  return 1;
}

int luaIsInternational(lua_State *L) {
  lua_pushboolean(L, Languages::getInstance()->isInternational());
  return 1;
}

} // namespace

void registerFrameworkScriptFunctions(lua_State *L) {
  // Each name becomes a global, replacing one already there, so this has to run before scripts
  // call them.
  lua_register(L, "getString", luaGetString);
  lua_register(L, "getDeltaT", luaGetDeltaT);
  lua_register(L, "getSpeed", luaGetSpeed);
  lua_register(L, "setSpeed", luaSetSpeed);
  lua_register(L, "isSteamDeck", luaIsSteamDeck);
  lua_register(L, "isJapanese", luaIsJapanese);
  lua_register(L, "isInternational", luaIsInternational);
}
