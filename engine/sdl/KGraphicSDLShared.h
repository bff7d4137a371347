#pragma once
// What the source files of KGraphicSDL share: the renderer of the graphics
// window, and whether it is SDL's software renderer.
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>

namespace kgraphicsdl {

inline SDL_Renderer *currentRenderer() {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return window ? window->getRenderer() : nullptr;
}

inline bool softwareRenderer(SDL_Renderer *renderer) {
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  return renderer && window && window->getRenderer() == renderer && window->isSoftwareRenderer();
}

} // namespace kgraphicsdl
