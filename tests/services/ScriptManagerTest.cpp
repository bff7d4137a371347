// The script host: the sandbox (only the math library), the argument
// conventions of registered functions as one table of snippets, protected
// calls with "HarrowAlert", script files (text only, errors logged with the
// file and line, one failing script not stopping the next), the limits of
// every call into the scripts (instructions, memory, a quit request) and
// registrations from libraries above the host.
#include "engine/src/generic/KEngine.h"
#include "services/http/OnlineSettings.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/options/Options.h"
#include "services/script/ScriptGameWindow.h"
#include "services/script/ScriptManager.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/ScriptClock.h"
#include "tests/gui/WindowTestFixture.h"
#include "tests/services/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The game window as the developer functions see it: two goos of areas
// 100 and 200.
class FakeGameWindow : public HGUI::Window, public ScriptGameWindow {
public:
  FakeGameWindow() { setName("gamewindow"); }
  int getNumGoos() const override { return static_cast<int>(areas.size()); }
  bool getGooArea(int index, double *area) const override {
    if (index < 0 || index >= getNumGoos() || !present[static_cast<size_t>(index)])
      return false;
    *area = areas[static_cast<size_t>(index)];
    return true;
  }
  void setGooArea(int index, double area) override { areas[static_cast<size_t>(index)] = area; }
  void setCheatUsed() override { cheatUsed = true; }
  void addSpecialEaten() override {
    ++specials;
    if (slow)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scriptclock::advance(secondsPerSpecial);
  }

  std::vector<double> areas{100, 200};
  std::vector<bool> present{true, true};
  bool cheatUsed = false;
  int specials = 0;
  // Each special takes at least a millisecond: a game function that is
  // dear to call.
  bool slow = false;
  // The same on the script clock a test drives.
  std::chrono::duration<double> secondsPerSpecial{0};
};

// Every value on the stack above top as text, joined by blanks: numbers in
// Lua's form, "nil", "true", "false", strings as they are.
std::string resultsAbove(lua_State *L, int top) {
  std::string out;
  for (int i = top + 1; i <= lua_gettop(L); ++i) {
    if (!out.empty())
      out += " ";
    if (lua_isnil(L, i))
      out += "nil";
    else if (lua_isboolean(L, i))
      out += lua_toboolean(L, i) ? "true" : "false";
    else if (const char *s = lua_tostring(L, i))
      out += s;
    else
      out += luaL_typename(L, i);
  }
  return out;
}

class ScriptManagerTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    windowtest::WindowTreeTest::SetUp();
    ScriptManager::destroyInstance();
    ScriptManager::clearRegistrations();
    host = ScriptManager::getInstance();
    L = host->getState();
    ASSERT_NE(L, nullptr);
    // Script time stands still unless a test moves it, so that the budget
    // and not the machine's speed stops a runaway.
    scriptclock::drive(std::chrono::seconds(0));
  }
  void TearDown() override {
    scriptclock::release();
    game.reset();
    ScriptManager::destroyInstance();
    ScriptManager::clearRegistrations();
    Options::destroyInstance();
    windowtest::WindowTreeTest::TearDown();
  }
  FakeGameWindow *addGameWindow() {
    game = std::make_unique<FakeGameWindow>();
    manager->addWindow(game.get());
    return game.get();
  }
  // Runs a chunk through the protected call and returns its results as
  // text, or "error" when it failed.
  std::string run(const std::string &code) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) {
      lua_settop(L, top);
      return "syntax";
    }
    int status = ScriptManager::callLuaProtected(L, 0, LUA_MULTRET);
    std::string out = status == LUA_OK ? resultsAbove(L, top) : "error";
    lua_settop(L, top);
    return out;
  }
  bool isGlobal(const char *name) {
    lua_getglobal(L, name);
    bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
  }
  std::string script(const std::string &name, const std::string &text) {
    std::string path = scripts.file(name);
    EXPECT_TRUE(testsupport::writeFile(path, text));
    return path;
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir scripts;
  ScriptManager *host = nullptr;
  lua_State *L = nullptr;
  std::unique_ptr<FakeGameWindow> game;
};

