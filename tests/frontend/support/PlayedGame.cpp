#include "tests/frontend/support/PlayedGame.h"

#include "engine/sdl/KMain.h"
#include "frontend/app/Composition.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint32_t g_now = 0;
uint32_t stepClock() { return g_now += 16; }

} // namespace

void PlayedGame::startUp() {
  Options::destroyInstance();
  DisplayModes::destroyInstance();
  AppShell::resetSwitches();
  Manager::resetBootProgress();
  Composition::install();
  g_now = 0;
  FrameTimer::destroy();
  FrameTimer::setClock(&stepClock);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
}

void PlayedGame::shutDown() {
  if (Manager::peekInstance())
    AppShell::shutDown();
  KMain::shutDownSdl();
  FrameTimer::destroy();
  FrameTimer::setClock(nullptr);
  Options::destroyInstance();
  DisplayModes::destroyInstance();
}
