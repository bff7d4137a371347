// Typed cheat codes, the developer keys and the flags they drive.
#include "gui/cheats/CheatScriptFunctions.h"
#include "gui/cheats/Cheats.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/manager/Manager.h"
#include "gui/window/GuiEvent.h"
#include "gui/input/Input.h"
#include "engine/src/generic/KEvent.h"
#include "engine/sdl/KInput.h"
#include "tests/gui/UserFolderSandbox.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <string>

namespace {

// The fake host and the singletons are global, so SetUp and TearDown both reset them and no test
// sees the flags or refresh counts of another. A test that calls Cheats::destroy() leaves `cheats`
// stale and has to fetch it again before using it.
class CheatsTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakehost::frontEnd() = fakehost::FrontEnd();
    fakehost::reset();
    fakehost::settings().joystickOnNew = false;
    cheats = Cheats::getInstance();
    // Headless: the console it opens and closes is the Manager's.
    Manager::getInstance();
  }
  void TearDown() override {
    // The key state is static in KInput and outlives the fixture, so a Tab left down would reach
    // the next test.
    holdTab(false);
    Cheats::destroy();
    Manager::destroyInstance();
    HGUI::Input::destroy();
    fakehost::frontEnd() = fakehost::FrontEnd();
    fakehost::reset();
  }

  // Sends one Character event per byte. The cast keeps bytes above 127, such as the two of
  // "\xc3\xa9", from turning negative where char is signed.
  void type(const std::string &text) {
    for (char c : text) {
      GuiEvent e;
      e.kind = GuiEvent::Character;
      e.character = static_cast<unsigned char>(c);
      cheats->onEvent(&e);
    }
  }
  void press(int key, int kind = GuiEvent::KeyDown) {
    GuiEvent e;
    e.kind = kind;
    e.key = key;
    cheats->onEvent(&e);
  }
  static void holdTab(bool down) { KInput::setKeyDown(K_VK_TAB, down); }
  // A failed ASSERT returns from this helper only; the calling test runs on.
  void enterDeveloperMode() {
    type(Cheats::kDeveloperCode);
    ASSERT_TRUE(cheats->isDeveloperMode());
  }

  UserFolderSandbox sandbox;
  Cheats *cheats = nullptr;
};