TEST_F(ScriptManagerTest, ScriptsGetTheMathLibraryAndNothingThatReachesFilesTheSystemOrLoading) {
  EXPECT_EQ(run("return math.floor(2.5), math.max(1, 4)"), "2 4");
  // ("load" is the console's own function.)
  for (const char *name : {"print",      "type",   "pairs",          "error",        "tostring",
                           "loadstring", "dofile", "loadfile",       "require",      "package",
                           "io",         "os",     "string",         "table",        "coroutine",
                           "utf8",       "debug",  "collectgarbage", "setmetatable", "rawset"})
    EXPECT_FALSE(isGlobal(name)) << name;
  EXPECT_EQ(run("return io.open('/etc/passwd')"), "error");
}

TEST_F(ScriptManagerTest, TheStateStartsWithTheMathTableAndTheRegisteredFunctionsOnly) {
  // The 45 functions of the host's creation and the math table; the level,
  // comic and level-select functions come from the libraries above,
  // through registrations.
  // clang-format off
  const std::set<std::string> expected = {
      "HarrowAlert", "DASSERT", "DEBUG_OUTPUT", "bigger", "mult", "getGooArea", "addSpecialEaten",
      "randomInt", "randomDouble", "distanceBetweenPoints", "intToFrancs", "intToCommaString",
      "getDeltaT", "getSpeed", "setSpeed", "getString", "isSteamDeck", "isJapanese", "isInternational",
      "gromph", "fps", "cout", "reload", "load", "getWidth", "getHeight", "setMusicVolume",
      "getMusicVolume", "getEffectiveControlMethod", "getControlMethod", "setControlMethod",
      "isDownloadable", "isIOS", "isIPad", "isIPhone", "is0_5DeviceByWindowSize",
      "isThreeFingerTapPauseOnlyMode", "isFrench", "printWebsite", "validProfileName", "createProfile",
      "changeProfileName", "getLevelRank", "getLevelScores", "submitScores", "math"};
  // clang-format on
  ASSERT_EQ(expected.size(), 46u);
  std::set<std::string> globals;
  lua_pushglobaltable(L);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    lua_pop(L, 1);
    globals.insert(lua_tostring(L, -1));
  }
  lua_pop(L, 1);
  EXPECT_EQ(globals, expected);
}

