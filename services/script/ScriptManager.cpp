/*
 * Owns the Lua state, fills it with the game's functions, runs the start-up scripts and puts
 * limits on script calls. runScriptFile and callLuaProtected both go through limitedCall, which
 * resets the counters when the outermost call begins and installs checkHook. The allocator, the
 * log gate, stopCall and countUse only note in stop_ why a call must end; checkHook raises the Lua
 * error that ends it. The state's allocator carries the host pointer, so static functions find
 * their host from a bare lua_State.
 */
#include "services/script/ScriptManager.h"

#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "gui/app/FrameworkScriptFunctions.h"
#include "gui/cheats/CheatScriptFunctions.h"
#include "gui/manager/Manager.h"
#include "gui/manager/ManagerScriptFunctions.h"
#include "gui/window/Window.h"
#include "gui/util/UtilityScriptFunctions.h"
#include "services/highscores/OnlineScoreFunctions.h"
#include "services/options/Options.h"
#include "services/options/OptionsScriptFunctions.h"
#include "services/script/ScriptArguments.h"
#include "services/script/ScriptGameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ScriptManager *g_instance = nullptr;

std::chrono::steady_clock::time_point steadyNow() { return std::chrono::steady_clock::now(); }

ScriptManager::Clock g_clock = &steadyNow;

// The host whose call runs on this thread, for the log gate: lines other
// threads log meanwhile are not the script's.
thread_local ScriptManager *t_running = nullptr;

// The list is built at first use, so addRegistration also works while the static objects of other
// files are still being set up.
std::vector<ScriptManager::Registration> &registrations() {
  static std::vector<ScriptManager::Registration> list;
  return list;
}

// "DASSERT" and "DEBUG_OUTPUT": checks and traces of the scripts' authors.
int doNothing(lua_State *) { return 0; }

// Keeps the error message (with the file and line Lua put in front of it)
// for the log.
int keepErrorMessage(lua_State *L) {
  if (!lua_isstring(L, 1)) {
    // The place is pushed first and the text second, so the concat joins them in that order:
    // "tips.lua:12: (error object is a table value)".
    luaL_where(L, 1);
    lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    lua_concat(L, 2);
  }
  return 1;
}

// "tips.lua:12": the script's file without its folder, and a line.
std::string scriptPlace(const lua_Debug &ar, int line) {
  std::string file;
  // Lua marks a chunk loaded from a file with a leading '@'; "@/data/tips.lua" becomes "tips.lua".
  // Other sources, such as C functions, have no path and use Lua's short form.
  if (ar.source && ar.source[0] == '@') {
    file = ar.source + 1;
    const size_t slash = file.find_last_of('/');
    if (slash != std::string::npos)
      file.erase(0, slash + 1);
  } else {
    file = ar.short_src;
  }
  // Lua gives -1 where it knows no current line, so such a place stays without a number.
  if (line > 0)
    file += ":" + std::to_string(line);
  return file;
}

// Where the function at index was defined; needs one free stack slot.
std::string describeFunction(lua_State *L, int index) {
  lua_Debug ar;
  // A copy is pushed because the ">" option of lua_getinfo pops the function it describes; the
  // original stays where it was.
  lua_pushvalue(L, index);
  if (!lua_getinfo(L, ">S", &ar))
    return "(unknown)";
  return scriptPlace(ar, ar.linedefined);
}

std::string fileName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lua calls this for an error outside any protected call and aborts the process when it returns,
// so the log line is the last thing to come from it.
int logPanic(lua_State *L) {
  const char *message = lua_tostring(L, -1);
  KEngine::log("Lua panic: %s", message ? message : "(no message)");
  return 0;
}

// Peeks, so that a script call does not create the Manager. A window of that name that does not
// implement ScriptGameWindow counts as none.
ScriptGameWindow *findGameWindow() {
  Manager *manager = Manager::peekInstance();
  if (!manager)
    return nullptr;
  return dynamic_cast<ScriptGameWindow *>(manager->findWindow("gamewindow"));
}

} // namespace

ScriptManager *ScriptManager::getInstance() {
  if (!g_instance)
    createInstance(AppFolders::getInstance()->getScriptsFolder());
  return g_instance;
}

