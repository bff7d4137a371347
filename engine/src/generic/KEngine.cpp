/*
 * Formats log lines for SDL or an active recording, creates windows and pictures, and builds
 * hi-res file names. Order matters between the two factories: createGraphic returns null until
 * createWindow has been called with flag 0. A log line passes the gate first, then goes to either
 * the recording or SDL, not both.
 */
#include "engine/src/generic/KEngine.h"

#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KLogRecording.h"
#include "engine/platform/KPlatform.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
char g_logBuffer[2048];
bool g_noWindowYet = true;
std::atomic<KEngine::LogGate> g_logGate{nullptr};
} // namespace

void KEngine::setLogGate(LogGate gate) { g_logGate.store(gate); }

void KEngine::log(const char *format, ...) {
  // Loaded once, so the pointer tested is the pointer called even if another thread clears the
  // gate in between.
  if (LogGate gate = g_logGate.load())
    if (!gate())
      return;
  va_list args;
  va_start(args, format);
  if (std::vector<std::string> *recording = KLogRecording::active()) {
    // Kept as it would be written (the shared buffer is the main thread's).
    char line[sizeof g_logBuffer];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    recording->emplace_back(line);
    return;
  }
  std::vsnprintf(g_logBuffer, sizeof g_logBuffer, format, args);
  va_end(args);
  SDL_Log("%s", g_logBuffer);
}

void KEngine::enableLog(const char *, const char *, const char *, int) {
  log("!!!KEngine::enableLog stub.");
}

KWindowSDL *KEngine::createWindow(int flag, unsigned char testWindow) {
  if (flag != 0)
    return nullptr;
  // Nothing sets this back to true, so pictures can still be made after the window is destroyed. A
  // test window clears it too.
  g_noWindowYet = false;
  return new KWindowSDL(testWindow != 0);
}

bool KEngine::noWindowYet() { return g_noWindowYet; }

KGraphicSDL *KEngine::createGraphic() { return g_noWindowYet ? nullptr : new KGraphicSDL(); }

bool KEngine::isQuitPending() {
  if (!SDL_WasInit(SDL_INIT_EVENTS))
    return false;
  // Pumping turns a caught SIGTERM into the quit event; nothing is taken
  // off the queue.
  SDL_PumpEvents();
  return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

void KEngine::setRenderDriver(int kind) { KPlatform::setRenderDriverHint(kind); }

void KEngine::makeHiResImagePath(char *out, const char *path) {
  if (out == nullptr)
    return;
  if (path == nullptr)
    path = "";
  const char *slash = std::strrchr(path, '/');
  const char *backslash = std::strrchr(path, '\\');
  const char *last = slash > backslash ? slash : backslash;
  // The length includes the separator: "gfx/a.png" gives 4 and "gfx/ipad3res_a.png". Without a
  // separator it is 0 and the prefix comes first.
  int folderLength = last ? static_cast<int>(last - path) + 1 : 0;
  std::snprintf(out, 1024, "%.*sipad3res_%s", folderLength, path, path + folderLength);
}
