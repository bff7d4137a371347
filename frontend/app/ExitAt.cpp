/*
 * Wraps the shell's callbacks so that the program ends by itself at a named point. For the two
 * screen stops the draw callback presents a frame and ends the process on the spot. For a level,
 * LevelRoad runs after each update, looks at which windows are showing, and queues mouse events
 * that lead from one step to the next. Both rely on engineWindow, which the wrapped startUp fills
 * in, so startUp has to run before any frame or tick.
 */
#include "frontend/app/ExitAt.h"

#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KWindow.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelectEntry.h"
#include "frontend/mainmenu/MainMenu.h"
#include "gui/manager/Manager.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"
#include "screens/comics/ComicWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/playlevel/PlayLevelWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Null until the wrapped startUp returns; clickOn does nothing while it is null.
KWindow *engineWindow = nullptr;

// What a process ending at a screen needs: it ends at the present, before
// the frame loop starts what the game does once the screen shows (fonts
// rendering ahead on the workers), which is not start-up.
KShell exitingAtScreen(KShell shell, bool toMainMenu) {
  // The callbacks are copied out before they are replaced, so the new one calls the earlier ones
  // and not itself.
  auto update = shell.runUpdateTick;
  auto draw = shell.runDrawFrame;
  shell.runDrawFrame = [update, draw, toMainMenu]() {
    draw();
    if (toMainMenu) {
      // The frame just drawn is presented first; then the menu is put in front of the logos, and
      // one more update and draw prepare the frame that the last flip presents.
      engineWindow->flipBackBuffer(false);
      Manager *manager = Manager::getInstance();
      if (HGUI::Window *logos = manager->findWindow("logoscreens"))
        logos->setVisible(false);
      if (HGUI::Window *menu = manager->findWindow("mainmenu")) {
        menu->setVisible(true);
        manager->bringWindowToFront(menu);
      }
      update();
      draw();
    }
    engineWindow->flipBackBuffer(false);
    // _Exit skips static destructors and atexit handlers, so no teardown time is added after the
    // present.
    std::_Exit(0);
  };
  shell.shutDown = []() { std::_Exit(0); };
  return shell;
}

// --- the road into the first level, as a player clicks it ------------------

HGUI::Window *window(const char *name) {
  Manager *m = Manager::peekInstance();
  return m ? m->findWindow(name) : nullptr;
}

// A window still in transition does not count as shown, which keeps clicks off it until it has
// settled; one with no transition does.
bool shown(HGUI::Window *w) { return w && w->isVisible() && (!w->getTransition() || w->getTransition()->isFinished()); }

bool shown(const char *name) { return shown(window(name)); }