TEST_F(ScriptManagerTest, ArgumentsFollowTheConventionsOfEveryRegisteredFunction) {
  struct Case {
    const char *code;
    const char *result;
  };
  const Case cases[] = {
      // Optional index: used only when it is a number; rounded as
      // floor(x + 0.5); NaN reads 0, huge values saturate.
      {"return getGooArea()", "100.0"},
      {"return getGooArea(1)", "200.0"},
      {"return getGooArea(0.6)", "200.0"},
      {"return getGooArea(-0.5)", "100.0"},
      {"return getGooArea(1.5)", "0.0"},
      {"return getGooArea('1')", "200.0"},
      {"return getGooArea('one')", "100.0"},
      {"return getGooArea(true)", "100.0"},
      {"return getGooArea(0/0)", "100.0"},
      {"return getGooArea(math.huge)", "0.0"},
      {"return getGooArea(-math.huge)", "0.0"},
      {"return getGooArea(-1)", "0.0"},
      {"return getGooArea(5)", "0.0"},
      // Developer functions change the goos and set the cheat flag.
      {"bigger(1) return getGooArea(0), getGooArea(1)", "100.0 600.0"},
      {"bigger() return getGooArea(0), getGooArea(1)", "300.0 600.0"},
      {"bigger(-3) return getGooArea(0), getGooArea(1)", "100.0 200.0"},
      {"bigger(0/0) return getGooArea(0), getGooArea(1)", "300.0 200.0"},
      {"mult(0.5, 0) return getGooArea(0), getGooArea(1)", "50.0 200.0"},
      {"mult('2') return getGooArea(0), getGooArea(1)", "200.0 400.0"},
      {"mult(2.5, 1.4) return getGooArea(1)", "500.0"},
      // A factor that would leave a goo without a sane size is refused.
      {"mult(0/0) return getGooArea(0), getGooArea(1)", "100.0 200.0"},
      {"mult(-1) return getGooArea(0)", "100.0"},
      {"mult() return getGooArea(0)", "100.0"},
      {"mult(math.huge) return getGooArea(0)", "100.0"},
      {"mult(1e308, 0) return getGooArea(0)", "100.0"},
      // Counts round as floor(x + 0.5).
      {"addSpecialEaten(2.6) return getGooArea()", "100.0"},
      // Plain functions from the framework, and the no-ops.
      {"return randomInt(3, 3)", "3.0"},
      {"return randomInt(3.4, 3.6)", "3.0"},
      {"return intToCommaString(12.5)", "13"},
      {"return intToCommaString(0/0)", "0"},
      {"return distanceBetweenPoints(0, 0, '3', 4)", "5.0"},
      {"DASSERT(false) DEBUG_OUTPUT('x')", ""},
      // Results of several calls keep their order.
      {"return getGooArea(1), randomInt(1, 2), getGooArea(0)", "200.0 1.0 100.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    FakeGameWindow *window = addGameWindow();
    EXPECT_EQ(run(c.code), c.result);
    bool cheats = std::string(c.code).find("bigger") != std::string::npos ||
                  std::string(c.code).find("mult") != std::string::npos;
    EXPECT_EQ(window->cheatUsed, cheats);
  }
}

TEST_F(ScriptManagerTest, SpecialEatenCountsRoundAndIgnoreAnythingBelowOne) {
  struct Case {
    const char *code;
    int counted;
  };
  for (const Case &c : {Case{"addSpecialEaten(0.4)", 0}, Case{"addSpecialEaten(2.6)", 3},
                        Case{"addSpecialEaten('2')", 2}, Case{"addSpecialEaten(0/0)", 0},
                        Case{"addSpecialEaten(-5)", 0}, Case{"addSpecialEaten()", 0},
                        Case{"addSpecialEaten(0.5)", 1}}) {
    SCOPED_TRACE(c.code);
    FakeGameWindow *window = addGameWindow();
    EXPECT_EQ(run(c.code), "");
    EXPECT_EQ(window->specials, c.counted);
  }
}

TEST_F(ScriptManagerTest, AnAbsurdSpecialEatenCountStopsTheScriptWithOneLogLineAndNoWork) {
  FakeGameWindow *window = addGameWindow();
  struct Case {
    const char *code;
    const char *logged;
  };
  for (const Case &c :
       {Case{"addSpecialEaten(2147483647)",
             "addSpecialEaten(2147483647) counts over 1000 at a time"},
        Case{"addSpecialEaten(1e300)", "addSpecialEaten(2147483647) counts over 1000 at a time"},
        Case{"addSpecialEaten(1000.6)", "addSpecialEaten(1001) counts over 1000 at a time"}}) {
    SCOPED_TRACE(c.code);
    LogCapture log;
    EXPECT_EQ(run(std::string(c.code) + " done = true"), "error");
    EXPECT_EQ(window->specials, 0);
    EXPECT_FALSE(isGlobal("done"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], ::testing::EndsWith(c.logged));
  }
  LogCapture log;
  EXPECT_EQ(run("addSpecialEaten(1000)"), "");
  EXPECT_EQ(window->specials, 1000);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ScriptManagerTest, DeveloperFunctionsDoNothingWithoutAGameWindowOrAGoo) {
  EXPECT_EQ(run("bigger() mult(2) addSpecialEaten(3) return getGooArea(0)"), "0.0");
  FakeGameWindow *window = addGameWindow();
  window->present = {false, true};
  EXPECT_EQ(run("bigger() return getGooArea(0), getGooArea(1)"), "0.0 600.0");
  EXPECT_TRUE(window->cheatUsed);
}

TEST_F(ScriptManagerTest, AFailedProtectedCallReturnsItsStatusWithNilAsTheErrorValue) {
  const int top = lua_gettop(L);
  lua_pushinteger(L, 99); // something of the caller's below the call
  ASSERT_EQ(luaL_loadstring(L, "local a = ... ; nosuch(a)"), LUA_OK);
  lua_pushinteger(L, 1);
  EXPECT_EQ(ScriptManager::callLuaProtected(L, 1, 1), LUA_ERRRUN);
  EXPECT_EQ(lua_gettop(L), top + 2);
  EXPECT_TRUE(lua_isnil(L, -1));
  EXPECT_EQ(lua_tointeger(L, -2), 99);
  lua_settop(L, top);

  lua_getglobal(L, "getGooArea");
  EXPECT_EQ(ScriptManager::callLuaProtected(L, 0, 1), LUA_OK);
  EXPECT_EQ(lua_tonumber(L, -1), 0.0);
  lua_settop(L, top);
  // A thread of the state runs the same way and keeps the state's globals.
  lua_State *thread = host->newThread();
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(luaL_loadstring(thread, "return getGooArea(0)"), LUA_OK);
  EXPECT_EQ(ScriptManager::callLuaProtected(thread, 0, 1), LUA_OK);
  EXPECT_EQ(lua_tonumber(thread, -1), 0.0);
}

TEST_F(ScriptManagerTest, StartupScriptsRunInOrderAndOneFailureDoesNotStopTheNext) {
  // A precompiled chunk, as luac would write it.
  ASSERT_EQ(luaL_loadstring(L, "binaryRan = true"), LUA_OK);
  std::string bytecode;
  lua_dump(
      L,
      [](lua_State *, const void *p, size_t n, void *out) {
        static_cast<std::string *>(out)->append(static_cast<const char *>(p), n);
        return 0;
      },
      &bytecode, 0);
  lua_pop(L, 1);
  ASSERT_EQ(bytecode.compare(0, 4, LUA_SIGNATURE), 0);
  script("tips.lua", bytecode);
  script("comics.lua", "order = 'comics'\nfunction comicStart() return 1 end\n"
                       "createComic('intro')\nfunction afterError() end\n");
  script("levelmusic.lua", "order = order .. ' levelmusic'\n\nlocal x = nil + 1\n");

  LogCapture log;
  host->runStartupScripts(scripts.path() + "/");
  EXPECT_FALSE(isGlobal("binaryRan"));
  EXPECT_EQ(run("return order"), "comics levelmusic");
  // A script stops at its failing call; what it defined before stays.
  EXPECT_TRUE(isGlobal("comicStart"));
  EXPECT_FALSE(isGlobal("afterError"));

  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].find("tips.lua"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("binary"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("comics.lua:3:"), std::string::npos) << log.lines[1];
  EXPECT_NE(log.lines[1].find("createComic"), std::string::npos) << log.lines[1];
  EXPECT_NE(log.lines[2].find("levelmusic.lua:3:"), std::string::npos) << log.lines[2];
}

TEST_F(ScriptManagerTest, MissingScriptsAreSkippedSilentlyAndSyntaxErrorsAreLogged) {
  LogCapture log;
  host->runStartupScripts(scripts.path() + "/");
  EXPECT_FALSE(ScriptManager::runScriptFile(L, ""));
  EXPECT_FALSE(ScriptManager::runScriptFile(L, scripts.file("none.lua")));
  EXPECT_FALSE(ScriptManager::runScriptFile(nullptr, scripts.file("none.lua")));
  EXPECT_TRUE(log.lines.empty());

  EXPECT_FALSE(ScriptManager::runScriptFile(L, script("broken.lua", "x = 1\nfunction (\n")));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("broken.lua:2:"), std::string::npos) << log.lines[0];
  EXPECT_FALSE(isGlobal("x"));
  EXPECT_TRUE(ScriptManager::runScriptFile(L, script("good.lua", "x = 1")));
  EXPECT_EQ(run("return x"), "1");
}