// The folder matters just for the call that creates the host; later calls return the existing one
// and run no script again.
ScriptManager *ScriptManager::createInstance(const std::string &scriptsFolder) {
  if (g_instance)
    return g_instance;
  // The pointer is set before the scripts run, so a getInstance call made from a function they use
  // finds this host and does not start a second one.
  g_instance = new ScriptManager();
  g_instance->runStartupScripts(scriptsFolder);
  // The level, comic and level-select functions come after the scripts:
  // the scripts only define functions at load time, which find them later.
  if (g_instance->state_)
    for (Registration fn : registrations())
      fn(g_instance->state_);
  return g_instance;
}

ScriptManager *ScriptManager::peekInstance() { return g_instance; }

void ScriptManager::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// A function already in the list is not added or run again. With a host alive it runs at once; the
// list also outlives the host, so the next one gets the same functions.
void ScriptManager::addRegistration(Registration fn) {
  if (!fn)
    return;
  std::vector<Registration> &list = registrations();
  if (std::find(list.begin(), list.end(), fn) != list.end())
    return;
  list.push_back(fn);
  if (g_instance && g_instance->state_)
    fn(g_instance->state_);
}

// Functions already put into a living state stay there; this affects hosts created later.
void ScriptManager::clearRegistrations() { registrations().clear(); }

