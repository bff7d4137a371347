// The script functions a level's scripts call on the game window: part
// changes, the tip, the music and a few level values. They reach the
// window registered as "gamewindow" and do nothing while there is none.
#include "screens/game/GameWindow.h"

#include "entities/controllers/ControllerGreyGoo.h"
#include "gui/manager/Manager.h"
#include "gui/util/ScriptArguments.h"
#include "services/audio/MusicSystem.h"
#include "services/options/Options.h"
#include "services/script/ScriptArguments.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <lua.hpp>

#include <cmath>

namespace {

GameWindow *game() {
  Manager *manager = Manager::peekInstance();
  return manager ? dynamic_cast<GameWindow *>(manager->findWindow("gamewindow")) : nullptr;
}

int fn_nextInMultiLevel(lua_State *) {
  if (GameWindow *window = game())
    window->switchSubLevel(0.0, false, false, Point(0, 0), false);
  return 0;
}

int fn_startOnSubLevel(lua_State *L) {
  const std::string part = scriptTextArgument(L, 1);
  if (GameWindow *window = game())
    window->startOnSubLevel(part);
  return 0;
}

int fn_setTipTitle(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipTitle(scriptTextArgument(L, 1));
  return 0;
}

int fn_setTipText(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipText(scriptTextArgument(L, 1));
  return 0;
}

int fn_setTipImage(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipImage(scriptTextArgument(L, 1));
  return 0;
}

int fn_activateTipWindow(lua_State *) {
  if (GameWindow *window = game())
    window->activateTipWindow();
  return 0;
}

int fn_getNumPlayers(lua_State *L) {
  GameWindow *window = game();
  lua_pushinteger(L, window ? window->getNumPlayers() : 1);
  return 1;
}

int fn_get2PlayerControl(lua_State *L) {
  const int goo = scriptIndexArgument(L, 1);
  std::string name;
  const Options *options = Options::getInstance();
  if (goo >= 2)
    name.clear();
  else if (goo == 0 && options)
    name = ControllerGreyGoo::controlMethodName(options->getTwoPlayerGoo1Control());
  else if (goo == 1 && options)
    name = ControllerGreyGoo::controlMethodName(options->getTwoPlayerGoo2Control());
  else
    name = ControllerGreyGoo::controlMethodName(ControllerGreyGoo::All);
  lua_pushstring(L, name.c_str());
  return 1;
}

int fn_addAllowedSong(lua_State *L) {
  const std::string song = scriptTextArgument(L, 1);
  GameWindow *window = game();
  if (window && window->getMultiLevel())
    window->getMultiLevel()->addMusicTrack(MusicSystem::getSongIndex(song));
  return 0;
}

int fn_setRepeatSameSong(lua_State *L) {
  if (MusicSystem *music = MusicSystem::getInstance())
    music->setRepeatSameSong(scriptBoolArgument(L, 1));
  return 0;
}

int fn_isLevelDeadly(lua_State *L) {
  GameWindow *window = game();
  lua_pushboolean(L, window && window->isDeadly());
  return 1;
}

int fn_setNextLevelTriggerArea(lua_State *L) {
  const double area = scriptNumberArgument(L, 1);
  GameWindow *window = game();
  if (window && window->getLevel() && std::isfinite(area))
    window->getLevel()->setTriggerArea(area);
  return 0;
}

} // namespace

void GameWindow::registerLevelFunctions(lua_State *L) {
  if (!L)
    return;
  lua_register(L, "nextInMultiLevel", fn_nextInMultiLevel);
  lua_register(L, "startOnSubLevel", fn_startOnSubLevel);
  lua_register(L, "setTipTitle", fn_setTipTitle);
  lua_register(L, "setTipText", fn_setTipText);
  lua_register(L, "setTipImage", fn_setTipImage);
  lua_register(L, "activateTipWindow", fn_activateTipWindow);
  lua_register(L, "getNumPlayers", fn_getNumPlayers);
  lua_register(L, "get2PlayerControl", fn_get2PlayerControl);
  lua_register(L, "addAllowedSong", fn_addAllowedSong);
  lua_register(L, "setRepeatSameSong", fn_setRepeatSameSong);
  lua_register(L, "isLevelDeadly", fn_isLevelDeadly);
  lua_register(L, "setNextLevelTriggerArea", fn_setNextLevelTriggerArea);
}
