#include "FrameworkScriptFunctions.h"

#include "FrameTimer.h"
#include "Languages.h"
#include "PlatformServices.h"
#include "StringTable.h"

#include <lua.hpp>

#include <string>

namespace {

// A string or number argument as text (numbers in Lua's own form); anything
// else, or a missing argument, as empty.
std::string textArg(lua_State *L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER)
    return std::string();
  size_t len = 0;
  const char *s = lua_tolstring(L, index, &len);
  return std::string(s, len);
}

int luaGetString(lua_State *L) {
  std::string s = StringTable::getInstance()->getString(textArg(L, 1), textArg(L, 2), textArg(L, 3),
                                                        textArg(L, 4), textArg(L, 5), textArg(L, 6));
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
  lua_register(L, "getString", luaGetString);
  lua_register(L, "getDeltaT", luaGetDeltaT);
  lua_register(L, "getSpeed", luaGetSpeed);
  lua_register(L, "setSpeed", luaSetSpeed);
  lua_register(L, "isSteamDeck", luaIsSteamDeck);
  lua_register(L, "isJapanese", luaIsJapanese);
  lua_register(L, "isInternational", luaIsInternational);
}
