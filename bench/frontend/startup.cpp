// Start-up to the first screen (the shell's start-up with the game's
// composition, one update tick, one drawn frame, presented) against a bare
// SDL program that opens the same window, makes textures of the same
// picture files and presents once; both in the same run, on the software
// renderer. Prints the ratio (goal: within 1.5). The picture files are all
// those the game's start-up opened, whichever part of the game made them.
//
// Reads the assets folder beside the program (linked to the build's).
#include "bench/support/BenchReport.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "frontend/app/Composition.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The engine's picture decoder opens its files with fopen; the survey
// notes which (the link wraps fopen for this program).
extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" FILE *__wrap_fopen(const char *path, const char *mode);

namespace {

// The picture files the game had opened when its first screen showed.
std::vector<std::string> g_pictures;
// Set while the survey's start-up runs.
std::vector<std::string> *g_opened = nullptr;
int g_width = 0, g_height = 0;

void resetServices() {
  AppShell::resetSwitches();
  Manager::resetBootProgress();
}

__attribute__((noinline)) KWindowSDL *gameStartUp() {
  resetServices();
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  KWindowSDL *window = AppShell::startUp("");
  if (window) {
    AppShell::runUpdateTick();
    AppShell::runDrawFrame();
    window->flipBackBuffer(false);
  }
  return window;
}

__attribute__((noinline)) void gameShutDown() {
  AppShell::shutDown();
  KMain::shutDownSdl();
}

void bareStartUp() {
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, g_width, g_height, 0);
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
  std::vector<SDL_Texture *> textures;
  for (const std::string &path : g_pictures) {
    int w = 0, h = 0, channels = 0;
    unsigned char *pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
    if (!pixels)
      continue;
    SDL_Surface *surface =
        channels == 3 ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24)
                      : SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
      textures.push_back(SDL_CreateTextureFromSurface(renderer, surface));
      SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  for (SDL_Texture *t : textures)
    SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// One start-up of the game to learn its window size and the pictures it
// loads.
bool survey() {
  std::vector<std::string> opened;
  g_opened = &opened;
  KWindowSDL *window = gameStartUp();
  g_opened = nullptr;
  for (const std::string &path : opened)
    if (std::find(g_pictures.begin(), g_pictures.end(), path) == g_pictures.end())
      g_pictures.push_back(path);
  if (!window) {
    std::fprintf(stderr, "the game did not start\n");
    return false;
  }
  SDL_GetWindowSize(window->getSDLWindow(), &g_width, &g_height);
  gameShutDown();
  std::printf("first screen %dx%d, %zu pictures loaded:", g_width, g_height, g_pictures.size());
  for (const std::string &path : g_pictures)
    std::printf(" %s", path.substr(path.rfind('/') + 1).c_str());
  std::printf("\n");
  return !g_pictures.empty();
}

void BM_GameStartUp(benchmark::State &state) {
  for (auto _ : state) {
    gameStartUp();
    state.PauseTiming();
    gameShutDown();
    state.ResumeTiming();
  }
}

void BM_BareStartUp(benchmark::State &state) {
  for (auto _ : state)
    bareStartUp();
}

} // namespace

extern "C" FILE *__wrap_fopen(const char *path, const char *mode) {
  if (g_opened && path) {
    std::string name = path;
    size_t dot = name.rfind('.');
    std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
    if (suffix == ".png" || suffix == ".jpg" || suffix == ".jpeg")
      g_opened->push_back(name);
  }
  return __real_fopen(path, mode);
}

namespace {

BENCHMARK(BM_GameStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);


} // namespace

int main(int argc, char **argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // A user folder of its own for the debug log and settings.
  char home[] = "/tmp/bench_startup_XXXXXX";
  const bool ownHome = !std::getenv("XDG_DATA_HOME") && mkdtemp(home);
  if (ownHome)
    setenv("XDG_DATA_HOME", home, 1);
  struct RemoveHome {
    const char *path;
    ~RemoveHome() {
      if (path)
        std::filesystem::remove_all(path);
    }
  } removeHome{ownHome ? home : nullptr};
  benchmark::Initialize(&argc, argv);
  Composition::install();
  if (!survey())
    return 1;
  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double game = reporter.timeOf("BM_GameStartUp"), bare = reporter.timeOf("BM_BareStartUp");
  if (game > 0 && bare > 0)
    std::printf("start-up to the first screen: %.1f ms; game / bare SDL program = %.2f (goal <= 1.5)\n", game,
                game / bare);
  benchmark::Shutdown();
  return 0;
}
