/*
 * Opens SDL_mixer at run time and defines the Mix_ functions under their own names, so the game
 * starts even where the library is absent. Each wrapper looks its real function up by name, keeps
 * the pointer and forwards the call, or answers with a failure or idle value. The load happens
 * once, either on the thread started by loadAhead or inside the first call that needs it, and
 * other callers wait for it. One mutex guards the shared load state and the wrappers' cached
 * pointers.
 */
#include "engine/sdl/KMixerLibrary.h"

#include "engine/src/generic/KEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

const char *const kLibraryFile = "libSDL2_mixer-2.0.so.0";

// Deep binding lets the library and those it pulls in find their own
// symbols first, which costs far fewer lookups than trying every library
// the game has loaded; the address sanitizer refuses it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDeepBind = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kDeepBind = 0;
#else
constexpr int kDeepBind = RTLD_DEEPBIND;
#endif
#else
constexpr int kDeepBind = RTLD_DEEPBIND;
#endif

// Goes from Idle to Loading to Done; only useLibraryFile returns it to Idle. Whoever sets Loading
// must see that finish is called, or the waiting callers never wake.
enum class State { Idle, Loading, Done };

// Never destroyed: the loading thread may still finish while the process
// exits.
struct Shared {
  std::mutex mutex;
  std::condition_variable done;
  State state = State::Idle;
  void *library = nullptr;
  // Bumped by useLibraryFile, so that the calls look their functions up
  // again.
  int generation = 0;
  std::string file = kLibraryFile;
};
Shared &shared() {
  static Shared *const s = new Shared;
  return *s;
}

void *open(const std::string &file) {
  // RTLD_LOCAL keeps the library's Mix_ symbols out of the global scope, where they would share
  // names with the wrappers below; they are reached through the handle instead.
  void *library = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | kDeepBind);
  if (!library) {
    const char *reason = dlerror();
    KEngine::log("SDL_mixer could not be loaded (%s); the game runs without sound", reason ? reason : file.c_str());
  }
  return library;
}

// A null library is recorded as Done too, so a failed load is not tried again at each call.
void finish(void *library) {
  std::lock_guard<std::mutex> lock(shared().mutex);
  shared().library = library;
  shared().state = State::Done;
  shared().done.notify_all();
}

// Returns the handle, or null after a failed load, and blocks until one of the two is known. The
// first caller to find Idle does the loading itself.
void *library() {
  std::unique_lock<std::mutex> lock(shared().mutex);
  if (shared().state == State::Idle) {
    shared().state = State::Loading;
    const std::string file = shared().file;
    // Released while loading, since finish locks the same mutex and would deadlock; other callers
    // see Loading and wait.
    lock.unlock();
    finish(open(file));
    lock.lock();
  }
  // Testing the state covers both a false wake-up and a load that finished before the wait began.
  shared().done.wait(lock, [] { return shared().state == State::Done; });
  return shared().library;
}

// One function of the library, looked up at its first call (and again
// after useLibraryFile).
template <typename F> F real(const char *name, F *cached, int *generation) {
  {
    // Held only for this block, because the lookup below takes the same mutex.
    std::lock_guard<std::mutex> lock(shared().mutex);
    // A null pointer does not count as cached, so a missing function is looked up again at each
    // call.
    if (*generation == shared().generation && *cached)
      return *cached;
  }
  F found = reinterpret_cast<F>(KMixerLibrary::function(name));
  std::lock_guard<std::mutex> lock(shared().mutex);
  *cached = found;
  *generation = shared().generation;
  return found;
}

} // namespace

void KMixerLibrary::loadAhead() {
  std::string file;
  {
    std::lock_guard<std::mutex> lock(shared().mutex);
    if (shared().state != State::Idle)
      return;
    // Set before the thread starts, so that a call arriving in between waits for it and does not
    // load a second time.
    shared().state = State::Loading;
    file = shared().file;
  }
  // Detached: an exit while it loads waits for the loader's lock, no more.
  std::thread([file] { finish(open(file)); }).detach();
}

// Not a mere query: it waits for a running load, or performs the load itself.
bool KMixerLibrary::isLoaded() { return library() != nullptr; }

// Null means either no library or no such name in it, and the wrappers treat both alike.
void *KMixerLibrary::function(const char *name) {
  void *handle = library();
  return handle ? dlsym(handle, name) : nullptr;
}

void KMixerLibrary::useLibraryFile(const char *file) {
  // Lets any load finish first; its late finish would otherwise overwrite the state reset below.
  library();
  std::lock_guard<std::mutex> lock(shared().mutex);
  shared().file = file ? file : kLibraryFile;
  // The old handle is dropped without dlclose, so function pointers already taken from it stay
  // usable.
  shared().library = nullptr;
  shared().state = State::Idle;
  ++shared().generation;
}

