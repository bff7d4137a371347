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
#include "services/script/ScriptManager.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <lua.hpp>

#include <cmath>

namespace {

// Looked up afresh on each call, so no pointer outlives the window. The cast gives null if a
// window of another class has that name.
GameWindow *game() {
  Manager *manager = Manager::peekInstance();
  return manager ? dynamic_cast<GameWindow *>(manager->findWindow("gamewindow")) : nullptr;
}

// Script arguments are ignored. As in all these functions, the return value tells Lua how many
// results were pushed.
int callNextInMultiLevel(lua_State *) {
  if (GameWindow *window = game())
    window->switchSubLevel(0.0, false, false, Point(0, 0), false);
  return 0;
}

int callStartOnSubLevel(lua_State *L) {
  const std::string part = scriptTextArgument(L, 1);
  if (GameWindow *window = game())
    window->startOnSubLevel(part);
  return 0;
}

int callSetTipTitle(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipTitle(scriptTextArgument(L, 1));
  return 0;
}

int callSetTipText(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipText(scriptTextArgument(L, 1));
  return 0;
}

int callSetTipImage(lua_State *L) {
  if (GameWindow *window = game())
    window->setTipImage(scriptTextArgument(L, 1));
  return 0;
}

int callActivateTipWindow(lua_State *) {
  if (GameWindow *window = game())
    window->activateTipWindow();
  return 0;
}

// Without a window the script still gets a usable count, 1.
int callGetNumPlayers(lua_State *L) {
  GameWindow *window = game();
  lua_pushinteger(L, window ? window->getNumPlayers() : 1);
  return 1;
}

// Index 0 and 1 give the control method set for that goo in two-player mode, and 2 or more gives
// an empty string. A negative index, or missing options, falls back to the name for All. This
// needs no game window.
int callGet2PlayerControl(lua_State *L) {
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
  // Lua copies the string, so the local may go out of scope afterwards.
  lua_pushstring(L, name.c_str());
  return 1;
}

int callAddAllowedSong(lua_State *L) {
  const std::string song = scriptTextArgument(L, 1);
  GameWindow *window = game();
  // A false result from addLevelSong is reported to the script as a full list, through stopCall.
  // With no window or no multi-level the song is silently dropped.
  if (window && window->getMultiLevel() &&
      !MusicSystem::addLevelSong(*window->getMultiLevel(), song))
    ScriptManager::stopCall(L, "a level holds at most " +
                                   std::to_string(MultiLevel::kMostMusicTracks) + " songs");
  return 0;
}

// Goes straight to the music system, so it works without a game window too.
int callSetRepeatSameSong(lua_State *L) {
  if (MusicSystem *music = MusicSystem::getInstance())
    music->setRepeatSameSong(scriptBoolArgument(L, 1));
  return 0;
}

int callIsLevelDeadly(lua_State *L) {
  GameWindow *window = game();
  lua_pushboolean(L, window && window->isDeadly());
  return 1;
}

int callSetNextLevelTriggerArea(lua_State *L) {
  const double area = scriptNumberArgument(L, 1);
  GameWindow *window = game();
  // Lua arithmetic can yield NaN or infinity, as 0/0 and 1/0 do. Such values are ignored and the
  // old area stays.
  if (window && window->getLevel() && std::isfinite(area))
    window->getLevel()->setTriggerArea(area);
  return 0;
}

} // namespace

// These names are what level scripts call, so renaming one breaks the scripts using it.
// lua_register sets globals in the given state only, replacing any of the same name, so each state
// needs its own call before its scripts run.
void GameWindow::registerLevelFunctions(lua_State *L) {
  if (!L)
    return;
  lua_register(L, "nextInMultiLevel", callNextInMultiLevel);
  lua_register(L, "startOnSubLevel", callStartOnSubLevel);
  lua_register(L, "setTipTitle", callSetTipTitle);
  lua_register(L, "setTipText", callSetTipText);
  lua_register(L, "setTipImage", callSetTipImage);
  lua_register(L, "activateTipWindow", callActivateTipWindow);
  lua_register(L, "getNumPlayers", callGetNumPlayers);
  lua_register(L, "get2PlayerControl", callGet2PlayerControl);
  lua_register(L, "addAllowedSong", callAddAllowedSong);
  lua_register(L, "setRepeatSameSong", callSetRepeatSameSong);
  lua_register(L, "isLevelDeadly", callIsLevelDeadly);
  lua_register(L, "setNextLevelTriggerArea", callSetNextLevelTriggerArea);
}
