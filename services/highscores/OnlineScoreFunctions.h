#pragma once
// The seven online script functions: "printWebsite", "validProfileName",
// "createProfile", "changeProfileName", "getLevelRank", "getLevelScores" and
// "submitScores". Each posts an XML body to a page of the high-score server
// (printWebsite: its own body to the address it is given), waits for the
// answer and returns the answer text, or empty text when the request failed.
// With no high-score server address set they fail at once.
struct lua_State;

// The script host calls this once when it opens its Lua state.
void registerOnlineScoreFunctions(lua_State *L);
