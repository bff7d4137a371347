#pragma once
// A fixture with SDL up and one opened engine window (dummy video driver,
// software renderer); SDL is shut down after each test as at the end of
// the program.
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

class EngineWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createGameWindow(64, 48, 32, true, "test"));
  }
  void TearDown() override {
    delete window;
    KMain::shutDownSdl();
  }
  KWindowSDL *window = nullptr;
};

// Puts one key press or release into SDL's event queue, as the keyboard
// would.
inline void pushKey(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