ScriptManager::ScriptManager() {
  // Lua allocates through allocate while lua_newstate is still running, so memoryUsed_ and
  // callDepth_ must have their start values before this line.
  state_ = lua_newstate(&ScriptManager::allocate, this);
  if (!state_) {
    KEngine::log("ScriptManager: no memory for the Lua state");
    return;
  }
  lua_atpanic(state_, logPanic);
  KEngine::setLogGate(&ScriptManager::logGate);
  // Only the math library: nothing a script runs can reach files, the
  // system or the loading of code.
  luaL_requiref(state_, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(state_, 1);

  // HarrowAlert must exist before the first callLuaProtected, which looks it up by name as its
  // message handler.
  registerOwnFunctions();
  registerUtilityScriptFunctions(state_);
  registerFrameworkScriptFunctions(state_);
  if (Options *options = Options::getInstance())
    registerOptionsScriptFunctions(state_, options);
  registerCheatScriptFunctions(state_);
  registerManagerScriptFunctions(state_);
  registerOnlineScoreFunctions(state_);
}

ScriptManager::~ScriptManager() {
  if (!state_)
    return;
  // The gate was set only once a state existed, so a host without one returns above and leaves the
  // gate alone.
  KEngine::setLogGate(nullptr);
  lua_gc(state_, LUA_GCCOLLECT, 0);
  // Closing frees every block through allocate, which still updates this host's counter, so it has
  // to happen while the members are alive.
  lua_close(state_);
}

void ScriptManager::registerOwnFunctions() {
  lua_register(state_, "DASSERT", doNothing);
  lua_register(state_, "DEBUG_OUTPUT", doNothing);
  registerBound(state_, "HarrowAlert", this, &ScriptManager::alert);
  registerBound(state_, "bigger", this, &ScriptManager::bigger);
  registerBound(state_, "mult", this, &ScriptManager::mult);
  registerBound(state_, "getGooArea", this, &ScriptManager::getGooArea);
  registerBound(state_, "addSpecialEaten", this, &ScriptManager::addSpecialEaten);
}

lua_State *ScriptManager::newThread() {
  // lua_newthread pushes without checking for room.
  if (!state_ || !lua_checkstack(state_, 1))
    return nullptr;
  // The thread stays on the main state's stack, and that keeps it from being collected until it is
  // popped or anchored elsewhere.
  return lua_newthread(state_);
}

// --- limits ----------------------------------------------------------------

ScriptManager *ScriptManager::hostOf(lua_State *L) {
  // Every thread of a state shares its allocator and user data, so this also works for a thread
  // made by newThread. A state with another allocator has no host.
  void *ud = nullptr;
  if (!L || lua_getallocf(L, &ud) != &ScriptManager::allocate)
    return nullptr;
  return static_cast<ScriptManager *>(ud);
}

void *ScriptManager::allocate(void *ud, void *block, size_t oldSize, size_t newSize) {
  auto *host = static_cast<ScriptManager *>(ud);
  // Without a block, oldSize tells the kind of object, not a size.
  const size_t old = block ? oldSize : 0;
  // Size 0 is Lua's request to free; the block may be null then, and old is 0 in that case.
  if (newSize == 0) {
    std::free(block);
    host->memoryUsed_ -= old;
    return nullptr;
  }
  if (newSize > old) {
    // Between script calls the host's own work may use kHostReserve on top of the ceiling, so a
    // script that filled its share does not make that work fail.
    const size_t limit = host->callDepth_ > 0 ? kMemoryCeiling : kMemoryCeiling + kHostReserve;
    // The min keeps the unsigned subtraction from wrapping: memory taken from the reserve can
    // already exceed the limit of a script call, and room is then 0.
    const size_t room = limit - std::min(limit, host->memoryUsed_);
    if (newSize - old > room) {
      // Lua collects its garbage and asks again before it gives up.
      if (host->callDepth_ > 0 && host->stop_ == Stop::None)
        host->stop_ = Stop::Memory;
      return nullptr;
    }
  }
  void *moved = std::realloc(block, newSize);
  // The counter moves only on success, since a failed realloc leaves the old block in place. With
  // 1000 bytes in use, growing a block from 100 to 160 gives 1060.
  if (moved)
    host->memoryUsed_ = host->memoryUsed_ - old + newSize;
  return moved;
}

void ScriptManager::setClock(Clock clock) {
  g_clock = clock ? clock : &steadyNow;
}

std::string ScriptManager::stopReason() const {
  char text[96];
  switch (stop_) {
  case Stop::Budget:
    std::snprintf(text, sizeof text, "it ran over %lld instructions", kInstructionBudget);
    break;
  case Stop::Memory:
    // Shifting by 20 turns bytes into MiB: 67108864 would print as 64.
    std::snprintf(text, sizeof text, "it needed more than %zu MiB", kMemoryCeiling >> 20);
    break;
  case Stop::Time:
    std::snprintf(text, sizeof text, "it ran longer than %g seconds", kTimeLimit);
    break;
  case Stop::Lines:
    std::snprintf(text, sizeof text, "the game functions it called logged over %d lines",
                  kMostLoggedLines);
    break;
  case Stop::Bound:
    return boundReason_;
  default:
    std::snprintf(text, sizeof text, "the game is quitting");
    break;
  }
  return text;
}

bool ScriptManager::logGate() {
  // Lines logged outside a script call, and the host's own, pass uncounted.
  ScriptManager *host = t_running;
  if (!host || host->callDepth_ == 0 || host->ownLine_)
    return true;
  if (host->callLines_ < kMostLoggedLines) {
    ++host->callLines_;
    return true;
  }
  // The line over the limit is dropped and the stop noted; no Lua error is raised here, because
  // the gate runs inside whatever C++ code is logging.
  if (!host->isHardStop())
    host->stop_ = Stop::Lines;
  return false;
}

void ScriptManager::logOwn(const std::string &line) {
  // The flag takes the line past the gate, so the message about a stop still appears after the
  // script has used up its lines.
  ownLine_ = true;
  KEngine::log("%s", line.c_str());
  ownLine_ = false;
}

void ScriptManager::stopCall(lua_State *L, const std::string &why) {
  ScriptManager *host = hostOf(L);
  // The first hard stop keeps its reason; a later bound does not replace it.
  if (!host || host->callDepth_ == 0 || host->isHardStop())
    return;
  host->stop_ = Stop::Bound;
  host->boundReason_ = why;
}

bool ScriptManager::countUse(lua_State *L, const char *what, int most) {
  ScriptManager *host = hostOf(L);
  if (!host || host->callDepth_ == 0)
    return true;
  if (host->isHardStop())
    return false;
  // The use is counted before the comparison: with most at 2 the first two uses pass, and the
  // third notes the stop and returns false, so the caller must skip its work. Counts start again
  // with the next outermost call.
  if (++host->uses_[what] <= most)
    return true;
  stopCall(
      L, std::string(what) +
             (most == 1 ? " may be used once" : " may be used " + std::to_string(most) + " times") +
             " in one script call");
  return false;
}

void ScriptManager::checkHook(lua_State *L, lua_Debug *ar) {
  ScriptManager *host = hostOf(L);
  if (!host || host->callDepth_ == 0)
    return;
  if (!host->isHardStop()) {
    // Return events also come here but say nothing about how many instructions ran. Were the
    // interval 1000 and the budget 2500, the third count event would end the call at 3000.
    if (ar->event == LUA_HOOKCOUNT)
      host->callInstructions_ += kCheckInterval;
    const auto now = g_clock();
    // The hook can fire on every return, so the quit check is made at most once per interval. A
    // pending quit found here takes precedence over the budget and the time.
    const bool lookForQuit =
        now - host->lastQuitLook_ >= std::chrono::milliseconds(kQuitLookMilliseconds);
    if (lookForQuit)
      host->lastQuitLook_ = now;
    if (lookForQuit && KEngine::isQuitPending())
      host->stop_ = Stop::Quit;
    else if (host->callInstructions_ > kInstructionBudget)
      host->stop_ = Stop::Budget;
    else if (std::chrono::duration<double>(now - host->callStart_).count() > kTimeLimit)
      host->stop_ = Stop::Time;
    else
      return;
  }
  // Place and message are worked out at the first raise; later raises in the same call repeat
  // them, so the reported line stays the one where the stop began.
  if (!host->stopRaised_) {
    host->stopRaised_ = true;
    lua_getinfo(L, "Sl", ar);
    lua_Debug caller;
    if (ar->currentline > 0)
      host->stopWhere_ = scriptPlace(*ar, ar->currentline);
    // A game function returning: the script line that called it.
    else if (lua_getstack(L, 1, &caller) && lua_getinfo(L, "Sl", &caller) && caller.currentline > 0)
      host->stopWhere_ = scriptPlace(caller, caller.currentline);
    host->stopMessage_ = host->stopWhere_ + ": stopped, " + host->stopReason();
    // From here on every instruction fails, so nothing of the call goes on.
    lua_sethook(L, checkHook, LUA_MASKCOUNT, 1);
  }
  // The text lives in the host because lua_error does not return, and a local string might not be
  // destroyed.
  lua_pushstring(L, host->stopMessage_.c_str());
  lua_error(L);
}

int ScriptManager::limitedCall(lua_State *L, int nargs, int nresults, int handler,
                               const std::string &what, bool logStop) {
  ScriptManager *host = hostOf(L);
  if (!host)
    return lua_pcall(L, nargs, nresults, handler);
  // A nested call finds the outer call's hook here and must put it back, or the rest of the outer
  // script would run with the wrong settings.
  const lua_Hook oldHook = lua_gethook(L);
  const int oldMask = lua_gethookmask(L);
  const int oldCount = lua_gethookcount(L);
  ScriptManager *const outerRunning = t_running;
  // Only the outermost call resets the counters. A script that calls a game function that calls
  // back into Lua therefore spends one shared budget, and cannot gain time by nesting.
  if (host->callDepth_++ == 0) {
    host->callInstructions_ = 0;
    host->callStart_ = g_clock();
    host->lastQuitLook_ = host->callStart_;
    host->stop_ = Stop::None;
    host->stopLogged_ = false;
    host->stopRaised_ = false;
    host->stopWhere_.clear();
    host->callLines_ = 0;
    host->uses_.clear();
  }
  t_running = host;
  // Also on every return, so that a game function that took long (or woke
  // on the quit, or passed a bound) is followed by a look at once.
  lua_sethook(L, checkHook, LUA_MASKCOUNT | LUA_MASKRET, kCheckInterval);
  const int status = lua_pcall(L, nargs, nresults, handler);
  lua_sethook(L, oldHook, oldMask, oldCount);
  t_running = outerRunning;
  --host->callDepth_;
  // stopLogged_ makes one stop give one line although the error may pass through several nested
  // calls. Without a recorded script line, the caller's description names the place.
  if (status != LUA_OK && logStop && host->stop_ != Stop::None && !host->stopLogged_) {
    const std::string &where = host->stopWhere_.empty() ? what : host->stopWhere_;
    host->logOwn("Script " + where + " stopped: " + host->stopReason());
    host->stopLogged_ = true;
  }
  return status;
}

// --- calls ------------------------------------------------------------------

int ScriptManager::callLuaProtected(lua_State *L, int nargs, int nresults) {
  // The handler goes below the function, wherever the call sits on the
  // stack.
  const int function = lua_gettop(L) - nargs;
  // With 5 values on the stack and nargs 2, the function is at 3. The handler goes in at 3 and
  // moves the function to 4; after the call the handler is removed, and the results begin at 3.
  if (nargs < 0 || function < 1)
    return LUA_ERRRUN;
  if (!lua_checkstack(L, 2))
    return LUA_ERRMEM;
  // Described before the call, since lua_pcall takes the function off the stack.
  const std::string what = describeFunction(L, function);
  lua_getglobal(L, "HarrowAlert");
  lua_insert(L, function);
  int status = limitedCall(L, nargs, nresults, function, what, true);
  lua_remove(L, function);
  return status;
}

bool ScriptManager::runScriptFile(lua_State *L, const std::string &path) {
  if (!L || path.empty())
    return false;
  // Opened just to see whether it can be: a script that is not there returns false without a log
  // line.
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (!file)
    return false;
  std::fclose(file);
  if (!lua_checkstack(L, 2))
    return false;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, keepErrorMessage);
  // Text only: a precompiled chunk can crash the interpreter.
  int status = luaL_loadfilex(L, path.c_str(), "t");
  bool logged = false;
  if (status == LUA_OK) {
    // The stop is not logged inside, because the error message kept by the handler already carries
    // it and is logged below with the full path.
    status = limitedCall(L, 0, 1, top + 1, fileName(path), false);
    // A call it made into the scripts may have logged the stop already.
    ScriptManager *host = hostOf(L);
    // At depth 0 this was the outermost call, so the flag was reset at its start and speaks of
    // this run.
    logged = host && host->callDepth_ == 0 && host->stopLogged_;
  }
  if (status != LUA_OK && !logged) {
    const char *message = lua_tostring(L, -1);
    const std::string line = "Script " + path + " failed: " + (message ? message : "(no message)");
    if (ScriptManager *host = hostOf(L))
      host->logOwn(line);
    else
      KEngine::log("%s", line.c_str());
  }
  // Drops the handler and the result or error message, leaving the caller's stack as it was.
  lua_settop(L, top);
  return status == LUA_OK;
}

