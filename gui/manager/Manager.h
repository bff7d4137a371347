#pragma once
// The GUI manager singleton: opens the engine window and owns the root of
// the window tree and the framework services (tooltip, particles, console,
// drawn pointer, frame-rate counters). Once per update tick it advances the
// services in a fixed order and turns the polled mouse into calls on the
// window tree; once per frame it draws the tree and the overlays; every
// engine event passes through it to the console or the focused windows and
// then to the game's event hook.
//
// The engine window is made by createEngineWindow before the Manager and
// adopted by it. Without one (tests of the window tree, tools) the Manager
// runs headless: it opens nothing and draws with whatever window exists.
#include <deque>
#include <string>
#include <utility>

#include "gui/manager/FrameRateCounter.h"
#include "gui/input/Input.h"
#include "gui/window/WindowHost.h"

namespace HGUI {
class ConsolePrompt;
class Label;
class TextBox;
class TextButton;
class Window;
class Transition;
class Tooltip;
} // namespace HGUI
class KGraphicSDL;
class KWindowSDL;
class MouseCursors;
class ParticleEngine;
class PlatformServices;
struct GuiEvent;
struct KEvent;

class Manager : public HGUI::InputHost, public HGUI::WindowHost {
public:
  // Created on first use.
  static Manager *getInstance();
  // The manager, or null when there is none (shut-down, tests).
  static Manager *peekInstance();
  // Runs the shut-down sequence (logged to the debug log) and clears the
  // singleton; nothing when there is none.
  static void destroyInstance();

  // Makes the engine window object the next Manager adopts (not opened yet).
  static void createEngineWindow();

  // One step of the boot loading bar, drawn and presented at once while
  // assets load; nothing once findMainWindows has run.
  static void stepBootProgress();
  static int getBootStepCount();
  // Draws the bar at that many steps and presents it.
  static void drawBootProgress(int steps);
  // Back to no steps and no windows found (tests).
  static void resetBootProgress();

  // Process-wide; usable before the Manager exists.
  static void setScreenSizeInfo(int width, int height, int value);
  static void setSafeAreaInsets(int left, int bottom, int right, int top);
  static int getTopInset();
  static int getLeftInset();
  static int getRightInset();
  static int getBottomInset();
  int getScaledTopInset() const;
  int getScaledLeftInset() const;
  int getScaledRightInset() const;
  int getScaledBottomInset() const;
  // At least 10 pixels from each edge, more on screens with insets.
  int getTopMargin() const;
  int getLeftMargin() const;
  int getRightMargin() const;
  int getBottomMargin() const;

  // Copies the display settings; the window is not touched.
  void readDisplaySettings();
  // Ends the boot bar and looks up the main windows by name.
  void findMainWindows();

  KWindowSDL *getEngineWindow() const { return window_; }
  HGUI::Window *getRootWindow() const override { return root_; }
  HGUI::Window *getGameWindow() const { return gameWindow_; }
  HGUI::Window *getLogoScreens() const { return logoScreens_; }
  HGUI::Window *getOptionsWindow() const { return optionsWindow_; }
  // Adds a top-level window as the root's frontmost ordinary child.
  void addWindow(HGUI::Window *window);
  // A direct child of the root with exactly that name, or null.
  HGUI::Window *findWindow(const std::string &name) const;
  // Applied at the end of the root's next tick.
  void bringWindowToFront(HGUI::Window *window);
  void bringWindowToFrontByName(const std::string &name);

  HGUI::Tooltip *getTooltip() const override { return tooltip_; }
  // Drawn in screen coordinates over the window tree.
  ParticleEngine *getParticleEngine() const { return particles_; }
  HGUI::ConsolePrompt *getConsolePrompt() const { return console_; }
  PlatformServices *getPlatformServices() const { return platformServices_; }
  // The drawn pointer set; made on first use when the Manager has not made
  // it (its cells come from the image maps).
  MouseCursors *getMouseCursors() override;
  bool isConsoleOpen() const override;
  void setConsoleVisible(bool visible) override;

  int getScreenWidth() const override { return screenWidth_; }
  int getScreenHeight() const override { return screenHeight_; }
  // Resizes the root window with the screen.
  void setScreenSize(int width, int height);

  int getMouseX() const override { return mouseX_; }
  int getMouseY() const override { return mouseY_; }
  bool isMouseDown() const { return mouseDown_; }
  int screenToWorldX(int x) const;
  int screenToWorldY(int y) const;

  // The next drawn frame starts by clearing the screen in this colour.
  void requestClearColour(double r, double g, double b);
  void requestDefaultClearColour();
  bool isClearRequested() const { return clearRequested_; }
  // The framework's default colour: black.
  double getDefaultRed() const override { return 0.0; }
  double getDefaultGreen() const override { return 0.0; }
  double getDefaultBlue() const override { return 0.0; }

