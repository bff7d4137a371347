/*
 * Binds the global Lua name "gromph" to the cheat object's unlock, creating that object if needed.
 */
#include "gui/cheats/CheatScriptFunctions.h"

#include "gui/cheats/Cheats.h"

#include <lua.hpp>

namespace {

int luaUnlockAllLevels(lua_State *) {
  Cheats::getInstance()->unlockAllLevels();
  return 0;
}

} // namespace

void registerCheatScriptFunctions(lua_State *L) { lua_register(L, "gromph", luaUnlockAllLevels); }