void ScriptManager::runStartupScripts(const std::string &folder) {
  // The names are appended directly, so folder must end with a slash. A script that fails does not
  // keep the next ones from running.
  for (const char *name : {"tips.lua", "comics.lua", "levelmusic.lua"})
    runScriptFile(state_, folder + name);
}

// --- the host's own functions ----------------------------------------------

int ScriptManager::alert(lua_State *) { return 0; }

void ScriptManager::scaleGoos(double factor, bool all, int n) {
  ScriptGameWindow *game = findGameWindow();
  if (!game)
    return;
  // Set before any goo is looked at, so the call counts as a cheat even when n matches no goo.
  game->setCheatUsed();
  for (int i = 0; i < game->getNumGoos(); ++i) {
    if (!all && i != n)
      continue;
    double area = 0.0;
    if (!game->getGooArea(i, &area))
      continue;
    // An area of 50 with factor 3 becomes 150. A factor of 0 or below gives an area that is
    // refused, and the goo keeps its size.
    double grown = area * factor;
    // A goo of no size, negative size or NaN would break its physics body.
    if (!std::isfinite(grown) || grown <= 0.0) {
      KEngine::log("Goo %d cannot take the area %g", i, grown);
      continue;
    }
    game->setGooArea(i, grown);
  }
}

