#pragma once
// Shared by the framework's fuzz targets.
#include <SDL.h>

namespace guifuzz {

// Keeps the engine log (a line for every rejected value) out of the
// fuzzer's output.
inline void quietLog() {
  static const bool once = (SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL), true);
  (void)once;
}

} // namespace guifuzz
