#pragma once
// The drawing benchmarks' screen: SDL up on the dummy video driver (unless
// SDL_VIDEODRIVER says otherwise) with the software renderer, one engine
// window, and the end of one drawn frame.
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

// Null, with the reason on stderr, when SDL or the window fails.
inline KWindowSDL *openBenchWindow(int width, int height) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return nullptr;
  }
  KWindowSDL *window = KEngine::createWindow();
  if (!window->createGameWindow(width, height, 32, true, "bench")) {
    std::fprintf(stderr, "no window\n");
    delete window;
    return nullptr;
  }
  return window;
}

// Makes the renderer finish the frame's drawing, then clears for the next.
inline void finishBenchFrame(SDL_Renderer *renderer) {
  SDL_RenderFlush(renderer);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderFlush(renderer);
}