// The calls the game makes, each passed to the library's own; without the
// library they fail as SDL_mixer fails.
#define KMIXER_REAL(name)                                                                                              \
  static decltype(&name) cached = nullptr;                                                                             \
  static int generation = -1;                                                                                          \
  const auto call = real<decltype(&name)>(#name, &cached, &generation)

namespace {
// SDL_SetError returns -1, which is also the failure value of the int calls that return this.
int notLoaded() { return SDL_SetError("SDL_mixer is not loaded"); }
} // namespace

extern "C" {

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
  KMIXER_REAL(Mix_OpenAudio);
  return call ? call(frequency, format, channels, chunkSize) : notLoaded();
}

void Mix_CloseAudio(void) {
  KMIXER_REAL(Mix_CloseAudio);
  if (call)
    call();
}

void Mix_Quit(void) {
  KMIXER_REAL(Mix_Quit);
  if (call)
    call();
}

// Zero means no open device, so the closing loop in shutDownSdl makes no pass. Being its first
// mixer call, this is also where shut-down waits for a load still running.
int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels) {
  KMIXER_REAL(Mix_QuerySpec);
  return call ? call(frequency, format, channels) : 0;
}

int Mix_AllocateChannels(int count) {
  KMIXER_REAL(Mix_AllocateChannels);
  return call ? call(count) : 0;
}

Mix_Chunk *Mix_LoadWAV(const char *file) {
  KMIXER_REAL(Mix_LoadWAV);
  // The comma sets the SDL error first and then yields the null pointer.
  return call ? call(file) : (notLoaded(), nullptr);
}

Mix_Chunk *Mix_QuickLoad_RAW(Uint8 *memory, Uint32 length) {
  KMIXER_REAL(Mix_QuickLoad_RAW);
  return call ? call(memory, length) : (notLoaded(), nullptr);
}

void Mix_FreeChunk(Mix_Chunk *chunk) {
  KMIXER_REAL(Mix_FreeChunk);
  if (call)
    call(chunk);
}

Mix_Music *Mix_LoadMUS(const char *file) {
  KMIXER_REAL(Mix_LoadMUS);
  return call ? call(file) : (notLoaded(), nullptr);
}

void Mix_FreeMusic(Mix_Music *music) {
  KMIXER_REAL(Mix_FreeMusic);
  if (call)
    call(music);
}

void Mix_ChannelFinished(void (*finished)(int channel)) {
  KMIXER_REAL(Mix_ChannelFinished);
  if (call)
    call(finished);
}

int Mix_RegisterEffect(int channel, Mix_EffectFunc_t effect, Mix_EffectDone_t done, void *argument) {
  KMIXER_REAL(Mix_RegisterEffect);
  // The effect calls report failure as 0, so the -1 from notLoaded is discarded and only its error
  // text is kept.
  return call ? call(channel, effect, done, argument) : (notLoaded(), 0);
}

int Mix_UnregisterAllEffects(int channel) {
  KMIXER_REAL(Mix_UnregisterAllEffects);
  return call ? call(channel) : (notLoaded(), 0);
}

int Mix_GroupAvailable(int tag) {
  KMIXER_REAL(Mix_GroupAvailable);
  // SDL_mixer's own answer when a group has no free channel.
  return call ? call(tag) : -1;
}

int Mix_PlayChannel(int channel, Mix_Chunk *chunk, int loops) {
  KMIXER_REAL(Mix_PlayChannel);
  return call ? call(channel, chunk, loops) : notLoaded();
}

// Without the library nothing can be playing, so halting counts as done and sets no error.
int Mix_HaltChannel(int channel) {
  KMIXER_REAL(Mix_HaltChannel);
  return call ? call(channel) : 0;
}

int Mix_Playing(int channel) {
  KMIXER_REAL(Mix_Playing);
  return call ? call(channel) : 0;
}

int Mix_Volume(int channel, int volume) {
  KMIXER_REAL(Mix_Volume);
  return call ? call(channel, volume) : 0;
}

int Mix_PlayMusic(Mix_Music *music, int loops) {
  KMIXER_REAL(Mix_PlayMusic);
  return call ? call(music, loops) : notLoaded();
}

int Mix_VolumeMusic(int volume) {
  KMIXER_REAL(Mix_VolumeMusic);
  return call ? call(volume) : 0;
}

int Mix_HaltMusic(void) {
  KMIXER_REAL(Mix_HaltMusic);
  return call ? call() : 0;
}

void Mix_PauseMusic(void) {
  KMIXER_REAL(Mix_PauseMusic);
  if (call)
    call();
}

void Mix_RewindMusic(void) {
  KMIXER_REAL(Mix_RewindMusic);
  if (call)
    call();
}

int Mix_PausedMusic(void) {
  KMIXER_REAL(Mix_PausedMusic);
  return call ? call() : 0;
}

// Zero reads as music that has ended, so code waiting for the end does not hang without the
// library.
int Mix_PlayingMusic(void) {
  KMIXER_REAL(Mix_PlayingMusic);
  return call ? call() : 0;
}

} // extern "C"