int g_registeredCalls = 0;
void registerGreeting(lua_State *L) {
  ++g_registeredCalls;
  lua_pushstring(L, "hello");
  lua_setglobal(L, "greeting");
}
void registerOther(lua_State *L) {
  lua_pushstring(L, "other");
  lua_setglobal(L, "greeting2");
}

struct Counter {
  int value = 0;
  int bump(lua_State *L) {
    value += static_cast<int>(lua_tonumber(L, 1));
    lua_pushinteger(L, value);
    return 1;
  }
  int twice(lua_State *L) {
    lua_pushinteger(L, value * 2);
    return 1;
  }
};

TEST_F(ScriptManagerTest, RegistrationsFromAboveReachEveryStateWhenEverTheyAreAdded) {
  g_registeredCalls = 0;
  // After the state exists: at once.
  ScriptManager::addRegistration(registerGreeting);
  ScriptManager::addRegistration(registerGreeting);
  EXPECT_EQ(g_registeredCalls, 1);
  EXPECT_EQ(run("return greeting"), "hello");
  // Before: when it is created, after the start-up scripts ran.
  ScriptManager::destroyInstance();
  ScriptManager::addRegistration(registerOther);
  EXPECT_EQ(ScriptManager::peekInstance(), nullptr);
  host = ScriptManager::getInstance();
  L = host->getState();
  EXPECT_EQ(run("return greeting, greeting2"), "hello other");
  EXPECT_EQ(g_registeredCalls, 2);
}

