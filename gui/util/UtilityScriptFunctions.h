#pragma once
// The script functions of the utilities: "distanceBetweenPoints",
// "intToCommaString", "intToFrancs", "randomDouble" and "randomInt".
// Numeric arguments go through Lua's conversion: a numeric text counts as its
// number, anything else as 0.
struct lua_State;

// HOOK: the script host calls this once when it opens its Lua state.
void registerUtilityScriptFunctions(lua_State *L);
