#pragma once
// The script functions of the Manager: "fps" switches the frame-rate labels;
// "cout", "reload" and "load" go to the same-named operations of the
// Manager's console. Each finds the Manager when called and does nothing
// while there is none; none returns a value.
struct lua_State;

// HOOK: the script host calls this once when it opens its Lua state.
void registerManagerScriptFunctions(lua_State *L);
