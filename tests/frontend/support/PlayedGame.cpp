/*
 * Starts SDL on top of the steady state; shutting down goes the other way, with the shell first
 * and the steady state last.
 */
#include "tests/frontend/support/PlayedGame.h"

#include "engine/sdl/KMain.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "tests/frontend/support/SteadyStart.h"

#include <SDL.h>
#include <gtest/gtest.h>

void PlayedGame::startUp() {
  steadystart::prepare();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
}

void PlayedGame::shutDown() {
  // A start that failed early has no Manager, hence no shell to end.
  if (Manager::peekInstance())
    AppShell::shutDown();
  KMain::shutDownSdl();
  steadystart::release();
}
