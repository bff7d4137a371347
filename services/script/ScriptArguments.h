#pragma once
// Reading the arguments of a registered script function: by position; a
// value that is no number reads as 0; indices and counts round as
// floor(x + 0.5), NaN giving 0 and huge values the int limits; an optional
// number counts only when it is a number. Texts: scriptTextArgument
// (gui/util/ScriptArguments.h).
struct lua_State;

double scriptNumberArgument(lua_State *L, int index);
int scriptIndexArgument(lua_State *L, int index);
bool hasScriptNumberArgument(lua_State *L, int index);
bool scriptBoolArgument(lua_State *L, int index);