void clickOn(HGUI::Window *target) {
  auto *sdl = dynamic_cast<KWindowSDL *>(engineWindow);
  if (!target || !sdl)
    return;
  // The click goes to the centre: edges at 100 and 300 give 200.
  const int x = (target->getScreenLeft() + target->getScreenRight()) / 2;
  const int y = (target->getScreenTop() + target->getScreenBottom()) / 2;
  SDL_WarpMouseInWindow(sdl->getSDLWindow(), x, y);
  // Press and release are only queued here, so their effect shows in a later tick, once the event
  // queue has been read.
  for (bool down : {true, false}) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

// Searches depth first and skips hidden windows with all their children, so a match is visible at
// every level from the starting window down.
HGUI::Window *buttonCaptioned(HGUI::Window *within, const std::string &caption) {
  if (!within || !within->isVisible())
    return nullptr;
  for (HGUI::Window *child : within->getChildren()) {
    if (!child->isVisible())
      continue;
    auto *button = dynamic_cast<HGUI::TextButton *>(child);
    if (button && button->getText() == caption)
      return child;
    if (HGUI::Window *found = buttonCaptioned(child, caption))
      return found;
  }
  return nullptr;
}

// A window can be visible itself inside a hidden parent, so the whole chain of parents is checked.
// Null gives true, so a caller that needs a window tests for it first.
bool onScreen(HGUI::Window *w) {
  for (; w; w = w->getParent())
    if (!w->isVisible())
      return false;
  return true;
}

// The first one-player map level a new player may open.
HGUI::Window *firstLevelButton(const LevelSelect &select) {
  for (const auto &entry : select.getEntries())
    if (entry->numPlayers == 1 && !entry->deadly && !entry->hasUnlockRequirements && onScreen(entry->button))
      return entry->button;
  return nullptr;
}

// LevelRoad goes through these in order up to Playing; running out of time jumps from any of them
// to Quit.
enum class Step { Menu, LevelSelect, Panel, Level, Playing, Quit, Done };

const char *stepName(Step step) {
  switch (step) {
  case Step::Menu: return "the main menu";
  case Step::LevelSelect: return "the level select";
  case Step::Panel: return "the play-level panel";
  case Step::Level: return "the level";
  case Step::Playing: return "the level's play";
  case Step::Quit: return "the quit";
  case Step::Done: break;
  }
  return "the end";
}

// Ticks a step may take before the road counts as stuck (the first level
// builds every definition on its way in); the level then plays this long.
constexpr int kStepTicks = 3000;
constexpr int kPlayTicks = 300;

// Set only once the level has played its full time, so a road that got stuck leaves it false.
bool roadDone = false;

struct LevelRoad {
  Step step = Step::Menu;
  int ticks = 0;     // in this step
  // Counts down, not up: the ticks left before another click is allowed.
  int sinceClick = 0;

  void next(Step to) {
    step = to;
    ticks = 0;
    // A new step may click at once, without waiting out the pause left by the step before.
    sinceClick = 0;
  }

  // A click at most every few ticks, so a press is never taken for a
  // double click or lost in a transition.
  bool mayClick() {
    if (sinceClick > 0)
      return false;
    // After a click on tick 100, tick 101 lowers this to 14 and tick 115 to 0, so the next click
    // can come on tick 115.
    sinceClick = 15;
    return true;
  }

  void tick() {
    ++ticks;
    if (sinceClick > 0)
      --sinceClick;
    // The count starts again with each step, so the limit applies to one step and not to the whole
    // road. It trips on tick 3001 of a step.
    if (step != Step::Done && step != Step::Quit && ticks > kStepTicks) {
      KEngine::log("GREYGOO_EXIT_AT=level: stuck before %s", stepName(step));
      quit();
      return;
    }
    switch (step) {
    case Step::Menu: {
      auto *menu = dynamic_cast<MainMenu *>(window("mainmenu"));
      if (menu && shown(menu)) {
        if (mayClick())
          clickOn(menu->getPlayButton());
        if (shown("levelselect"))
          next(Step::LevelSelect);
      } else if (HGUI::Window *logos = window("logoscreens")) {
        // A click skips a logo.
        if (logos->isVisible() && mayClick())
          clickOn(logos);
      }
      // Checked whatever the menu's state, since the level select can be up when the menu no
      // longer counts as shown.
      if (shown("levelselect"))
        next(Step::LevelSelect);
      break;
    }
    case Step::LevelSelect: {
      auto *select = dynamic_cast<LevelSelect *>(window("levelselect"));
      if (!select || select->getEntries().empty())
        break;
      PlayLevelWindow *panel = select->getPlayLevelWindow();
      // An open panel is looked for before any click, so the level button is not clicked again
      // behind it.
      if (panel && panel->isVisible() && panel->getPlayButton() && panel->getPlayButton()->isVisible()) {
        next(Step::Panel);
        break;
      }
      // With no suitable level the button is null and clickOn ignores it; the step then waits
      // until its time runs out.
      if (shown(select) && mayClick())
        clickOn(firstLevelButton(*select));
      break;
    }
    case Step::Panel: {
      // The level's comic may come first.
      HGUI::Window *game = window("gamewindow");
      HGUI::Window *comic = window("comicwindow");
      // Either window shows that the play button has worked, so this test comes before another
      // click on it.
      if ((game && game->isVisible()) || (comic && comic->isVisible())) {
        next(Step::Level);
        break;
      }
      auto *select = dynamic_cast<LevelSelect *>(window("levelselect"));
      PlayLevelWindow *panel = select ? select->getPlayLevelWindow() : nullptr;
      if (panel && panel->getPlayButton() && onScreen(panel->getPlayButton()) && mayClick())
        clickOn(panel->getPlayButton());
      break;
    }
    case Step::Level: {
      auto *game = dynamic_cast<GameWindow *>(window("gamewindow"));
      // Being visible is not enough: the level must be playing and its clock past 0.1 before the
      // play time is counted.
      if (game && game->isVisible() && game->isPlaying() && game->getLevelTime() > 0.1) {
        next(Step::Playing);
        break;
      }
      // The level's comic is paged through with its arrow, its tip closed.
      auto *comic = dynamic_cast<ComicWindow *>(window("comicwindow"));
      if (comic && shown(comic) && comic->getArrowButton() && comic->getArrowButton()->isVisible()) {
        if (mayClick())
          clickOn(comic->getArrowButton());
        break;
      }
      // The caption comes from the string table, so the button is found by the same text in
      // whatever language is loaded.
      const std::string caption = StringTable::getInstance()->getString("continue");
      if (HGUI::Window *button = buttonCaptioned(game, caption))
        if (mayClick())
          clickOn(button);
      break;
    }
    case Step::Playing:
      // ticks is 1 on the first tick of this step, so this holds on the 300th. roadDone is set
      // before quitting so that roadCompleted can report it after the run.
      if (ticks >= kPlayTicks) {
        KEngine::log("GREYGOO_EXIT_AT=level: the first level played %d ticks", kPlayTicks);
        roadDone = true;
        quit();
      }
      break;
    case Step::Quit:
    case Step::Done:
      break;
    }
  }

  // As closing the window does.
  void quit() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // Quit has no time limit and no action, so the quit event is not pushed again while the shell
    // shuts down.
    next(Step::Quit);
  }
};

KShell playingFirstLevel(KShell shell) {
  // Shared because a std::function may be copied with its captures; the copies must all advance
  // the same road.
  auto road = std::make_shared<LevelRoad>();
  auto update = shell.runUpdateTick;
  shell.runUpdateTick = [update, road]() {
    // The update runs first, so the road judges the windows as this tick left them.
    update();
    road->tick();
  };
  return shell;
}

} // namespace

namespace ExitAt {

KShell wrap(const KShell &original, const char *where) {
  KShell shell = original;
  auto startUp = shell.startUp;
  // Keeps the window for this file and still returns it to the caller.
  shell.startUp = [startUp](const char *arguments) { return engineWindow = startUp(arguments); };
  if (std::strcmp(where, "first-screen") == 0 || std::strcmp(where, "main-menu") == 0)
    return exitingAtScreen(shell, std::strcmp(where, "main-menu") == 0);
  if (std::strcmp(where, "level") == 0)
    return playingFirstLevel(shell);
  KEngine::log("GREYGOO_EXIT_AT=%s is not a place to stop; running as usual", where);
  // The untouched original is returned, so the startUp wrapper is dropped as well.
  return original;
}

bool roadCompleted() { return roadDone; }

} // namespace ExitAt