int ScriptManager::bigger(lua_State *L) {
  // bigger() triples the area of every goo, bigger(2) that of goo 2 alone.
  scaleGoos(3.0, !hasScriptNumberArgument(L, 1), scriptIndexArgument(L, 1));
  return 0;
}

int ScriptManager::mult(lua_State *L) {
  // mult(0.5) halves all goos and mult(2, 1) doubles goo 1. Without a factor the argument reads as
  // 0, so each goo is refused and logged.
  scaleGoos(scriptNumberArgument(L, 1), !hasScriptNumberArgument(L, 2), scriptIndexArgument(L, 2));
  return 0;
}

int ScriptManager::getGooArea(lua_State *L) {
  // Without a number goo 0 is meant. An absent goo or window gives area 0, so the script gets a
  // number in either case.
  int n = hasScriptNumberArgument(L, 1) ? scriptIndexArgument(L, 1) : 0;
  double area = 0.0;
  ScriptGameWindow *game = findGameWindow();
  if (!game || n < 0 || n >= game->getNumGoos() || !game->getGooArea(n, &area))
    area = 0.0;
  lua_pushnumber(L, area);
  return 1;
}

int ScriptManager::addSpecialEaten(lua_State *L) {
  int n = scriptIndexArgument(L, 1);
  // Each one is counted on its own: a huge count would hold the game for
  // minutes.
  if (n > kMaxSpecialEaten) {
    // A count over the limit is refused whole, not cut down, and the script call is marked to
    // stop.
    stopCall(L, "addSpecialEaten(" + std::to_string(n) + ") counts over " +
                    std::to_string(kMaxSpecialEaten) + " at a time");
    return 0;
  }
  ScriptGameWindow *game = findGameWindow();
  if (!game)
    return 0;
  // Zero or a negative count adds nothing.
  for (int i = 0; i < n; ++i)
    game->addSpecialEaten();
  return 0;
}
