// Texts that scripts hand the game: strings and numbers read as text,
// anything else as empty, and a text past the cap cut at a character
// boundary with one log line.
#include "gui/util/ScriptArguments.h"
#include "tests/engine/EngineLogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

TEST(ScriptTextArgument, ReadsTextsAndCutsTooLongOnesAtACharacterBoundary) {
  const std::string a4094(4094, 'a');
  struct Case {
    std::string text;
    std::string read;
    bool logged;
  };
  const Case cases[] = {
      {"tip", "tip", false},
      {std::string(kMaxScriptText, 'a'), std::string(kMaxScriptText, 'a'), false},
      {std::string(kMaxScriptText + 1, 'a'), std::string(kMaxScriptText, 'a'), true},
      {std::string(size_t(1) << 20, 'a'), std::string(kMaxScriptText, 'a'), true},
      // A two-byte and a three-byte character across the cap go whole.
      {a4094 + "a\xC3\xA9", a4094 + "a", true},
      {a4094 + "\xE2\x82\xAC", a4094, true},
      {a4094 + "\xC3\xA9", a4094 + "\xC3\xA9", false},
  };
  lua_State *L = luaL_newstate();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.size());
    LogCapture log;
    lua_pushlstring(L, c.text.data(), c.text.size());
    EXPECT_EQ(scriptTextArgument(L, -1), c.read);
    lua_pop(L, 1);
    ASSERT_EQ(log.lines.size(), c.logged ? 1u : 0u);
    if (c.logged)
      EXPECT_EQ(log.lines[0], "Script text of " + std::to_string(c.text.size()) + " bytes cut to " +
                                  std::to_string(c.read.size()));
  }
  lua_pushnumber(L, 12.5);
  lua_pushnil(L);
  lua_pushboolean(L, 1);
  EXPECT_EQ(scriptTextArgument(L, 1), "12.5");
  EXPECT_EQ(scriptTextArgument(L, 2), "");
  EXPECT_EQ(scriptTextArgument(L, 3), "");
  EXPECT_EQ(scriptTextArgument(L, 4), "");
  lua_close(L);
}

} // namespace
