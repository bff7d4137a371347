#pragma once
// The GUI manager singleton: owner of the root window and the tooltip, the
// screen size, the mouse as polled each tick, and the transitions waiting to
// be handed to their windows at the next tick.
//
// So far it holds only what the window tree needs; the engine window, the
// update tick and draw, event routing and the other framework services join
// it later. Until the settings exist the screen is 800 x 600 unless set.
#include <deque>
#include <string>
#include <utility>

namespace HGUI {
class Window;
class Transition;
class Tooltip;
} // namespace HGUI
class MouseCursors;

class Manager {
public:
  // Created on first use.
  static Manager *getInstance();
  // The manager, or null when there is none (shut-down, tests).
  static Manager *peekInstance();
  // Deletes the root window, the tooltip and every waiting transition.
  static void destroyInstance();

  HGUI::Window *getRootWindow() const { return root_; }
  HGUI::Tooltip *getTooltip() const { return tooltip_; }
  // The drawn pointer set; made on first use (its cells come from the image
  // maps).
  MouseCursors *getMouseCursors();

  int getScreenWidth() const { return screenWidth_; }
  int getScreenHeight() const { return screenHeight_; }
  // Resizes the root window with the screen.
  void setScreenSize(int width, int height);

  int getMouseX() const { return mouseX_; }
  int getMouseY() const { return mouseY_; }
  bool isMouseDown() const { return mouseDown_; }
  int screenToWorldX(int x) const;
  int screenToWorldY(int y) const;

  // The framework's default colour: black.
  double getDefaultRed() const { return 0.0; }
  double getDefaultGreen() const { return 0.0; }
  double getDefaultBlue() const { return 0.0; }

  // Once per tick: turns the mouse position and left-button state into
  // press, release, drag, move, enter and leave calls on the root window.
  void pollMouse(int x, int y, bool down);

  // Takes ownership of the transition until the next tick hands it over.
  void queueTransition(HGUI::Transition *transition, HGUI::Window *window);
  // Gives every waiting transition to its window (start of the window part
  // of the tick).
  void applyDeferredTransitions();
  // A window is going away: its waiting transitions are deleted.
  void forgetWindow(HGUI::Window *window);
  size_t getDeferredCount() const { return deferred_.size(); }

private:
  Manager();
  ~Manager();
  Manager(const Manager &) = delete;
  Manager &operator=(const Manager &) = delete;
  bool inside(int x, int y) const;

  HGUI::Window *root_ = nullptr;
  HGUI::Tooltip *tooltip_ = nullptr;
  MouseCursors *mouseCursors_ = nullptr;
  int screenWidth_ = 800;
  int screenHeight_ = 600;
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool mouseDown_ = false;
  std::deque<std::pair<HGUI::Transition *, HGUI::Window *>> deferred_;
};
