#include "gui/time/FrameTimer.h"
#include "gui/app/FrameworkScriptFunctions.h"
#include "gui/app/Languages.h"
#include "gui/data/StringTable.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <lua.hpp>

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
    const int top = lua_gettop(L);
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + err;
    }
    if (lua_gettop(L) == top)
      return "(no result)";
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
  for (const char *ignored : {"setSpeed(0)", "setSpeed(-1)", "setSpeed(1e-9)", "setSpeed()",
                              "setSpeed('fast')", "setSpeed({})", "setSpeed(0/0)", "setSpeed(1/0)"})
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
  EXPECT_EQ(eval("getString('score', 'a', 3, 2.5, nil, true)"), "a/3/2.5//");
  EXPECT_EQ(eval("getString('score', 'a', 'b', 'c', 'd', 'e', 'f')"), "a/b/c/d/e");
  EXPECT_EQ(eval("getString('score', {}, 'b')"), "/b///");
  EXPECT_EQ(eval("getString(7)"), "seven");
  EXPECT_EQ(eval("getString('nope')"), "#####");
  EXPECT_EQ(eval("getString()"), "#####");
  EXPECT_EQ(sandbox.debugLog(), "##### nope not found in string table.\n"
                                "#####  not found in string table.\n");
}

TEST_F(FrameworkScripts, PlatformAndLanguage) {
  EXPECT_EQ(eval("isSteamDeck()"), "false");
  EXPECT_EQ(eval("isJapanese()"), "false");
  EXPECT_EQ(eval("isInternational()"), "false");
}

} // namespace
