#pragma once
// The game's Lua host: one Lua 5.3 state with only the math library, the
// game's registered functions as globals and the three start-up scripts
// ("tips.lua", "comics.lua", "levelmusic.lua"). Created on first use,
// closed at shut-down; main thread only.
//
// Libraries above services add their script functions without the host
// knowing them: addRegistration(fn) keeps fn and calls it on the state,
// now when the state exists, else when it is created, after the start-up
// scripts have run (they only define functions at load time). Bound
// functions (a global that calls an operation of one object) go through
// registerBound.
//
// Scripts are game data, not trusted code: every call the host makes into
// them (start-up scripts, callLuaProtected) runs under an instruction budget,
// a memory ceiling, a time limit and a bound on the lines the game's
// functions log for it, and stops once the game is asked to quit. A game
// function whose own bound a call passes stops the call too (stopCall,
// countUse). A stopped call fails as any failing script does, with one log
// line naming the script, and the game plays on.
#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include <lua.hpp>

class ScriptManager {
public:
  using Registration = void (*)(lua_State *L);

  // Created on first use: opens the state, registers the host's own
  // functions, runs the start-up scripts from the scripts folder, then the
  // added registrations.
  static ScriptManager *getInstance();
  // As getInstance, with the start-up scripts taken from scriptsFolder
  // (ending in '/'); the existing host when there is one.
  static ScriptManager *createInstance(const std::string &scriptsFolder);
  // The host, or null when there is none.
  static ScriptManager *peekInstance();
  // Collects the garbage, closes the state (and every thread of it) and
  // deletes the host; nothing when there is none.
  static void destroyInstance();

  // Adds a registration function; runs it at once when the state exists.
  // Kept for every later state too. Adding the same function twice keeps
  // one entry.
  static void addRegistration(Registration fn);
  // Forgets every added registration (tests).
  static void clearRegistrations();

  // Instructions one call may run (nested calls share their outermost
  // call's budget). Our own script functions run a few hundred at most.
  static constexpr long long kInstructionBudget = 20000000;
  // Instructions between two looks at the budget and the clock. Kept small:
  // one instruction may compare or join strings of many megabytes, or call
  // a game function that takes a while.
  static constexpr int kCheckInterval = 16;
  // Running time of a call between two looks at the quit request (each
  // pumps SDL's events, too dear for every check).
  static constexpr int kQuitLookMilliseconds = 10;
  // The most specials one addSpecialEaten call counts; no level has a
  // hundredth of that.
  static constexpr int kMaxSpecialEaten = 1000;
  // What the state may hold while a script runs; our scripts need well
  // under a megabyte. Between calls the host itself may go a little above,
  // so that its own pushes never fail outside a protected call.
  static constexpr size_t kMemoryCeiling = size_t(64) << 20;
  static constexpr size_t kHostReserve = size_t(4) << 20;
  // Bytes the state holds now.
  size_t getMemoryUsed() const { return memoryUsed_; }
  // Real time one call may run, the game functions it calls included (an
  // online request waits up to 15 s). A level start runs its scripts in well
  // under a second, even in a checking build on a busy machine.
  static constexpr double kTimeLimit = 20.0;
  // Lines the game's functions may log during one call (our scripts make
  // them log none); the line past it is dropped and the call stops.
  static constexpr int kMostLoggedLines = 20;
  // The clock the time limit and the look for a quit read; tests drive
  // their own. Null restores the steady clock.
  using Clock = std::chrono::steady_clock::time_point (*)();
  static void setClock(Clock clock);

  // For a game function a script called: stops the running call as the
  // function returns, with "why" as the reason in the call's one log line.
  // The first stop of a call wins; nothing outside a call.
  static void stopCall(lua_State *L, const std::string &why);
  // Counts one use of a game function that one call may use at most `most`
  // times (names the function in the stop's line). Past that the call is
  // stopped and false answered: the function then does nothing. True
  // outside a call.
  static bool countUse(lua_State *L, const char *what, int most);

  // Null only when Lua could not allocate the state.
  lua_State *getState() const { return state_; }
  // A new thread of the state, kept alive on the state's own stack; null
  // when there is no room left.
  lua_State *newThread();

  // Calls the function below the nargs arguments on top of L's stack with
  // the message handler "HarrowAlert", which reports nothing and returns
  // nothing, so after a run-time error the error value is nil. Answers the
  // call status (0 on success, the results left on the stack).
  static int callLuaProtected(lua_State *L, int nargs, int nresults);

