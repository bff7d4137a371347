#include "engine/sdl/KAudioDevice.h"

#include "engine/sdl/KMixerLibrary.h"
#include "engine/src/generic/KEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <string>

namespace {

bool openMixer() { return Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) == 0; }

// ALSA prints its own complaints to stderr when a device will not open;
// the reason reaches the log through SDL's error text instead. Its library
// is only touched when SDL already loaded it.
class QuietAlsa {
public:
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (library_)
      setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (setHandler_)
      setHandler_(&ignore);
  }
  ~QuietAlsa() {
    // Null puts ALSA's own handler back.
    if (setHandler_)
      setHandler_(nullptr);
    if (library_)
      dlclose(library_);
  }
  QuietAlsa(const QuietAlsa &) = delete;
  QuietAlsa &operator=(const QuietAlsa &) = delete;

private:
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  using SetHandler = int (*)(Handler);
  static void ignore(const char *, int, const char *, int, const char *, ...) {}

  void *library_ = nullptr;
  SetHandler setHandler_ = nullptr;
};

bool openOnChosenDriver() {
  // Started here rather than by the mixer, so that the driver's library is
  // loaded before its messages are silenced.
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  QuietAlsa quiet;
  return openMixer();
}

bool openOnDummyDriver() {
  while (SDL_WasInit(SDL_INIT_AUDIO))
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Over whatever SDL_AUDIODRIVER says; the driver stays until shut-down.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return started && openMixer();
}

} // namespace

bool KAudioDevice::open() {
  // Without the library (its loader said why) the game runs silent.
  if (!KMixerLibrary::isLoaded())
    return false;
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
    return true;
  if (openOnChosenDriver())
    return true;
  const std::string reason = SDL_GetError();
  if (openOnDummyDriver()) {
    KEngine::log("No sound device (%s); sound plays silently on the dummy driver", reason.c_str());
    return true;
  }
  KEngine::log("SDL_mixer could not initialize! SDL_mixer Error: %s\n", SDL_GetError());
  return false;
}
