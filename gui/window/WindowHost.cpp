/*
 * Keeps one host pointer that screen-size and cursor queries go through, with the settings' size
 * used while it is null.
 */
#include "gui/window/WindowHost.h"

#include "gui/host/GameHost.h"

namespace HGUI {

namespace {
WindowHost *g_host = nullptr;
} // namespace

WindowHost *WindowHost::current() { return g_host; }
void WindowHost::install(WindowHost *host) { g_host = host; }
// A host that was already replaced leaves its successor installed.
void WindowHost::leave(WindowHost *host) {
  if (g_host == host)
    g_host = nullptr;
}

MouseCursors *mouseCursors() { return g_host ? g_host->getMouseCursors() : nullptr; }

int screenWidth() { return g_host ? g_host->getScreenWidth() : settings().getWidth(); }
int screenHeight() { return g_host ? g_host->getScreenHeight() : settings().getScreenHeight(); }

} // namespace HGUI
