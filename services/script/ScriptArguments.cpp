/*
 * Reads script arguments with Lua calls that raise no error; a missing one gives 0 or false, and a
 * numeric string passes as a number.
 */
#include "services/script/ScriptArguments.h"

#include "gui/util/NumberUtils.h"

#include <lua.hpp>

double scriptNumberArgument(lua_State *L, int index) { return lua_tonumberx(L, index, nullptr); }

int scriptIndexArgument(lua_State *L, int index) {
  return roundToInt(scriptNumberArgument(L, index));
}

bool hasScriptNumberArgument(lua_State *L, int index) { return lua_isnumber(L, index) != 0; }

bool scriptBoolArgument(lua_State *L, int index) { return lua_toboolean(L, index) != 0; }
