/*
 * Gives Lua scripts global functions that read or change the settings and query the device.
 * Registration stores the settings pointer in every closure as its single upvalue; functions that
 * need the settings fetch it back through bound. Setters change the object in memory and write no
 * file. Control methods pass to and from scripts as names, not numbers.
 */
#include "services/options/OptionsScriptFunctions.h"

#include "gui/app/Languages.h"
#include "gui/util/ScriptArguments.h"
#include "services/options/Options.h"
#include "services/options/OptionsHost.h"

#include <lua.hpp>

#include <string>

namespace {

// Upvalue 1 is the light userdata pushed at registration. A function registered without it would
// get a null pointer here and dereference it.
Options &bound(lua_State *L) { return *static_cast<Options *>(lua_touserdata(L, lua_upvalueindex(1))); }

void pushText(lua_State *L, const std::string &text) { lua_pushlstring(L, text.data(), text.size()); }

int luaGetWidth(lua_State *L) {
  lua_pushnumber(L, bound(L).getWidth());
  return 1;
}

int luaGetHeight(lua_State *L) {
  lua_pushnumber(L, bound(L).getScreenHeight());
  return 1;
}

int luaSetMusicVolume(lua_State *L) {
  // A missing or non-numeric argument reads as 0, so setMusicVolume() sets the volume to 0, while
  // the string "0.5" converts to 0.5.
  bound(L).setMusicVolumeValue(lua_tonumberx(L, 1, nullptr));
  return 0;
}

int luaGetMusicVolume(lua_State *L) {
  lua_pushnumber(L, bound(L).getMusicVolume());
  return 1;
}

int luaGetEffectiveControlMethod(lua_State *L) {
  pushText(L, Options::controlMethodName(bound(L).getEffectiveControlMethod()));
  return 1;
}

int luaGetControlMethod(lua_State *L) {
  pushText(L, Options::controlMethodName(bound(L).getControlMethod()));
  return 1;
}

int luaSetControlMethod(lua_State *L) {
  // A name that matches nothing selects accelerometer, so a misspelt or differently cased name
  // still changes the setting.
  bound(L).setControlMethod(Options::controlMethodFromName(scriptTextArgument(L, 1)));
  return 0;
}

int luaIsDownloadable(lua_State *L) {
  lua_pushboolean(L, 1);
  return 1;
}

int luaIsIOS(lua_State *L) {
  lua_pushboolean(L, 0);
  return 1;
}

int luaIsIPad(lua_State *L) {
  lua_pushboolean(L, Options::isIPad());
  return 1;
}

int luaIsIPhone(lua_State *L) {
  lua_pushboolean(L, Options::isIPhone());
  return 1;
}

int luaIsSmallDevice(lua_State *L) {
  lua_pushboolean(L, Options::isSmallDevice());
  return 1;
}

int luaIsThreeFingerTapPauseOnlyMode(lua_State *L) {
  lua_pushboolean(L, bound(L).isThreeFingerTapPauseOnlyMode());
  return 1;
}

int luaIsFrench(lua_State *L) {
  lua_pushboolean(L, Languages::getInstance()->getLanguage() == 1);
  return 1;
}

} // namespace

void registerOptionsScriptFunctions(lua_State *L, Options *options) {
  static const luaL_Reg functions[] = {
      {"getWidth", luaGetWidth},
      {"getHeight", luaGetHeight},
      {"setMusicVolume", luaSetMusicVolume},
      {"getMusicVolume", luaGetMusicVolume},
      {"getEffectiveControlMethod", luaGetEffectiveControlMethod},
      {"getControlMethod", luaGetControlMethod},
      {"setControlMethod", luaSetControlMethod},
      {"isDownloadable", luaIsDownloadable},
      {"isIOS", luaIsIOS},
      {"isIPad", luaIsIPad},
      {"isIPhone", luaIsIPhone},
      {"is0_5DeviceByWindowSize", luaIsSmallDevice},
      {"isThreeFingerTapPauseOnlyMode", luaIsThreeFingerTapPauseOnlyMode},
      {"isFrench", luaIsFrench},
  };
  // The pointer goes on the stack first because lua_pushcclosure pops it as the upvalue;
  // lua_setglobal then pops the closure, so each round leaves the stack balanced.
  for (const luaL_Reg &f : functions) {
    lua_pushlightuserdata(L, options);
    lua_pushcclosure(L, f.func, 1);
    lua_setglobal(L, f.name);
  }
}
