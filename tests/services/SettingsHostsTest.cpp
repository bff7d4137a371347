// The framework reads the real settings and display list through the
// adapters the composition root installs.
#include <lua.hpp>

#include "services/host/SettingsHosts.h"
#include "services/lifetime/SingletonGate.h"
#include "services/profiles/Profiles.h"
#include "services/script/ScriptManager.h"
#include "tests/services/OptionsTestFixture.h"

TEST_F(OptionsTest, AdaptersForwardToTheSettingsAndTheList) {
  SettingsAdapter settings;
  DisplayModesAdapter modes;
  EXPECT_EQ(Options::peekInstance(), nullptr);
  // The first read builds the settings from the file.
  EXPECT_EQ(settings.getNumRuns(), 1);
  EXPECT_EQ(settings.getWidth(), 1920);
  EXPECT_EQ(settings.getScreenHeight(), 1080);
  EXPECT_EQ(settings.getFullscreenDepth(), 32);
  EXPECT_FALSE(settings.isWindowed());
  EXPECT_FALSE(settings.getVsync());
  EXPECT_TRUE(settings.isCustomCursor());
  EXPECT_TRUE(settings.isJoystickOnNew());

  EXPECT_TRUE(modes.isSupported(1366, 768, 32, false));
  EXPECT_FALSE(modes.isSupported(1366, 768, 16, false));
  EXPECT_FALSE(modes.isSupported(1920, 1080, -1, true)); // no room for a title bar

  settings.setHighDetail(true);
  EXPECT_TRUE(Options::getInstance()->isHighDetail());
  EXPECT_TRUE(settings.writeSettings());
  EXPECT_EQ(saved("", "highdetail"), "true");

  Options::getInstance()->setWindowed(true);
  settings.chooseDisplayMode();
  EXPECT_FALSE(settings.isWindowed());
}

TEST_F(OptionsTest, AfterShutDownClosedTheGateNothingIsBuiltOrWrittenAgain) {
  SettingsAdapter settings;
  ASSERT_EQ(settings.getNumRuns(), 1);
  Options::destroyInstance();
  const std::string written = readOptions();
  SingletonGate::close();
  EXPECT_EQ(Options::getInstance(), nullptr);
  EXPECT_EQ(Profiles::getInstance(), nullptr);
  // The framework's questions get the defaults; nothing is written.
  EXPECT_GT(settings.getWidth(), 0);
  EXPECT_FALSE(settings.writeSettings());
  EXPECT_EQ(readOptions(), written);
  EXPECT_EQ(Options::peekInstance(), nullptr);
  // A script host made now has no settings functions to call into nothing.
  lua_State *L = ScriptManager::getInstance()->getState();
  lua_getglobal(L, "getMusicVolume");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  ScriptManager::destroyInstance();

  SingletonGate::open();
  ASSERT_NE(Options::getInstance(), nullptr);
  EXPECT_EQ(Options::getInstance()->getNumRuns(), 2);
}
