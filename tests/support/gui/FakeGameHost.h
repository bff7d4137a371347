#pragma once
// Test doubles of the framework's host interfaces: settings and display
// modes with plain values, saved progress, per-tick services, loading text
// and front-end hooks that note their calls, and a script host with a Lua
// state that has the framework's functions.
//
// fakehost::install() puts them in place (the accessors do too); reset()
// brings every value back to a fresh settings file's and forgets the calls.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/host/GameHost.h"

namespace fakehost {

class Settings : public HGUI::SettingsHost {
public:
  int getWidth() const override { return width; }
  int getScreenHeight() const override { return height; }
  int getFullscreenDepth() const override { return windowed ? -1 : depth; }
  bool getVsync() const override { return vsync; }
  bool isWindowed() const override { return windowed; }
  std::string getWindowTitle() const override { return "Grey Goo"; }
  // The first of 1024 x 768 and 800 x 600 the display modes support.
  void chooseDisplayMode() override;
  bool writeSettings() override;
  int getNumRuns() const override { return numRuns; }
  bool isHighDetail() const override { return highDetail; }
  void setHighDetail(bool on) override { highDetail = on; }
  bool isCustomCursor() const override { return customCursor; }
  bool isJoystickOnNew() const override { return joystickOnNew; }

  void setDisplay(int w, int h, int d, bool win, bool vs) {
    width = w;
    height = h;
    depth = d;
    windowed = win;
    vsync = vs;
  }

  int width = 1024, height = 768, depth = -1;
  bool windowed = true, vsync = true;
  int numRuns = 1;
  bool highDetail = false, customCursor = true, joystickOnNew = true;
  int writes = 0;
};

class DisplayModes : public HGUI::DisplayModesHost {
public:
  bool isSupported(int width, int height, int, bool) const override {
    return unsupported.count({width, height}) == 0;
  }
  void markUnsupported(int width, int height) { unsupported.insert({width, height}); }
  std::set<std::pair<int, int>> unsupported;
};

// Notes "TotalEntitiesEaten::load(profile,stem)" and
// "TotalEntitiesEaten::saveAndUnload" (and the same for the other stores).
class SavedProgress : public HGUI::SavedProgressHost {
public:
  bool isLoaded(Store store) const override { return loaded[store]; }
  void saveAndUnload(Store store) override;
  void load(Store store, const std::string &profileName, const std::string &stem) override;
  std::string getActiveProfileName() const override { return activeProfile; }

  bool loaded[kStoreCount] = {false, false, false};
  std::string activeProfile;
};

// Notes "SplashAds::update", "WinHttpHelperManager::update",
// "IntroLoop::update", "MusicSystem::update", "IOSGameController::clear".
class TickServices : public HGUI::TickServicesHost {
public:
  void updateSplashAds() override;
  void updateHttpRequests() override;
  void updateIntroLoop(double step) override;
  void updateMusic(double step) override;
  void clearControllerBackRequests() override;
};

// Notes "LoadingText::prepare", "LoadingText::draw" and
// "LoadingText::destroyInstance".
class LoadingText : public HGUI::LoadingTextHost {
public:
  void prepare() override;
  void draw(float r, float g, float b) override;
  void destroy() override;
};

// A Lua state opened on first use with the base, string, table, math,
// coroutine and utf8 libraries and the framework's script functions.
class Script : public HGUI::ScriptHost {
public:
  ~Script() override { close(); }
  lua_State *getState() override;
  lua_State *newThread() override;
  void close();

private:
  lua_State *state = nullptr;
};

// Notes "gameOnEvent"; counts the refreshes.
class FrontEnd : public HGUI::FrontEndHost {
public:
  void onEvent(GuiEvent *event) override;
  void refreshLevelSelect() override { ++levelSelectRefreshes; }
  void refreshModeSelectLocks() override { ++modeSelectRefreshes; }
  int levelSelectRefreshes = 0, modeSelectRefreshes = 0;
};

void install();
void reset();

Settings &settings();
DisplayModes &displayModes();
SavedProgress &savedProgress();
Script &script();
FrontEnd &frontEnd();

// The calls noted while recording is on.
void setRecording(bool on);
void record(const std::string &call);
const std::vector<std::string> &calls();
void clearCalls();

} // namespace fakehost
