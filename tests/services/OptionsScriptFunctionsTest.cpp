// The settings and device queries as scripts see them.
#include "gui/app/Languages.h"
#include "services/options/OptionsHost.h"
#include "services/options/OptionsScriptFunctions.h"
#include "tests/services/OptionsTestFixture.h"

#include <lua.hpp>

namespace {

// Runs Lua expressions through the functions that registerOptionsScriptFunctions adds and compares
// their results as text. SetUp creates Options before registering, since the functions are given
// that pointer, and installs a host whose player count the tests set. Tests either call setters
// through eval and read Options back, or set Options directly and ask the script side.
class GameWindowPlayers : public OptionsHost {
public:
  int getGameWindowPlayers() const override { return players; }
  int players = 0;
};

class OptionsScripts : public OptionsTest {
protected:
  void SetUp() override {
    options = Options::getInstance();
    L = luaL_newstate();
    luaL_openlibs(L);
    registerOptionsScriptFunctions(L, options);
    Options::setHost(&host);
  }
  void TearDown() override {
    // The Lua state closes while the Options it was registered with still exists; the base
    // TearDown destroys that instance.
    lua_close(L);
    Languages::destroy();
    OptionsTest::TearDown();
  }
  // Runs "return <expr>" and gives the result as text.
  std::string eval(const std::string &expr) {
    const int top = lua_gettop(L);
    if (luaL_dostring(L, ("return " + expr).c_str()) != LUA_OK) {
      std::string err = lua_tostring(L, -1);
      lua_settop(L, top);
      return "error: " + err;
    }
    // An unchanged stack means the call returned no values at all. A returned nil would still
    // raise the top by one and come out as "nil".
    if (lua_gettop(L) == top)
      return "(no result)";
    // Converts the first result only, whatever its type. The text belongs to Lua, so it is copied
    // before the stack is cut back.
    std::string s = luaL_tolstring(L, top + 1, nullptr);
    lua_settop(L, top);
    return s;
  }

  Options *options = nullptr;
  GameWindowPlayers host;
  lua_State *L = nullptr;
};

} // namespace

TEST_F(OptionsScripts, DisplayAndDeviceQueries) {
  // Comparing inside Lua keeps the check independent of whether the number prints as 1920 or
  // 1920.0.
  EXPECT_EQ(eval("getWidth() == 1920"), "true");
  EXPECT_EQ(eval("getHeight() == 1080"), "true");
  EXPECT_EQ(eval("isIPad()"), "true");
  EXPECT_EQ(eval("isIPhone()"), "false");
  EXPECT_EQ(eval("is0_5DeviceByWindowSize()"), "false");
  EXPECT_EQ(eval("isIOS()"), "false");
  EXPECT_EQ(eval("isDownloadable()"), "true");
  EXPECT_EQ(eval("isFrench()"), "false");
  Languages::destroy();
  *Languages::getInstance() = Languages(1);
  EXPECT_EQ(eval("isFrench()"), "true");
}

TEST_F(OptionsScripts, MusicVolumeIsStoredUnclamped) {
  struct Case {
    const char *call;
    double stored;
  } cases[] = {{"setMusicVolume(0.25)", 0.25}, {"setMusicVolume(2.5)", 2.5}, {"setMusicVolume('0.75')", 0.75},
               {"setMusicVolume('loud')", 0}, {"setMusicVolume()", 0},        {"setMusicVolume(-1)", -1}};
  for (const Case &c : cases) {
    EXPECT_EQ(eval(c.call), "(no result)") << c.call;
    EXPECT_DOUBLE_EQ(options->getMusicVolume(), c.stored) << c.call;
  }
  // The last case stored -1; Lua prints a float of whole value with ".0", so the getter hands back
  // a float.
  EXPECT_EQ(eval("getMusicVolume()"), "-1.0");
}

TEST_F(OptionsScripts, ControlMethodByName) {
  struct Case {
    const char *call;
    const char *name;
  } cases[] = {{"setControlMethod('trackpad')", "trackpad"},
               {"setControlMethod('accelerometer')", "accelerometer"},
               {"setControlMethod('none')", "none"},
               {"setControlMethod('Trackpad')", "accelerometer"},
               {"setControlMethod(3)", "accelerometer"}, // "3" is no name
               {"setControlMethod()", "accelerometer"},
               {"setControlMethod({})", "accelerometer"}};
  for (const Case &c : cases) {
    // Starts each case from a method that none of them expects, so "accelerometer" must come from
    // the call itself and not from the case before.
    options->setControlMethod(kInputMouseKeyboard);
    EXPECT_EQ(eval(c.call), "(no result)") << c.call;
    EXPECT_EQ(eval("getControlMethod()"), c.name) << c.call;
  }
}

// Two players share the keyboard and mouse whatever was chosen; the
// three-finger pause applies to touch and trackpad outside such a game.
TEST_F(OptionsScripts, TwoPlayerGamesOverrideTheMethod) {
  struct Case {
    int players;
    int method;
    const char *effective;
    const char *threeFinger;
  } cases[] = {
      {0, kInputTouch, "touch", "true"},           {1, kInputTrackpad, "trackpad", "true"},
      {1, kInputSlide, "slide", "false"},          {2, kInputTouch, "mousekeyboard", "false"},
      {2, kInputMouseKeyboard, "mousekeyboard", "false"},
  };
  for (const Case &c : cases) {
    host.players = c.players;
    options->setControlMethod(c.method);
    EXPECT_EQ(eval("getEffectiveControlMethod()"), c.effective) << c.players << " " << c.method;
    EXPECT_EQ(eval("getControlMethod()"), Options::controlMethodName(c.method));
    EXPECT_EQ(eval("isThreeFingerTapPauseOnlyMode()"), c.threeFinger) << c.players << " " << c.method;
  }
  // The last row left players at 2, which would still force mousekeyboard; with no host the chosen
  // method stands.
  Options::setHost(nullptr);
  options->setControlMethod(kInputTouch);
  EXPECT_EQ(eval("getEffectiveControlMethod()"), "touch");
}
