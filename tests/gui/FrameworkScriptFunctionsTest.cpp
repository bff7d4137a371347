/*
 * Calls the framework's script functions from Lua and checks what they return, what they change
 * and what they log. The fixture registers them in a new Lua state, and eval() runs one expression
 * there and gives back its result as text. Behind the functions stand the frame timer and the
 * string table, singletons that are destroyed after a test so that speed and strings do not carry
 * over. Log lines are read back through the sandbox.
 */
#include "gui/time/FrameTimer.h"
#include "gui/app/FrameworkScriptFunctions.h"
#include "gui/app/Languages.h"
#include "gui/data/StringTable.h"
#include "gui/app/DebugFile.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>

namespace {

class FrameworkScripts : public ::testing::Test {
protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    registerFrameworkScriptFunctions(L);
  }
  void TearDown() override {
    lua_close(L);
    StringTable::destroy();
    FrameTimer::destroy();
    Languages::destroy();
  }
  // Runs "return <expr>" and gives the result as text.
  std::string eval(const std::string &expr) {
    std::string code = "return " + expr;
    // The height before the call tells a function that returns nothing from one that returns nil.
    const int top = lua_gettop(L);
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      // Copied before the pop, because Lua may free the text once it is off the stack.
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + err;
    }
    if (lua_gettop(L) == top)
      return "(no result)";
    // Keeps the first result and drops further ones. luaL_tolstring() then pushes the text on top
    // of the value, which is why two entries are popped.
    lua_settop(L, top + 1);
    std::string s = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return s;
  }
  UserFolderSandbox sandbox; // the assets folder holds no strings.xml
  lua_State *L = nullptr;
};

TEST_F(FrameworkScripts, SpeedAndDeltaT) {
  EXPECT_EQ(eval("getSpeed()"), "1.0");
  EXPECT_EQ(eval("getDeltaT()"), "0.016");
  EXPECT_EQ(eval("setSpeed(2)"), "(no result)");
  EXPECT_EQ(eval("getDeltaT()"), "0.032"); // at once, before the next tick
  // Zero, negative, too small, missing, not a number, NaN, infinite and too large. The results of
  // the calls are ignored; what counts is that the speed is still 2 afterwards.
  for (const char *ignored :
       {"setSpeed(0)", "setSpeed(-1)", "setSpeed(1e-9)", "setSpeed()", "setSpeed('fast')",
        "setSpeed({})", "setSpeed(0/0)", "setSpeed(1/0)", "setSpeed(1e300)", "setSpeed(101)"})
    eval(ignored);
  EXPECT_EQ(eval("getSpeed()"), "2.0");
  eval("setSpeed('0.5')"); // a numeric text counts as its number
  EXPECT_EQ(eval("getSpeed()"), "0.5");
  eval("setSpeed(1e-8)");
  EXPECT_EQ(eval("getDeltaT()"), "1.6e-10");
}

TEST_F(FrameworkScripts, GetStringFillsPlaceholdersFromStringsAndNumbers) {
  StringTable *t = StringTable::getInstance();
  XmlDocument doc;
  doc.parse("<W><Worksheet><Table>"
            "<Row><Cell><Data>score</Data></Cell><Cell><Data>%1%/%2%/%3%/%4%/%5%</Data></Cell></Row>"
            "<Row><Cell><Data>7</Data></Cell><Cell><Data>seven</Data></Cell></Row>"
            "</Table></Worksheet></W>");
  t->load(doc);
  // Numbers are written as text, while nil, true and a table leave their placeholder empty, as
  // does a missing argument. A sixth argument has no placeholder and is dropped.
  EXPECT_EQ(eval("getString('score', 'a', 3, 2.5, nil, true)"), "a/3/2.5//");
  EXPECT_EQ(eval("getString('score', 'a', 'b', 'c', 'd', 'e', 'f')"), "a/b/c/d/e");
  EXPECT_EQ(eval("getString('score', {}, 'b')"), "/b///");
  // The number 7 finds the row whose key is the text 7.
  EXPECT_EQ(eval("getString(7)"), "seven");
  EXPECT_EQ(eval("getString('nope')"), "#####");
  EXPECT_EQ(eval("getString()"), "#####");
  // A call without a key is logged with an empty one, hence the two spaces.
  EXPECT_EQ(sandbox.debugLog(), "##### nope not found in string table.\n"
                                "#####  not found in string table.\n");
}

// A script may ask for any number of missing keys of any length: what is
// remembered and logged of them stays bounded, by count and by bytes.
TEST_F(FrameworkScripts, MissingKeysAreLoggedOnlyUpToABound) {
  auto lines = [&] {
    const std::string log = sandbox.debugLog();
    return std::count(log.begin(), log.end(), '\n');
  };
  const std::string further = "##### Further keys not found in string table are not logged.\n";
  // Short keys run into the limit by count, after 100. Four long keys already come to over 16000
  // bytes, so there the limit by bytes ends the logging first.
  const struct {
    const char *what;
    const char *script;
    long logged; // key lines before the closing line
  } cases[] = {
      {"many short keys", "for i = 1, 1000 do getString('k' .. i) end", 100},
      {"long keys", "for i = 1, 1000 do getString(string.rep('x', 4000) .. i) end", 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    StringTable::getInstance()->reload();
    DebugFile::close(); // a fresh, empty log
    // eval() puts return in front of its text, which a for loop cannot follow, so the loop is
    // wrapped in a function that is called on the spot.
    eval(std::string("(function() ") + c.script + " end)()");
    EXPECT_EQ(lines(), c.logged + 1);
    const std::string log = sandbox.debugLog();
    EXPECT_EQ(log.compare(log.size() - further.size(), further.size(), further), 0);
    // Keys already logged, and new ones, add nothing.
    eval("getString('k1') .. getString('k99999')");
    EXPECT_EQ(lines(), c.logged + 1);
  }
  // A reloaded table logs again.
  StringTable::getInstance()->reload();
  DebugFile::close();
  // This key added nothing just before; its line now shows that reload() lifted the limit as well
  // as forgetting the keys.
  EXPECT_EQ(eval("getString('k1')"), "#####");
  EXPECT_EQ(sandbox.debugLog(), "##### k1 not found in string table.\n");
}

TEST_F(FrameworkScripts, PlatformAndLanguage) {
  EXPECT_EQ(eval("isSteamDeck()"), "false");
  EXPECT_EQ(eval("isJapanese()"), "false");
  EXPECT_EQ(eval("isInternational()"), "false");
}

} // namespace
