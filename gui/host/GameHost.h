#pragma once
// What the framework needs from the game above it: the settings it opens
// the window with, the display modes, the script host, the saved progress
// the console reloads, the services ticked every update, the loading text of
// the boot bar, the game's start-up, shut-down and event hooks, and the
// refreshes the cheat codes ask for.
//
// The game installs its implementations once at start-up (installGameHost);
// tests install doubles. Until something is installed, or after
// resetGameHost, every interface answers with the neutral implementation
// described at its operations: the defaults of a fresh settings file, no
// script state, nothing loaded, hooks that do nothing.
#include <string>

struct GuiEvent;
struct lua_State;

namespace HGUI {

class Window;

// The settings the framework reads.
class SettingsHost {
public:
  virtual ~SettingsHost() = default;
  // Display size in pixels (default 1024 x 768).
  virtual int getWidth() const { return 1024; }
  virtual int getScreenHeight() const { return 768; }
  // Bits per pixel of the full-screen mode; -1 when windowed (the default).
  virtual int getFullscreenDepth() const { return -1; }
  virtual bool getVsync() const { return true; }
  virtual bool isWindowed() const { return true; }
  // The window's caption (default: the game's name).
  virtual std::string getWindowTitle() const { return "Grey Goo"; }
  // Replaces the display size in effect with a supported mode chosen from
  // the desktop, keeping the windowed flag.
  virtual void chooseDisplayMode() {}
  // Writes the settings file; false when it could not be written.
  virtual bool writeSettings() { return true; }
  // How many times the game has run, this run included (1 on a first run).
  virtual int getNumRuns() const { return 1; }
  virtual bool isHighDetail() const { return false; }
  virtual void setHighDetail(bool on) {}
  // Whether the game draws its own mouse pointer (default on).
  virtual bool isCustomCursor() const { return true; }
  // Whether controllers are enabled when the input state is created.
  virtual bool isJoystickOnNew() const { return true; }
};

// The display modes the machine offers.
class DisplayModesHost {
public:
  virtual ~DisplayModesHost() = default;
  // depth is -1 for a windowed mode. Default: every mode is supported.
  virtual bool isSupported(int width, int height, int depth, bool windowed) const { return true; }
};

// The game's Lua host.
class ScriptHost {
public:
  virtual ~ScriptHost() = default;
  // The state, or null when there is none (the default).
  virtual lua_State *getState() { return nullptr; }
  // A new thread of the state kept alive by the host; null when there is no
  // state or no room left.
  virtual lua_State *newThread() { return nullptr; }
  // Calls the function below the nargs arguments on top of L's stack under
  // the host's message handler; answers the Lua call status (0 on success,
  // the results left on the stack).
  virtual int callProtected(lua_State *L, int nargs, int nresults);
};

// The active profile's saved results, as the console reloads them.
class SavedProgressHost {
public:
  enum Store { TotalEntitiesEaten = 0, MidLevelProgress = 1, LevelProgress = 2 };
  static constexpr int kStoreCount = 3;

  virtual ~SavedProgressHost() = default;
  virtual bool isLoaded(Store store) const { return false; }
  // Writes the store's file and frees its data.
  virtual void saveAndUnload(Store store) {}
  // Loads the named profile's file, or with no profile name the file named
  // by the stem.
  virtual void load(Store store, const std::string &profileName, const std::string &stem) {}
  // Empty when no profile is active.
  virtual std::string getActiveProfileName() const { return std::string(); }
};

// Services the Manager ticks every update, in the order of the tick.
class TickServicesHost {
public:
  virtual ~TickServicesHost() = default;
  virtual void updateSplashAds() {}
  virtual void updateHttpRequests() {}
  virtual void updateIntroLoop(double step) {}
  virtual void updateMusic(double step) {}
  // The controllers' back requests last one tick.
  virtual void clearControllerBackRequests() {}
};

// The text under the boot bar while the game starts.
class LoadingTextHost {
public:
  virtual ~LoadingTextHost() = default;
  // Loads what drawing needs ahead of the first draw, so that its glyphs
  // render on a worker thread meanwhile.
  virtual void prepare() {}
  // Draws the text in the given colour over the current frame.
  virtual void draw(float r, float g, float b) {}
  // Frees what drawing it holds; the next draw loads it again.
  virtual void destroy() {}
};

// The game's start-up, shut-down and event hooks, and the screens the cheat
// codes refresh.
class FrontEndHost {
public:
  virtual ~FrontEndHost() = default;
  // Creates the Manager (and with it the engine window) and every screen.
  // Default: a Manager with an empty root window.
  virtual void startUp();
  // Writes what must persist and deletes the screens, the game's
  // singletons and the Manager.
  virtual void shutDown();
  // After the console or the window tree has had the event.
  virtual void onEvent(GuiEvent *event) {}
  virtual void refreshLevelSelect() {}
  virtual void refreshModeSelectLocks() {}
};

struct GameHost {
  SettingsHost *settings = nullptr;
  DisplayModesHost *displayModes = nullptr;
  ScriptHost *script = nullptr;
  SavedProgressHost *savedProgress = nullptr;
  TickServicesHost *tickServices = nullptr;
  LoadingTextHost *loadingText = nullptr;
  FrontEndHost *frontEnd = nullptr;
};

// Not owned; a null entry gives that interface's neutral implementation.
void installGameHost(const GameHost &host);
// Every interface back to its neutral implementation.
void resetGameHost();
// What is installed (null entries: the neutral implementations).
const GameHost &installedGameHost();

SettingsHost &settings();
DisplayModesHost &displayModes();
ScriptHost &scriptHost();
SavedProgressHost &savedProgress();
TickServicesHost &tickServices();
LoadingTextHost &loadingText();
FrontEndHost &frontEnd();

} // namespace HGUI
