#pragma once
// The game as the program runs it: the composition root, the shell's
// start-up, the frame loop over the Manager's update tick and draw, and the
// shut-down, headless, on a clock that gathers one tick per pass. A list of
// steps drives it between ticks with the events a keyboard and a mouse
// would send (the mouse position is the one the Manager polls) and waits
// for windows to show; a step that runs out of ticks ends the run with a
// failure. The run's user folder is the caller's (a sandbox).
#include "tests/engine/EngineLogCapture.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace HGUI {
class Window;
}

class GameRun {
public:
  using Check = std::function<bool()>;
  using Action = std::function<void()>;

  explicit GameRun(std::string arguments = "");
  ~GameRun();
  GameRun(const GameRun &) = delete;
  GameRun &operator=(const GameRun &) = delete;

  // --- steps, in the order added ---------------------------------------------
  // Runs once before the next tick.
  GameRun &act(const std::string &what, Action action);
  // Ticks until the check holds (it is asked before each tick).
  GameRun &waitFor(const std::string &what, Check done, int maxTicks = 600);
  GameRun &waitTicks(int ticks);
  GameRun &waitShown(const std::string &window, int maxTicks = 600);
  GameRun &waitHidden(const std::string &window, int maxTicks = 600);
  // Clicks the first visible button whose caption is the string-table
  // text of the key (or, for clickText, the text itself) inside the named
  // top-level window once the window has settled.
  GameRun &clickButton(const std::string &window, const std::string &key, int maxTicks = 600);
  GameRun &clickText(const std::string &window, const std::string &caption, int maxTicks = 600);
  // Clicks the widget the finder answers once the named window has settled
  // and the widget shows.
  using Finder = std::function<HGUI::Window *()>;
  GameRun &click(const std::string &what, const std::string &window, Finder widget, int maxTicks = 600);
  // Saves the next drawn frame as a PNG of that name in the test output.
  GameRun &screenshot(const std::string &name);
  // The program ends by itself (the Manager quits) within the ticks.
  GameRun &expectQuit(int maxTicks = 600);

  // Runs the whole program; its exit code. Without expectQuit, an SDL quit
  // event ends it once the steps are done.
  int run();
  // Empty when every step finished in time.
  const std::string &failure() const { return failed; }
  int ticks() const { return tickCount; }
  // What went to SDL's log during the run.
  const std::vector<std::string> &engineLog() const { return log.lines; }

  // --- input, as the devices send it -----------------------------------------
  static void moveMouse(int x, int y);
  // Down and up at the point; the framework hands them out one per tick.
  static void clickAt(int x, int y);
  static void clickOn(HGUI::Window *window);
  static void pressKey(SDL_Scancode code);
  static void releaseKey(SDL_Scancode code);
  // Down and up.
  static void key(SDL_Scancode code);
  // Letters, digits and blanks typed as keys (and as text while text input
  // is on).
  static void type(const std::string &text);

  // --- windows -----------------------------------------------------------------
  static HGUI::Window *window(const std::string &name);
  // Visible and no transition running.
  static bool isShown(const std::string &name);
  static bool isHidden(const std::string &name);
  static HGUI::Window *findButton(HGUI::Window *within, const std::string &caption);
  static std::string text(const std::string &key);

  // Lines of the run's debug log or engine log that name missing content
  // (string keys, image-map cells, sounds).
  static std::vector<std::string> missingContentLines(const std::string &debugLog,
                                                      const std::vector<std::string> &engineLog);

private:
  struct Step {
    std::string what;
    Action action;
    Check done;
    int maxTicks = 0;
    bool quits = false;
    int started = -1;
  };
  void beforeTick();
  void afterDraw();
  void fail(const std::string &why);
  GameRun &clickCaption(const std::string &window, const std::string &caption, int maxTicks, bool isKey);

  std::string arguments;
  std::vector<Step> steps;
  size_t next = 0;
  int tickCount = 0;
  std::string failed;
  std::string pendingShot;
  bool quitPushed = false;
  LogCapture log;
};
