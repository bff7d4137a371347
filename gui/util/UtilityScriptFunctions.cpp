/*
 * Wraps the distance, number-text and random helpers as Lua C functions. Each wrapper reads its
 * arguments by stack position through numberArg or roundedArg, calls its helper, pushes one value
 * and returns 1, the number of results Lua takes from the stack. Scripts can reach them once
 * registerUtilityScriptFunctions has set them as globals.
 */
#include "gui/util/UtilityScriptFunctions.h"

#include "gui/util/NumberUtils.h"
#include "gui/util/Point.h"
#include "gui/util/RandomUtils.h"
#include "gui/util/TextUtils.h"

#include <lua.hpp>

namespace {

double numberArg(lua_State *L, int index) { return lua_tonumberx(L, index, nullptr); }

int roundedArg(lua_State *L, int index) { return roundToInt(numberArg(L, index)); }

int luaDistanceBetweenPoints(lua_State *L) {
  lua_pushnumber(L, distance(numberArg(L, 1), numberArg(L, 2), numberArg(L, 3), numberArg(L, 4)));
  return 1;
}

int luaIntToCommaString(lua_State *L) {
  std::string s = HGUI::intToCommaString(roundedArg(L, 1));
  // Lua copies the bytes, so the local string may go away; the explicit length keeps zero bytes
  // too.
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

int luaIntToFrancs(lua_State *L) {
  std::string s = HGUI::intToFrancs(roundedArg(L, 1));
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

int luaRandomDouble(lua_State *L) {
  lua_pushnumber(L, randomBetween(numberArg(L, 1), numberArg(L, 2)));
  return 1;
}

int luaRandomInt(lua_State *L) {
  lua_pushnumber(L, randomIntBetween(roundedArg(L, 1), roundedArg(L, 2)));
  return 1;
}

} // namespace

void registerUtilityScriptFunctions(lua_State *L) {
  lua_register(L, "distanceBetweenPoints", luaDistanceBetweenPoints);
  lua_register(L, "intToCommaString", luaIntToCommaString);
  lua_register(L, "intToFrancs", luaIntToFrancs);
  lua_register(L, "randomDouble", luaRandomDouble);
  lua_register(L, "randomInt", luaRandomInt);
}
