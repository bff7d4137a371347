/*
 * Runs the number and text functions registered in Lua the way a script would call them. Each test
 * gets a fresh Lua state and a string lookup with fixed answers, so the expected texts depend on
 * no loaded string table. The eval helper turns an expression's result into text, which also shows
 * whether Lua got a float ("5.0") or raised an error.
 */
#include "engine/platform/KRandom.h"
#include "gui/util/TextUtils.h"
#include "gui/util/UtilityScriptFunctions.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

class ScriptFunctions : public ::testing::Test {
protected:
  void SetUp() override {
    L = luaL_newstate();
    registerUtilityScriptFunctions(L);
    HGUI::setStringLookup([](const std::string &key, const std::string &arg1) -> std::string {
      if (key == "digitgroupseparator")
        return ".";
      return key == "numfrancssingular" ? arg1 + " franc" : arg1 + " francs";
    });
  }
  void TearDown() override {
    HGUI::setStringLookup(nullptr);
    lua_close(L);
  }
  // Runs "return <expr>" and gives the result as text.
  std::string eval(const std::string &expr) {
    std::string code = "return " + expr;
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      std::string err = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + err;
    }
    std::string s = luaL_tolstring(L, -1, nullptr);
    // luaL_tolstring pushes its text on top of the result, so two values have to come off.
    lua_pop(L, 2);
    return s;
  }
  lua_State *L = nullptr;
};

TEST_F(ScriptFunctions, NumbersAndTexts) {
  EXPECT_EQ(eval("distanceBetweenPoints(1, 1, 4, 5)"), "5.0");
  EXPECT_EQ(eval("distanceBetweenPoints('1', 0, 4, 'x')"), "3.0"); // text counts as its number or 0
  // The half rounds up: 1234566.5 becomes 1234567 before the digits are grouped.
  EXPECT_EQ(eval("intToCommaString(1234566.5)"), "1.234.567");
  EXPECT_EQ(eval("intToCommaString()"), "0");
  EXPECT_EQ(eval("intToFrancs(1.2)"), "1 franc");
  EXPECT_EQ(eval("intToFrancs(1500)"), "1.500 francs");
}

TEST_F(ScriptFunctions, RandomNumbers) {
  KRandom::seed(3);
  EXPECT_EQ(eval("randomInt(5, 5)"), "5.0");
  EXPECT_EQ(eval("randomInt(4.6, 5.4)"), "5.0"); // both round to 5
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(luaL_dostring(L, "return randomInt(1, 4), randomDouble(2, 3)") == LUA_OK);
    double n = lua_tonumber(L, -2), d = lua_tonumber(L, -1);
    lua_pop(L, 2);
    ASSERT_GE(n, 1);
    // The upper bound is left out: randomInt(1, 4) gives 1 to 3, though equal bounds still return
    // that bound.
    ASSERT_LE(n, 3);
    ASSERT_GE(d, 2);
    ASSERT_LE(d, 3);
  }
}

} // namespace
