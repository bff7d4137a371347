/*
 * Binds four Lua globals to the Manager and its console. lua_register overwrites a global of the
 * same name, so "load" replaces Lua's own if the base library was opened earlier.
 */
#include "gui/manager/ManagerScriptFunctions.h"

#include "gui/console/ConsolePrompt.h"
#include "gui/manager/Manager.h"

#include <lua.hpp>

namespace {

int luaFps(lua_State *) {
  if (Manager *m = Manager::peekInstance())
    m->toggleFrameRateLabels();
  return 0;
}

// The operation is a template argument because Lua takes a plain function pointer.
template <void (HGUI::ConsolePrompt::*operation)(lua_State *)>
int toConsole(lua_State *L) {
  if (Manager *m = Manager::peekInstance())
    (m->getConsolePrompt()->*operation)(L);
  return 0;
}

} // namespace

void registerManagerScriptFunctions(lua_State *L) {
  lua_register(L, "fps", luaFps);
  lua_register(L, "cout", toConsole<&HGUI::ConsolePrompt::cout>);
  lua_register(L, "reload", toConsole<&HGUI::ConsolePrompt::reload>);
  lua_register(L, "load", toConsole<&HGUI::ConsolePrompt::load>);
}
