#pragma once
// Reading the arguments of a script function the way every registered
// function does.
#include <cstddef>
#include <string>

struct lua_State;

// The longest text a script hands the game, in bytes. Our longest real text
// is a few hundred bytes; a megabyte of tip text would cost seconds a frame.
constexpr size_t kMaxScriptText = 4096;

// A string or number argument as text (numbers in Lua's own form); anything
// else, or a missing argument, as empty. A longer text is cut to
// kMaxScriptText bytes, at a character boundary, with one log line.
std::string scriptTextArgument(lua_State *L, int index);
