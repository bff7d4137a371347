#pragma once
// The script function of the cheat codes: "gromph" unlocks every level.
struct lua_State;

// HOOK: the script host calls this once when it opens its Lua state.
void registerCheatScriptFunctions(lua_State *L);
