/*
 * Adds whole stretches of play as steps to a GameRun, and offers look-ups and measurements for
 * tests on a running level. The step helpers queue work: their lambdas run later, from the run's
 * ticks, so they look windows up afresh and keep counters in shared pointers. The usual order is
 * skipLogos, playFromMenu, intoLevel, levelPlays, pastTheTip, as each starts from the screen the
 * one before leads to. The look-ups, playTick and showAlone act at once on the game that is up.
 */
#include "tests/frontend/support/GameRoad.h"

#include "engine/sdl/KWindowSDL.h"
#include "entities/controllers/EntityController.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/mainmenu/MainMenu.h"
#include "gui/host/GameHost.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "screens/comics/ComicWindow.h"
#include "screens/game/GameWindow.h"
#include "services/profiles/Profiles.h"
#include "tests/frontend/support/GameRun.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace gameroad {

MainMenu *mainMenu() { return dynamic_cast<MainMenu *>(GameRun::window("mainmenu")); }

GameWindow *gameWindow() { return dynamic_cast<GameWindow *>(GameRun::window("gamewindow")); }

bool hasProfile(const std::string &name) {
  Profiles *profiles = Profiles::peekInstance();
  return profiles && profiles->contains(name);
}

// Dead entities count here, unlike in thingsInPart. A game without a MultiLevel gives 0.
int thingsInLevel(GameWindow &game) {
  int count = 0;
  MultiLevel *levels = game.getMultiLevel();
  for (int i = 0; levels && i < levels->getNumParts(); ++i) {
    std::vector<ElementPtr> all;
    if (ElementEngine *engine = levels->getPart(i)->getElementEngine())
      engine->collectEntities(all);
    for (const ElementPtr &element : all) {
      auto *entity = dynamic_cast<ElementEntity *>(element.get());
      count += entity && !entity->isPlayer();
    }
  }
  return count;
}

// The pointers own nothing and hold only while the engine keeps its entities, so take a new list
// after a tick.
std::vector<ElementEntity *> thingsInPart(GameWindow &game) {
  std::vector<ElementEntity *> out;
  Level *part = game.getCurrentPart();
  if (!part || !part->getElementEngine())
    return out;
  std::vector<ElementPtr> all;
  part->getElementEngine()->collectEntities(all);
  for (const ElementPtr &element : all)
    if (auto *thing = dynamic_cast<ElementEntity *>(element.get()))
      if (!thing->isPlayer() && !thing->isDead())
        out.push_back(thing);
  return out;
}

std::vector<ElementEntity *> huntersOf(GameWindow &game, const ElementEntity &goo) {
  std::vector<ElementEntity *> out;
  for (ElementEntity *thing : thingsInPart(game)) {
    // An equal area is not enough: a thing of the goo's own size is no hunter.
    if (thing->getArea() <= goo.getArea())
      continue;
    const int result = thing->interactionResult(goo);
    if (result != WorldEntity::Eat && result != WorldEntity::Bite && result != WorldEntity::BiteAndExplode)
      continue;
    for (int i = 0; i < thing->getControllerCount(); ++i)
      if (thing->getController(i) && thing->getController(i)->getKind() == EntityController::Attack) {
        out.push_back(thing);
        // Stops at the first Attack controller, so a thing with two of them is listed once.
        break;
      }
  }
  return out;
}

void playTick(GameWindow &game, int tick) {
  if (KWindowSDL *window = KWindowSDL::getGraphicsWindow())
    window->processEvents();
  // Holds on ticks 29, 59, 89 and so on. A level time still at 0.1 or less is taken to mean that a
  // tip holds the level, so a level under way gets no click.
  if (tick % 30 == 29 && game.getLevelTime() <= 0.1)
    if (HGUI::Window *button = GameRun::findButton(&game, GameRun::text("continue")))
      GameRun::clickOn(button);
  AppShell::runUpdateTick();
}

void showAlone(const std::string &name) {
  Manager *m = Manager::peekInstance();
  HGUI::Window *shown = GameRun::window(name);
  if (!m || !shown)
    return;
  // Hides just the windows that their own name leads back to; unnamed children of the root stay as
  // they are.
  for (HGUI::Window *w : m->getRootWindow()->getChildren())
    if (w != shown && w->isVisible() && !w->getName().empty() && GameRun::window(w->getName()) == w)
      w->setVisible(false);
  shown->setVisible(true);
  shown->setFocusLock(true);
  m->bringWindowToFront(shown);
}

void skipLogos(GameRun &run) {
  run.waitShown("logoscreens", 300);
  // A click skips a logo; the last one hands over to the menu.
  auto ticks = std::make_shared<int>(0);
  run.waitFor(
      "main menu after the logos",
      [ticks] {
        if (GameRun::isShown("mainmenu"))
          return true;
        // Clicks on the 8th, 16th, 24th check and so on, which leaves the game ticks to act on one
        // click before the next.
        if (++*ticks % 8 == 0 && GameRun::window("logoscreens")->isVisible())
          GameRun::clickAt(512, 384);
        return false;
      },
      600);
}

