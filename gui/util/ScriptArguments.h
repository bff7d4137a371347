#pragma once
// Reading the arguments of a script function the way every registered
// function does.
#include <string>

struct lua_State;

// A string or number argument as text (numbers in Lua's own form); anything
// else, or a missing argument, as empty.
std::string scriptTextArgument(lua_State *L, int index);
