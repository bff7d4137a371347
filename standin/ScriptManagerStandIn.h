#pragma once
// Stand-in for the game's script host until it exists: one Lua 5.3 state
// with the standard libraries that touch neither files nor the system (base
// without dofile and loadfile, coroutine, table, string, math, utf8) and
// the script functions of the framework (utilities, frame clock, string
// table, languages, cheats, the Manager and its console), created on first
// use and closed at shut-down. The game's own scripts and the functions of
// the screens come with the real host.
struct lua_State;

class ScriptManagerStandIn {
public:
  // Created on first use: opens the state and registers the functions.
  static ScriptManagerStandIn *getInstance();
  // The host, or null when there is none.
  static ScriptManagerStandIn *peekInstance();
  // Collects the garbage and closes the state (every thread with it); the
  // next getInstance opens a new one.
  static void destroyInstance();

  // Null only when Lua could not allocate the state.
  lua_State *getState() const { return state_; }
  // A new thread of the state, kept alive on the state's own stack; null
  // when there is no room left.
  lua_State *newThread();

  // Calls the function below the nargs arguments on top of L's stack with
  // the host's message handler "HarrowAlert", which reports nothing and
  // returns nothing, so after a run-time error the error value is nil.
  // Answers the call status (0 on success, the results left on the stack).
  static int callLuaProtected(lua_State *L, int nargs, int nresults);

private:
  ScriptManagerStandIn();
  ~ScriptManagerStandIn();
  ScriptManagerStandIn(const ScriptManagerStandIn &) = delete;
  ScriptManagerStandIn &operator=(const ScriptManagerStandIn &) = delete;

  lua_State *state_ = nullptr;
};
