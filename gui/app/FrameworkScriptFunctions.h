#pragma once
// The script functions of the framework's services: "getString" (string
// table), "getDeltaT", "getSpeed" and "setSpeed" (frame timer),
// "isSteamDeck" (platform services), "isJapanese" and "isInternational"
// (language).
struct lua_State;

// HOOK: the script host calls this once when it opens its Lua state.
void registerFrameworkScriptFunctions(lua_State *L);