TEST_F(CheatsTest, TypedCodesInTheLastEightCharacters) {
  // `buffer` is always eight characters: short input is padded with blanks on the left, as "abc"
  // behind five of them, and a completed code leaves eight blanks.
  struct Case {
    const char *typed;
    bool developer;
    bool unlocked;
    const char *buffer; // after typing
  };
  // In "quibzelquibzel" the first code switches developer mode on and empties the buffer, and the
  // second switches it off again. "gromp12345678h" has 14 characters, so the last eight are
  // "2345678h" and the start of the code has been pushed out.
  const Case cases[] = {
      {"quibzel", true, false, "        "},
      {"quibzelquibzel", false, false, "        "},
      {"xgromph", false, true, "        "},
      {"abc", false, false, "     abc"},
      // Blanks, punctuation below '0' and bytes above 'z' are skipped and
      // do not break a code.
      {"quib zel", true, false, "        "},
      {"quib!zel", true, false, "        "},
      {"quib{zel", true, false, "        "},
      {"quib\xc3\xa9zel", true, false, "        "},
      {"gro\nmph", false, true, "        "},
      // Case-sensitive: the capital enters the buffer but never matches.
      {"Quibzel", false, false, " Quibzel"},
      {"quibxzel", false, false, "quibxzel"},
      {"thisisalongprefixquibzel", true, false, "        "},
      {"gromphquibzel", true, true, "        "},
      // Only the last eight characters count.
      {"gromp12345678h", false, false, "2345678h"},
      {"[]^_`09", false, false, " []^_`09"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Flags and refresh counts would carry over from the case before, so both objects start anew.
    Cheats::destroy();
    fakehost::frontEnd() = fakehost::FrontEnd();
    cheats = Cheats::getInstance();
    type(c.typed);
    EXPECT_EQ(cheats->isDeveloperMode(), c.developer);
    EXPECT_EQ(cheats->areLevelsUnlocked(), c.unlocked);
    EXPECT_EQ(cheats->getTypedBuffer(), c.buffer);
    // Unlocking refreshes each of the two menus once; the developer code refreshes neither.
    int refreshes = c.unlocked ? 1 : 0;
    EXPECT_EQ(fakehost::frontEnd().levelSelectRefreshes, refreshes);
    EXPECT_EQ(fakehost::frontEnd().modeSelectRefreshes, refreshes);
  }
}

// The event kind decides: a KeyDown that carries a character adds nothing to the buffer, and a
// null event is ignored.
TEST_F(CheatsTest, KeyEventsTypeNothing) {
  for (char c : std::string("quibzel")) {
    GuiEvent e;
    e.kind = GuiEvent::KeyDown;
    e.character = static_cast<unsigned char>(c);
    e.key = 30;
    cheats->onEvent(&e);
  }
  cheats->onEvent(nullptr);
  EXPECT_FALSE(cheats->isDeveloperMode());
  EXPECT_EQ(cheats->getTypedBuffer(), "        ");
}

TEST_F(CheatsTest, TabAndDigitTogglesDeveloperFlags) {
  struct Case {
    int key;
    // `flag` wraps a member function and needs the object, while `reader` wraps a static one that
    // can be called when no object exists.
    std::function<bool(const Cheats &)> flag;
    std::function<bool()> reader;
  };
  const Case cases[] = {
      {53, &Cheats::isDebugDrawing, &Cheats::debugDrawingOn},
      {54, &Cheats::isDebugLines, &Cheats::debugLinesOn},
      {55, &Cheats::isPhysicsShapes, &Cheats::physicsShapesOn},
      {56, &Cheats::isQuadTreeOutlines, &Cheats::quadTreeOutlinesOn},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    Cheats::destroy();
    EXPECT_FALSE(c.reader()); // no cheat object: off
    cheats = Cheats::getInstance();

    // Developer mode off: Tab + digit does nothing.
    holdTab(true);
    press(c.key);
    EXPECT_FALSE(c.flag(*cheats));

    // Tab is still held here, which does not keep the code from being typed.
    enterDeveloperMode();
    // Without Tab, or on key up, nothing either.
    holdTab(false);
    press(c.key);
    EXPECT_FALSE(c.flag(*cheats));
    holdTab(true);
    // Developer mode and Tab are both on, so only the event kind holds the flag back.
    press(c.key, GuiEvent::KeyUp);
    EXPECT_FALSE(c.flag(*cheats));

    press(c.key);
    EXPECT_TRUE(c.flag(*cheats));
    EXPECT_TRUE(c.reader());
    // Only that flag.
    int on = cheats->isDebugDrawing() + cheats->isDebugLines() + cheats->isPhysicsShapes() +
             cheats->isQuadTreeOutlines();
    // The bools add up as ints; with the case's own flag already found on, a sum of 1 means the
    // other three are off.
    EXPECT_EQ(on, 1);
    EXPECT_EQ(cheats->getOverlayCounter(), 0);
    press(c.key);
    EXPECT_FALSE(c.flag(*cheats));
    EXPECT_TRUE(cheats->noDebugFlagsSet());
  }
}

TEST_F(CheatsTest, OverlayCounterCyclesThroughThreeValues) {
  EXPECT_EQ(Cheats::overlayCounter(), 0);
  enterDeveloperMode();
  holdTab(true);
  // Starting from 0, the third press wraps round to 0 and the fourth leaves 1, which the check
  // after the other digits relies on.
  const int expected[] = {1, 2, 0, 1};
  for (int value : expected) {
    press(Cheats::kKeyOverlay);
    EXPECT_EQ(cheats->getOverlayCounter(), value);
    EXPECT_EQ(Cheats::overlayCounter(), value);
  }
  // Other digits leave every flag alone.
  for (int key : {51, 52, 58, 59, 60}) {
    press(key);
  }
  EXPECT_EQ(cheats->getOverlayCounter(), 1);
  EXPECT_FALSE(cheats->isDebugDrawing() || cheats->isDebugLines() || cheats->isPhysicsShapes() ||
               cheats->isQuadTreeOutlines());

  cheats->setOverlayCounter(2);
  EXPECT_EQ(cheats->getOverlayCounter(), 2);
  for (int bad : {-1, 3, 100})
    cheats->setOverlayCounter(bad);
  EXPECT_EQ(cheats->getOverlayCounter(), 2);
  // TearDown calls destroy once more, so it has to cope with there being no object.
  Cheats::destroy();
  EXPECT_EQ(Cheats::overlayCounter(), 0);
}

TEST_F(CheatsTest, GraveAccentSwitchesTheConsoleInDeveloperMode) {
  press(HGUI::Input::kKeyGrave);
  EXPECT_FALSE(Manager::getInstance()->isConsoleOpen());

  enterDeveloperMode();
  press(HGUI::Input::kKeyGrave); // no Tab needed
  EXPECT_TRUE(Manager::getInstance()->isConsoleOpen());
  holdTab(true);
  // Holding Tab makes no difference to this key.
  press(HGUI::Input::kKeyGrave);
  EXPECT_FALSE(Manager::getInstance()->isConsoleOpen());

  // It also empties the typed buffer: a code is broken by it.
  type("quib");
  // The console opens for the second time here. Had the buffer kept "quib", the following "zel"
  // would complete the code and switch developer mode off, so the mode still being on proves the
  // break.
  press(HGUI::Input::kKeyGrave);
  EXPECT_EQ(cheats->getTypedBuffer(), "        ");
  type("zel");
  EXPECT_TRUE(cheats->isDeveloperMode());
  EXPECT_TRUE(Manager::getInstance()->isConsoleOpen());
}

TEST_F(CheatsTest, ScriptFunctionUnlocksEveryLevel) {
  lua_State *L = luaL_newstate();
  registerCheatScriptFunctions(L);
  // The second call passes arguments, which are ignored, and comes when the levels are already
  // unlocked. It still refreshes both menus, hence the counts of 2.
  ASSERT_EQ(luaL_dostring(L, "gromph() gromph(1, 'x')"), LUA_OK) << lua_tostring(L, -1);
  lua_close(L);
  EXPECT_TRUE(cheats->areLevelsUnlocked());
  EXPECT_FALSE(cheats->isDeveloperMode());
  EXPECT_EQ(fakehost::frontEnd().levelSelectRefreshes, 2);
  EXPECT_EQ(fakehost::frontEnd().modeSelectRefreshes, 2);
  EXPECT_TRUE(cheats->noDebugFlagsSet());
}

} // namespace