// Stand-ins for the game window's and the comic set's functions.
int g_levelCalls = 0;
void registerLevelStandIns(lua_State *L) {
  lua_register(L, "nextInMultiLevel", [](lua_State *) {
    ++g_levelCalls;
    return 0;
  });
  lua_register(L, "createComic", [](lua_State *L) {
    ++g_levelCalls;
    lua_pushinteger(L, 7);
    return 1;
  });
}

TEST_F(ScriptManagerTest, LevelAndComicFunctionsDoNotExistWhileTheStartupScriptsRun) {
  ScriptManager::destroyInstance();
  g_levelCalls = 0;
  ScriptManager::addRegistration(registerLevelStandIns);
  script("tips.lua", "sawNext = nextInMultiLevel ~= nil\nfunction tipBefore() end\n"
                     "nextInMultiLevel()\nfunction tipAfter() end\n");
  script("comics.lua",
         "function comicBefore() end\ncreateComic('intro')\nfunction comicAfter() end\n");
  script("levelmusic.lua", "function music() return createComic('later') end\n");

  LogCapture log;
  host = ScriptManager::createInstance(scripts.path() + "/");
  L = host->getState();
  // Each script failed at its call; what it defined before stays.
  EXPECT_EQ(run("return sawNext"), "false");
  EXPECT_TRUE(isGlobal("tipBefore"));
  EXPECT_TRUE(isGlobal("comicBefore"));
  EXPECT_FALSE(isGlobal("tipAfter"));
  EXPECT_FALSE(isGlobal("comicAfter"));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("tips.lua:3:"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("nextInMultiLevel"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("comics.lua:2:"), std::string::npos) << log.lines[1];
  EXPECT_NE(log.lines[1].find("createComic"), std::string::npos) << log.lines[1];
  EXPECT_EQ(g_levelCalls, 0);
  // Called later, the functions the scripts defined find them.
  EXPECT_EQ(run("return music()"), "7");
  EXPECT_EQ(g_levelCalls, 1);
  // A second creation keeps the host.
  EXPECT_EQ(ScriptManager::createInstance(scripts.path() + "/"), host);
}

TEST_F(ScriptManagerTest, BoundFunctionsCallTheirObjectAndALaterRegistrationReplaces) {
  Counter counter;
  ScriptManager::registerBound(L, "bump", &counter, &Counter::bump);
  EXPECT_EQ(run("bump(2) return bump(3)"), "5");
  EXPECT_EQ(counter.value, 5);
  ScriptManager::registerBound(L, "bump", &counter, &Counter::twice);
  EXPECT_EQ(run("return bump(100)"), "10");
}

// --- limits ------------------------------------------------------------------

TEST_F(ScriptManagerTest, ARunawayCallStopsWithOneLogLineNamingItsScriptAndTheGamePlaysOn) {
  struct Case {
    const char *body;
    const char *logged;
  };
  const Case cases[] = {
      {"function runaway()\n  while true do end\nend\n",
       "Script tips.lua:2 stopped: it ran over 20000000 instructions"},
      {"function runaway()\n  local s = 'x'\n  while true do s = s .. s end\nend\n",
       "Script tips.lua:1 stopped: it needed more than 64 MiB"},
      {"function runaway()\n  t = {}\n  for i = 1, 1e12 do t[i] = {} end\nend\n",
       "Script tips.lua:"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_TRUE(ScriptManager::runScriptFile(L, script("tips.lua", c.body)));
    LogCapture log;
    const int top = lua_gettop(L);
    lua_getglobal(L, "runaway");
    EXPECT_NE(ScriptManager::callLuaProtected(L, 0, 0), LUA_OK);
    lua_settop(L, top);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind(c.logged, 0), 0u) << log.lines[0];
    EXPECT_LE(host->getMemoryUsed(), ScriptManager::kMemoryCeiling + ScriptManager::kHostReserve);
    // The next call runs as if nothing had happened, with its own budget,
    // and what the runaway left behind is garbage or within the ceiling.
    lua_pushnil(L);
    lua_setglobal(L, "t");
    EXPECT_EQ(run("local n = 0 for i = 1, 1000000 do n = n + 1 end return n"), "1000000");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_LT(host->getMemoryUsed(), size_t(1) << 20);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

// The budget counts instructions; one instruction may compare strings of
// many megabytes and one game function may take a while. Either way the
// call ends once its time is up, far below its instruction budget. The
// test drives the clock the host reads.
int startClock(lua_State *) {
  scriptclock::step = std::chrono::seconds(1);
  return 0;
}

TEST_F(ScriptManagerTest, ACallIsStoppedOnceItRunsPastItsTimeWhateverItsInstructions) {
  lua_register(L, "startClock", startClock);
  const std::string stop = "stopped: it ran longer than 20 seconds";
  {
    SCOPED_TRACE("comparing two strings of 16 MiB, a second a look");
    scriptclock::drive(std::chrono::seconds(0));
    const auto start = scriptclock::now;
    LogCapture log;
    EXPECT_EQ(run("local a, b = 'x', 'x'\n"
                  "for i = 1, 24 do a = a .. a b = b .. b end\n"
                  "startClock() compares = 0\n"
                  "while a == b do compares = compares + 1 end"),
              "error");
    EXPECT_GT(scriptclock::now - start, std::chrono::seconds(20));
    lua_getglobal(L, "compares");
    EXPECT_LT(lua_tointeger(L, -1), 1000);
    lua_pop(L, 1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));
  }
  {
    SCOPED_TRACE("a game function of 5 s a call");
    scriptclock::drive(std::chrono::seconds(0));
    FakeGameWindow *window = addGameWindow();
    window->secondsPerSpecial = std::chrono::milliseconds(250);
    LogCapture log;
    EXPECT_EQ(run("while true do addSpecialEaten(20) end"), "error");
    EXPECT_EQ(window->specials, 100) << "stopped as the fifth call returns, past 20 s";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));
    window->secondsPerSpecial = std::chrono::seconds(0);
  }
  EXPECT_EQ(run("return 1 + 1"), "2");
}

