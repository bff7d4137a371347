/*
 * Keeps one window pointer, which install overwrites and get hands back.
 */
#include "entities/host/EntityGameWindow.h"

namespace {
EntityGameWindow *g_window = nullptr;
}

void EntityGameWindow::install(EntityGameWindow *window) { g_window = window; }

EntityGameWindow *EntityGameWindow::get() { return g_window; }
