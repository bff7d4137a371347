#include "KEngine.h"

#include <SDL.h>
#include <cstdarg>
#include <cstdio>

namespace {
char g_logBuffer[2048];
}

void KEngine::log(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_logBuffer, sizeof g_logBuffer, format, args);
  va_end(args);
  SDL_Log("%s", g_logBuffer);
}