// Lines the game's functions log for a script are bounded per call: the
// line past the bound is dropped and the call stopped with one line of its
// own; the next call may log again.
TEST_F(ScriptManagerTest, TheLinesGameFunctionsLogForOneCallAreBounded) {
  addGameWindow();
  LogCapture log;
  EXPECT_EQ(run("for i = 1, 100000 do mult(-1) end"), "error");
  ASSERT_EQ(log.lines.size(), size_t(ScriptManager::kMostLoggedLines) + 1);
  for (int i = 0; i < ScriptManager::kMostLoggedLines; ++i)
    EXPECT_EQ(log.lines[size_t(i)].rfind("Goo ", 0), 0u) << log.lines[size_t(i)];
  const std::string stop = "stopped: the game functions it called logged over 20 lines";
  const std::string &last = log.lines.back();
  EXPECT_THAT(last, ::testing::EndsWith(stop));
  log.lines.clear();
  EXPECT_EQ(run("mult(-1)"), "");
  EXPECT_EQ(log.lines.size(), 2u);
  // Lines logged outside any call are the game's own.
  log.lines.clear();
  for (int i = 0; i < 50; ++i)
    KEngine::log("game line");
  EXPECT_EQ(log.lines.size(), 50u);
}

int useThing(lua_State *L) {
  lua_pushboolean(L, ScriptManager::countUse(L, "thing", 3));
  return 1;
}

TEST_F(ScriptManagerTest, AGameFunctionOfLimitedUseStopsTheCallPastItsCountAndCountsAfreshNext) {
  lua_register(L, "thing", useThing);
  LogCapture log;
  EXPECT_EQ(run("return thing(), thing(), thing()"), "true true true");
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(run("used = 0 for i = 1, 10 do thing() used = used + 1 end"), "error");
  lua_getglobal(L, "used");
  EXPECT_EQ(lua_tointeger(L, -1), 3) << "the fourth use stops the call as the function returns";
  lua_pop(L, 1);
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string stop = "stopped: thing may be used 3 times in one script call";
  EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));
  EXPECT_EQ(run("return thing()"), "true");
  // Outside a script call there is nothing to count.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(luaL_dostring(L, "x = thing()"), LUA_OK);
}