  // Shows both frame-rate labels when hidden, else hides both.
  void toggleFrameRateLabels();
  bool areFrameRateLabelsVisible() const;
  // "Update: " and "Draw: " with the rates; refreshed every tick while shown.
  HGUI::Label *getUpdateRateLabel() const { return updateRateLabel_; }
  HGUI::Label *getDrawRateLabel() const { return drawRateLabel_; }
  // Shown while it holds text.
  HGUI::TextBox *getDebugBox() const { return debugBox_; }

  // The game window calls this in ticks in which its game clock moved.
  void markGameAdvanced() { gameAdvancedThisTick_ = true; }
  bool didGameAdvanceLastTick() const { return gameAdvancedLastTick_; }
  bool hasTicked() const { return ticked_; }

  // Ends the frame loop after the current pass; events are dropped from now.
  void quit();
  bool isQuitting() const { return quitting_; }
  // The game keeps the keyboard focus and stays active on this platform.
  bool hasInputFocus() const override;
  bool isAppActive() const { return appActive_; }
  bool isDirectXRenderer() const { return false; }
  void setTwoPlayerMenuFlag(bool flag) { twoPlayerMenu_ = flag; }

  // One update tick.
  void update();
  // One drawn frame (presented by the frame loop).
  void draw();
  // Once per tick: turns the mouse position and left-button state into
  // press, release, drag, move, enter and leave calls on the root window.
  void pollMouse(int x, int y, bool down);

  // The engine window's event callback.
  static bool onEngineEvent(KEvent *event);
  // Routes one event: the input state, then the console when open or else
  // the focused windows, then the game's event hook.
  static void handleEngineEvent(GuiEvent *event);

  // Takes ownership of the transition until the next tick hands it over.
  void queueTransition(HGUI::Transition *transition, HGUI::Window *window) override;
  // Gives every waiting transition to its window (start of the window part
  // of the tick).
  void applyDeferredTransitions();
  // A window is going away: its waiting transitions are deleted.
  void forgetWindow(HGUI::Window *window) override;
  size_t getDeferredCount() const { return deferred_.size(); }

  // The drawn pointer hides while the mouse is captured.
  void hideDrawnCursor() override;
  void showDrawnCursor() override;

private:
  Manager();
  ~Manager() override;
  Manager(const Manager &) = delete;
  Manager &operator=(const Manager &) = delete;
  bool inside(int x, int y) const;
  void openWindow();
  void drawSafeFrame();
  int scaled(int inset) const;

  KWindowSDL *window_ = nullptr;
  HGUI::Window *root_ = nullptr;
  HGUI::Window *gameWindow_ = nullptr;
  HGUI::Window *logoScreens_ = nullptr;
  HGUI::Window *optionsWindow_ = nullptr;
  int previousMouseX_ = 0;
  int previousMouseY_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool previousMouseDown_ = false;
  bool mouseDown_ = false;
  // Where the first tick found the pointer, and whether it has left that
  // point since: until it has, no tooltip shows.
  bool pointerPlaced_ = false;
  int restX_ = 0;
  int restY_ = 0;
  bool pointerMoved_ = false;
  int screenWidth_ = 800;
  int screenHeight_ = 600;
  int depth_ = -1;
  bool vsync_ = true;
  bool windowed_ = true;
  std::string title_;
  bool clearRequested_ = false;
  double clearColour_[3] = {0.0, 0.0, 0.0};
  bool quitting_ = false;
  bool appActive_ = false;
  bool gameAdvancedThisTick_ = false;
  bool gameAdvancedLastTick_ = false;
  double uiScale_ = 1.0;
  HGUI::Label *updateRateLabel_ = nullptr;
  HGUI::Label *drawRateLabel_ = nullptr;
  HGUI::TextBox *debugBox_ = nullptr;
  // Made hidden and never shown.
  HGUI::TextButton *okButton_ = nullptr;
  HGUI::TextButton *yesButton_ = nullptr;
  HGUI::TextButton *noButton_ = nullptr;
  MouseCursors *mouseCursors_ = nullptr;
  FrameRateCounter updateCounter_;
  FrameRateCounter drawCounter_;
  PlatformServices *platformServices_ = nullptr;
  HGUI::Tooltip *tooltip_ = nullptr;
  static constexpr int kParticleLimit = 300;
  ParticleEngine *particles_ = nullptr;
  HGUI::ConsolePrompt *console_ = nullptr;
  bool ticked_ = false;
  std::deque<std::pair<HGUI::Transition *, HGUI::Window *>> deferred_;
  bool twoPlayerMenu_ = false;
};
