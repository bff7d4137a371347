#pragma once
// Collects what goes to SDL's log (and so every KEngine::log line) while
// alive.
#include <SDL.h>

#include <string>
#include <vector>

class LogCapture {
public:
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFn_, &oldData_);
    SDL_LogSetOutputFunction(&LogCapture::collect, this);
  }
  ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;
  std::vector<std::string> lines;

private:
  static void collect(void *self, int, SDL_LogPriority, const char *message) {
    static_cast<LogCapture *>(self)->lines.push_back(message);
  }
  SDL_LogOutputFunction oldFn_ = nullptr;
  void *oldData_ = nullptr;
};