// The step clicks without waiting, so the menu must be up already, as it is after skipLogos.
void playFromMenu(GameRun &run, int players) {
  run.act(players == 1 ? "play" : "two players", [players] {
    MainMenu *menu = mainMenu();
    GameRun::clickOn(players == 1 ? static_cast<HGUI::Window *>(menu->getPlayButton())
                                  : static_cast<HGUI::Window *>(menu->getTwoPlayerButton()));
  });
}

namespace {

bool levelPlaying() {
  GameWindow *game = gameWindow();
  return game && game->isVisible() && game->isPlaying();
}

// Runs a line of Lua in the game's script host; false when the global
// function it calls does not exist or the line fails.
bool runScriptCall(const std::string &function, const std::string &line) {
  lua_State *L = HGUI::scriptHost().getState();
  if (!L)
    return false;
  // The stack height is put back after the look-up and again after the call, so the script host
  // finds its stack unchanged even when the line fails and leaves an error message.
  const int top = lua_gettop(L);
  lua_getglobal(L, function.c_str());
  const bool exists = lua_isfunction(L, -1);
  lua_settop(L, top);
  const bool ran = exists && luaL_loadstring(L, line.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
  lua_settop(L, top);
  return ran;
}

} // namespace

// Done as soon as the script call succeeds, which may be before the level plays, so follow it with
// levelPlays. While loadLevel is missing or fails, the check tries again each tick.
void intoLevel(GameRun &run, const std::string &levelId, bool deadly) {
  const std::string call = "loadLevel(\"" + levelId + "\"" + (deadly ? ", true)" : ")");
  run.waitFor("into " + levelId, [call] {
    if (levelPlaying())
      return true;
    return GameRun::isShown("levelselect") && runScriptCall("loadLevel", call);
  });
}

void levelPlays(GameRun &run, int players, int maxTicks) {
  auto ticks = std::make_shared<int>(0);
  run.waitFor(
      "a level plays with " + std::to_string(players) + " goo(s)",
      [players, ticks] {
        GameWindow *game = gameWindow();
        auto *comic = dynamic_cast<ComicWindow *>(GameRun::window("comicwindow"));
        // A visible comic holds the step back even in mid-transition, while the click below waits
        // until the comic has settled.
        if (game && GameRun::isShown("gamewindow") && game->isPlaying() && game->getNumGoos() == players &&
            !(comic && comic->isVisible()))
          return true;
        // A level's comic is paged through with its arrow.
        if (++*ticks % 20 == 0 && comic && GameRun::isShown("comicwindow") && comic->getArrowButton() &&
            comic->getArrowButton()->isVisible())
          GameRun::clickOn(comic->getArrowButton());
        return false;
      },
      maxTicks);
}

void pastTheTip(GameRun &run) {
  auto clicked = std::make_shared<bool>(false);
  run.waitFor(
      "past the tip",
      [clicked] {
        GameWindow *game = gameWindow();
        if (game && game->getLevelTime() > 0.1)
          return true;
        HGUI::Window *button = GameRun::findButton(game, GameRun::text("continue"));
        // The flag limits the step to one click, though later ticks may still find the button.
        if (button && !*clicked) {
          GameRun::clickOn(button);
          *clicked = true;
        }
        return false;
      },
      300);
}

double FrameShot::darkShare(int left, int top, int right, int bottom, int level) const {
  // The box is cut to the frame, right and bottom excluded. In a 100 by 50 frame, a box from (-10,
  // 0) to (30, 20) becomes 30 by 20, so 150 dark pixels of 600 give 0.25.
  left = std::max(0, left);
  top = std::max(0, top);
  right = std::min(w, right);
  bottom = std::min(h, bottom);
  // A shot not taken also gives 0.0, so check taken() before reading that as a bright picture.
  if (!screen || right <= left || bottom <= top)
    return 0.0;
  long dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const graphictest::Rgba p = screen->at(x, y);
      dark += p.r < level && p.g < level && p.b < level;
    }
  return double(dark) / (double(right - left) * (bottom - top));
}

std::shared_ptr<FrameShot> capture(GameRun &run, const std::string &png) {
  auto shot = std::make_shared<FrameShot>();
  run.act("read back " + png, [shot, png] {
    // Before a tick the screen still holds the frame drawn after the last.
    KWindowSDL *window = KWindowSDL::getGraphicsWindow();
    // Without a renderer the screen stays null and taken() false, yet the step counts as done.
    if (!window || !window->getRenderer())
      return;
    SDL_GetRendererOutputSize(window->getRenderer(), &shot->w, &shot->h);
    shot->screen.reset(new graphictest::Screen(window->getRenderer(), shot->w, shot->h, png));
  });
  return shot;
}

} // namespace gameroad
