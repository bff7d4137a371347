#pragma once
// What windows, widgets, tooltips, transitions, the console and the cheat
// codes need of the Manager that owns the window tree. The Manager installs
// itself as the host when it is made (before it builds its own windows)
// and leaves when it is deleted; with no host, windows use the settings'
// screen size, see the mouse at 0, 0 and show no tooltips.
class MouseCursors;

namespace HGUI {

class Tooltip;
class Transition;
class Window;

class WindowHost {
public:
  virtual ~WindowHost() = default;

  // The host in charge, or null.
  static WindowHost *current();
  static void install(WindowHost *host);
  // Leaves only if this host is the one installed.
  static void leave(WindowHost *host);

  virtual int getScreenWidth() const = 0;
  virtual int getScreenHeight() const = 0;
  // The colour behind dimmed screens and default captions.
  virtual double getDefaultRed() const = 0;
  virtual double getDefaultGreen() const = 0;
  virtual double getDefaultBlue() const = 0;
  // The mouse in screen pixels, as polled this tick.
  virtual int getMouseX() const = 0;
  virtual int getMouseY() const = 0;
  virtual Window *getRootWindow() const = 0;
  virtual Tooltip *getTooltip() const = 0;
  // The pointer pictures; null when they cannot be made.
  virtual MouseCursors *getMouseCursors() = 0;
  // Shows the transition on the window at the start of the next tick.
  virtual void queueTransition(Transition *transition, Window *window) = 0;
  // A window is being deleted: the host drops every reference to it.
  virtual void forgetWindow(Window *window) = 0;
  virtual bool isConsoleOpen() const = 0;
  virtual void setConsoleVisible(bool visible) = 0;
};

// The host's pointer pictures, or null.
MouseCursors *mouseCursors();

// The host's screen size, or the settings' when there is no host.
int screenWidth();
int screenHeight();

} // namespace HGUI
