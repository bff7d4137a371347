#include "gui/util/ScriptArguments.h"

#include <lua.hpp>

std::string scriptTextArgument(lua_State *L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER)
    return std::string();
  size_t len = 0;
  const char *s = lua_tolstring(L, index, &len);
  return std::string(s, len);
}