  // Loads a script file as text (never precompiled) and runs it. A missing
  // or empty path does nothing; a load or run error is logged with the
  // file and line and abandons the script there. True when it ran through.
  static bool runScriptFile(lua_State *L, const std::string &path);
  // Runs "tips.lua", "comics.lua" and "levelmusic.lua" from folder, in
  // this order; one failing script does not stop the next.
  void runStartupScripts(const std::string &folder);

  // Registers a global that calls (object->*operation)(L) and returns what
  // it returns. The object must outlive every call through the state.
  template <class T>
  static void registerBound(lua_State *L, const char *name, T *object,
                            int (T::*operation)(lua_State *));

  // The host's own functions (bound to the host).
  int alert(lua_State *L);
  int bigger(lua_State *L);
  int mult(lua_State *L);
  int getGooArea(lua_State *L);
  int addSpecialEaten(lua_State *L);

private:
  ScriptManager();
  ~ScriptManager();
  ScriptManager(const ScriptManager &) = delete;
  ScriptManager &operator=(const ScriptManager &) = delete;

  void registerOwnFunctions();

  enum class Stop { None, Budget, Memory, Quit, Time, Lines, Bound };
  // The state's allocator: counts what the state holds and refuses to grow
  // past the ceiling.
  static void *allocate(void *ud, void *block, size_t oldSize, size_t newSize);
  std::string stopReason() const;
  // Stops that make every further instruction of the call fail.
  bool isHardStop() const { return stop_ != Stop::None && stop_ != Stop::Memory; }
  // Installed as the engine's log gate while the host exists: counts the
  // lines logged during a call on the thread running it.
  static bool logGate();
  // Logs one of the host's own lines, which the gate lets through.
  void logOwn(const std::string &line);
  // Every kCheckInterval instructions of a limited call and at every
  // return; looks at the quit request every kQuitLookMilliseconds.
  static void checkHook(lua_State *L, lua_Debug *ar);
  // The host owning L's state; null for a state made elsewhere.
  static ScriptManager *hostOf(lua_State *L);
  // lua_pcall under the limits; what names the script in the log. With
  // logStop, a stopped call logs its one line here (runScriptFile logs its
  // failures itself).
  static int limitedCall(lua_State *L, int nargs, int nresults, int handler,
                         const std::string &what, bool logStop);
  // Sets the cheat flag and multiplies the area of goo n, or of every goo,
  // by factor.
  void scaleGoos(double factor, bool all, int n);

  template <class T> struct Binding {
    T *object;
    int (T::*operation)(lua_State *);
  };
  template <class T> static int callBound(lua_State *L);

  lua_State *state_ = nullptr;
  size_t memoryUsed_ = 0;
  int callDepth_ = 0;
  long long callInstructions_ = 0;
  // When the running call last looked at the quit request (or began).
  std::chrono::steady_clock::time_point lastQuitLook_;
  Stop stop_ = Stop::None;
  bool stopLogged_ = false;
  // Where the running call was stopped ("tips.lua:12").
  std::string stopWhere_;
  // The message the stopped call fails with; kept here, as the hook leaves
  // by a long jump that runs no destructors.
  std::string stopMessage_;
  bool stopRaised_ = false;
  // When the outermost running call began.
  std::chrono::steady_clock::time_point callStart_;
  int callLines_ = 0;
  bool ownLine_ = false;
  // The reason a game function gave for a Bound stop.
  std::string boundReason_;
  // Uses of counted game functions in the running call.
  std::map<std::string, int> uses_;
};

template <class T> int ScriptManager::callBound(lua_State *L) {
  auto *binding = static_cast<Binding<T> *>(lua_touserdata(L, lua_upvalueindex(1)));
  return (binding->object->*binding->operation)(L);
}

template <class T>
void ScriptManager::registerBound(lua_State *L, const char *name, T *object,
                                  int (T::*operation)(lua_State *)) {
  if (!L || !lua_checkstack(L, 2))
    return;
  auto *binding = static_cast<Binding<T> *>(lua_newuserdata(L, sizeof(Binding<T>)));
  binding->object = object;
  binding->operation = operation;
  lua_pushcclosure(L, &ScriptManager::callBound<T>, 1);
  lua_setglobal(L, name);
}
