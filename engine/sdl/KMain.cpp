#include "engine/sdl/KMain.h"

#include "engine/sdl/KMixerLibrary.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/sdl/KSampleFile.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KMiscTools.h"
#include "engine/src/generic/KTrueText.h"
#include "engine/src/generic/KWindow.h"
#include "engine/src/generic/KWorkerPool.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

namespace {

void runFixedStep(KWindow *window, const KShell &shell, const KClock &clock) {
  int32_t accumulator = 0;
  uint32_t last = 0;
  int32_t pendingUpdates = 0;
  int32_t passCount = 0;
  do {
    window->processEvents();
    uint32_t now = clock();
    if (passCount == 0)
      last = now;
    // Unsigned difference: the tick counter's wrap does no harm.
    accumulator += static_cast<int32_t>(now - last);
    last = now;
    bool firstPass = passCount == 0;
    int32_t step = window->getFixedStepMs();
    if (accumulator >= step || firstPass) {
      accumulator -= step;
      shell.runUpdateTick();
      ++pendingUpdates;
    }
    if (accumulator < 0)
      accumulator = 0;
    // After a stall, catch up at most one extra tick.
    if (accumulator > 300)
      accumulator = step + 1;
    int32_t maxUpdates = window->getMaxUpdatesPerRender();
    if (pendingUpdates > 0 && (accumulator <= step || pendingUpdates >= maxUpdates || firstPass)) {
      shell.runDrawFrame();
      pendingUpdates = 0;
      window->flipBackBuffer(false);
      KTrueText::releaseRenderAhead();
    }
    ++passCount;
  } while (!window->isQuitRequested());
}

void runFree(KWindow *window, const KShell &shell) {
  do {
    window->processEvents();
    shell.runUpdateTick();
    shell.runDrawFrame();
    window->flipBackBuffer(false);
    KTrueText::releaseRenderAhead();
  } while (!window->isQuitRequested());
}

} // namespace

namespace KMain {

void joinArguments(int argc, char **argv, char *out) {
  std::memset(out, 0, kArgumentBufferSize);
  int length = 0;
  const int limit = kArgumentBufferSize - 1;
  for (int i = 1; i < argc && length < limit; ++i) {
    for (const char *c = argv[i]; *c && length < limit; ++c)
      out[length++] = *c;
    if (length < limit)
      out[length++] = ' ';
  }
}

void runFrameLoop(KWindow *window, const KShell &shell, const KClock &clock) {
  if (window->isFixedStep())
    runFixedStep(window, shell, clock);
  else
    runFree(window, shell);
}

void shutDownSdl() {
  int opened = Mix_QuerySpec(nullptr, nullptr, nullptr);
  while (opened-- > 0)
    Mix_CloseAudio();
  KPicturePrefetch::dropAll();
  KWorkerPool::shutDown();
  // After the pool: a sample job still queued would remember its check.
  KSampleFile::forgetChecks();
  Mix_Quit();
  SDL_Quit();
}

int run(int argc, char **argv, const KShell &shell) { return run(argc, argv, shell, SDL_GetTicks); }

int run(int argc, char **argv, const KShell &shell, const KClock &clock) {
  // Ready well before the boot bar plays the intro loop.
  KMixerLibrary::loadAhead();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) < 0) {
    KEngine::log("SDL could not initialize! SDL_Error: %s\n", SDL_GetError());
    return 1;
  }
  KMiscTools::initBasePath();

  static char argumentText[kArgumentBufferSize];
  joinArguments(argc, argv, argumentText);

  int result = 0;
  // Fonts render their glyphs ahead once the first frame is shown: until
  // then only those the start-up draws are rendered.
  KTrueText::holdRenderAhead();
  KWindow *window = shell.startUp(argumentText);
  if (window) {
    runFrameLoop(window, shell, clock);
  } else {
    // Nothing to run the loop on; still let the shell release what it made.
    KEngine::log("Start-up gave no window");
    result = 1;
  }
  KTrueText::releaseRenderAhead();
  shell.shutDown();
  shutDownSdl();
  return result;
}

} // namespace KMain