TEST_F(ScriptManagerTest, AStartupScriptThatNeverEndsIsStoppedAndTheNextOneRuns) {
  ScriptManager::destroyInstance();
  script("tips.lua", "function tipBefore() end\nwhile true do end\n");
  script("comics.lua", "local s = 'x'\nfor i = 1, 64 do s = s .. s end\n");
  script("levelmusic.lua", "function music() end\n");
  LogCapture log;
  host = ScriptManager::createInstance(scripts.path() + "/");
  L = host->getState();
  EXPECT_TRUE(isGlobal("tipBefore"));
  EXPECT_TRUE(isGlobal("music"));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("tips.lua failed: tips.lua:2: stopped, it ran over"),
            std::string::npos)
      << log.lines[0];
  EXPECT_NE(log.lines[1].find("comics.lua failed: not enough memory"), std::string::npos)
      << log.lines[1];
}

// Sends the process SIGTERM, which SDL turns into its quit event.
int sendTerm(lua_State *) {
  std::raise(SIGTERM);
  return 0;
}

TEST_F(ScriptManagerTest, AQuitRequestStopsARunningScriptAndStaysForTheGameToQuit) {
  // The host looks for a quit every few milliseconds of real time.
  scriptclock::release();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  struct sigaction term;
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &term), 0);
  ASSERT_NE(term.sa_handler, SIG_DFL) << "SDL did not catch SIGTERM";
  SDL_FlushEvent(SDL_QUIT);
  lua_register(L, "sendTerm", sendTerm);
  ASSERT_TRUE(ScriptManager::runScriptFile(
      L, script("levelmusic.lua",
                "function levelmusic_x()\n  sendTerm()\n  while true do end\nend\n")));

  LogCapture log;
  lua_getglobal(L, "levelmusic_x");
  EXPECT_NE(ScriptManager::callLuaProtected(L, 0, 0), LUA_OK);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Script levelmusic.lua:3 stopped: the game is quitting");
  // The frame loop still finds the quit and ends the game.
  EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
  SDL_FlushEvent(SDL_QUIT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// SDL's event queue for one test, without a quit in it at the start or the
// end.
struct QuitQueue {
  QuitQueue() {
    ok = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    SDL_FlushEvent(SDL_QUIT);
  }
  ~QuitQueue() {
    SDL_FlushEvent(SDL_QUIT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  bool ok = false;
};

// The global steps of the state as a number.
lua_Integer globalSteps(lua_State *L) {
  lua_getglobal(L, "steps");
  const lua_Integer steps = lua_tointeger(L, -1);
  lua_pop(L, 1);
  return steps;
}

// Each busy loop counts its steps and asks to quit at its second: from then
// on only the few steps until the next look at the quit request may run
// (a look comes every few milliseconds, each step here takes about a
// millisecond or more). Before, the look came every 100,000 instructions:
// thousands of steps, seconds to minutes.
TEST_F(ScriptManagerTest, AQuitEndsABusyScriptWithinAFewOfItsCostlySteps) {
  // The host looks for a quit every few milliseconds of real time.
  scriptclock::release();
  QuitQueue queue;
  ASSERT_TRUE(queue.ok) << SDL_GetError();
  lua_register(L, "sendTerm", sendTerm);
  addGameWindow()->slow = true;
  struct Case {
    const char *what;
    const char *body;
  };
  const Case cases[] = {
      {"comparing two strings of 16 MiB", "function busy()\n"
                                          "  local half = 'x'\n"
                                          "  for i = 1, 23 do half = half .. half end\n"
                                          "  local a, b = half .. half, half .. half\n"
                                          "  half = nil\n"
                                          "  while a == b do\n"
                                          "    steps = steps + 1\n"
                                          "    if steps == 2 then sendTerm() end\n"
                                          "  end\n"
                                          "end\n"},
      {"calling a game function", "function busy()\n"
                                  "  while true do\n"
                                  "    steps = steps + 1\n"
                                  "    if steps == 2 then sendTerm() end\n"
                                  "    addSpecialEaten(1)\n"
                                  "  end\n"
                                  "end\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ScriptManager::runScriptFile(L, script("tips.lua", c.body)));
    lua_pushinteger(L, 0);
    lua_setglobal(L, "steps");
    LogCapture log;
    const int top = lua_gettop(L);
    lua_getglobal(L, "busy");
    EXPECT_NE(ScriptManager::callLuaProtected(L, 0, 0), LUA_OK);
    lua_settop(L, top);
    EXPECT_GE(globalSteps(L), 2);
    EXPECT_LE(globalSteps(L) - 2, 100);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Script tips.lua:", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(" stopped: the game is quitting"), std::string::npos)
        << log.lines[0];
    EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
    SDL_FlushEvent(SDL_QUIT);
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
}

// The high-score functions wait for their answer up to 12 s of silence; a
// quit (here from another thread, once the server has the request) ends
// the wait, and the script is stopped before its next request.
TEST_F(ScriptManagerTest, AQuitWakesAScriptWaitingOnASilentServer) {
  // The host looks for a quit every few milliseconds of real time.
  scriptclock::release();
  QuitQueue queue;
  ASSERT_TRUE(queue.ok) << SDL_GetError();
  LoopbackServer server;
  ASSERT_TRUE(server.ok()) << "the loopback server did not start";
  ASSERT_TRUE(ScriptManager::runScriptFile(L, script("tips.lua", "function busy(url)\n"
                                                                 "  for i = 1, 3 do\n"
                                                                 "    steps = steps + 1\n"
                                                                 "    printWebsite(url)\n"
                                                                 "  end\n"
                                                                 "end\n")));
  lua_pushinteger(L, 0);
  lua_setglobal(L, "steps");

  std::atomic<bool> ended{false};
  std::thread quitter([&] {
    // Two minutes only bound a hang of a busy machine.
    for (int waited = 0; waited < 12000 && !ended; ++waited) {
      if (server.requestLog().find("POST /silent") != std::string::npos) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  LogCapture log;
  const int top = lua_gettop(L);
  lua_getglobal(L, "busy");
  const std::string url = server.url("silent");
  lua_pushlstring(L, url.data(), url.size());
  const int status = ScriptManager::callLuaProtected(L, 1, 0);
  ended = true;
  quitter.join();
  lua_settop(L, top);

  EXPECT_NE(status, LUA_OK);
  EXPECT_EQ(globalSteps(L), 1);
  const std::string requests = server.requestLog();
  EXPECT_EQ(requests.find("POST /silent"), requests.rfind("POST /silent")) << requests;
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], "HTTP request to " + url + " failed: the game is quitting");
  EXPECT_EQ(log.lines[1], "Script tips.lua:4 stopped: the game is quitting");
  WinHttpHelperManager::destroyInstance();
}

} // namespace

// Every online request may wait for its deadline: one script call makes a
// few, and the one past them stops the call without reaching the server.
TEST_F(ScriptManagerTest, AScriptCallMakesAFewOnlineRequestsAtMost) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok()) << "the loopback server did not start";
  setenv(OnlineSettings::kHighScoreServerVariable, server.url("echo").c_str(), 1);
  LogCapture log;
  EXPECT_EQ(run("answers = 0\n"
                "for i = 1, 100 do\n"
                "  if validProfileName('a') ~= '' then answers = answers + 1 end\n"
                "end"),
            "error");
  lua_getglobal(L, "answers");
  EXPECT_EQ(lua_tointeger(L, -1), 4);
  lua_pop(L, 1);
  std::string requests = server.requestLog();
  int made = 0;
  for (size_t at = requests.find("POST /echo/"); at != std::string::npos;
       at = requests.find("POST /echo/", at + 1))
    ++made;
  EXPECT_EQ(made, 4) << requests;
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string stop =
      "stopped: the online score functions may be used 4 times in one script call";
  EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));
  // submitScores asks twice; the next call has its own count.
  EXPECT_EQ(run("submitScores(1) return submitScores(2) ~= ''"), "true");
  unsetenv(OnlineSettings::kHighScoreServerVariable);
  WinHttpHelperManager::destroyInstance();
}
