/*
 * Turns one script argument into bounded text, checking its type first and its length second.
 */
#include "gui/util/ScriptArguments.h"

#include "engine/src/generic/KEngine.h"

#include <lua.hpp>

std::string scriptTextArgument(lua_State *L, int index) {
  int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER)
    return std::string();
  size_t len = 0;
  const char *s = lua_tolstring(L, index, &len);
  if (len <= kMaxScriptText)
    return std::string(s, len);
  // Not inside a UTF-8 sequence: back off its continuation bytes.
  size_t cut = kMaxScriptText;
  // s[cut] is the first byte left out: if a three-byte character starts at 4095, cut goes back
  // from 4096 to 4095.
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
    --cut;
  KEngine::log("Script text of %zu bytes cut to %zu", len, cut);
  return std::string(s, cut);
}
