// Start-up to the first screen (the shell's start-up with the game's
// composition, one update tick, one drawn frame, presented) and on to the
// main menu (the logos skipped, the menu's first frame drawn), each against
// a bare SDL program that opens the same window, reads and decodes the same
// picture files into textures and presents once; all in the same run, on
// the software renderer. Prints the ratios (goal: within 1.5). The picture
// files are all those the game opened, whichever part of the game made
// them.
//
// Reads the assets folder beside the program (linked to the build's).
#include "bench/support/BenchUserFolder.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/sdl/KWindowSDL.h"
#include "frontend/app/Composition.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/window/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The engine's picture decoder opens its files with fopen; the survey
// notes which (the link wraps fopen for this program).
extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" FILE *__wrap_fopen(const char *path, const char *mode);

namespace {

// The picture files the game had opened when its first screen showed, and
// when the main menu showed.
std::vector<std::string> g_pictures;
std::vector<std::string> g_menuPictures;
// Set while the survey's start-up runs; pictures decode on worker threads
// too, so every push holds the mutex.
std::atomic<std::vector<std::string> *> g_opened{nullptr};
std::mutex g_openedMutex;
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

// The logos skipped at once, as clicks skip them: the menu's first frame.
__attribute__((noinline)) KWindowSDL *gameStartUpToMainMenu() {
  KWindowSDL *window = gameStartUp();
  Manager *manager = Manager::peekInstance();
  if (!window || !manager)
    return window;
  HGUI::Window *logos = manager->findWindow("logoscreens");
  HGUI::Window *menu = manager->findWindow("mainmenu");
  if (logos)
    logos->setVisible(false);
  if (menu) {
    menu->setVisible(true);
    manager->bringWindowToFront(menu);
  }
  AppShell::runUpdateTick();
  AppShell::runDrawFrame();
  window->flipBackBuffer(false);
  return window;
}

__attribute__((noinline)) void gameShutDown() {
  AppShell::shutDown();
  KMain::shutDownSdl();
}

void bareStartUp(const std::vector<std::string> &pictures) {
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, g_width, g_height, 0);
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
  std::vector<SDL_Texture *> textures;
  for (const std::string &path : pictures) {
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

void addOpened(const std::vector<std::string> &opened, std::vector<std::string> &pictures) {
  for (const std::string &path : opened)
    if (std::find(pictures.begin(), pictures.end(), path) == pictures.end())
      pictures.push_back(path);
}

// One start-up of the game to the main menu to learn its window size and
// the pictures it loads on the way.
bool survey() {
  std::vector<std::string> opened;
  g_opened = &opened;
  KWindowSDL *window = gameStartUp();
  addOpened(opened, g_pictures);
  if (window) {
    gameShutDown();
    window = gameStartUpToMainMenu();
  }
  g_opened = nullptr;
  addOpened(opened, g_menuPictures);
  if (!window) {
    std::fprintf(stderr, "the game did not start\n");
    return false;
  }
  SDL_GetWindowSize(window->getSDLWindow(), &g_width, &g_height);
  gameShutDown();
  std::printf("first screen %dx%d, %zu pictures loaded:", g_width, g_height, g_pictures.size());
  for (const std::string &path : g_pictures)
    std::printf(" %s", path.substr(path.rfind('/') + 1).c_str());
  std::printf("\nmain menu: %zu pictures loaded; %zu decodes of the two start-ups came from worker threads\n",
              g_menuPictures.size(), KPicturePrefetch::handedOverCount());
  return !g_pictures.empty();
}

// Timed by the wall clock: the player also waits for what the worker
// threads do. The two sides take turns round by round, each going first
// every other round, so both meet the same state of the machine (its
// load, clock speed and caches drift by tens of percent over seconds
// here); each side's median over its rounds is taken, so a round
// disturbed by other work does not count.
using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Medians {
  double game = 0;
  double bare = 0;
};

// Per comparison: the medians of both sides.
std::map<std::string, Medians> g_medians;

// One round of each side per iteration; the benchmark's own time is the
// pair's.
void runPairs(benchmark::State &state, const std::string &name, KWindowSDL *(*game)(),
              const std::vector<std::string> &pictures) {
  std::vector<double> gameRounds, bareRounds;
  bool gameFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == gameFirst) {
        const Clock::time_point start = Clock::now();
        game();
        gameRounds.push_back(millisecondsSince(start));
        state.PauseTiming();
        gameShutDown();
        state.ResumeTiming();
      } else {
        const Clock::time_point start = Clock::now();
        bareStartUp(pictures);
        bareRounds.push_back(millisecondsSince(start));
      }
    }
    gameFirst = !gameFirst;
  }
  Medians &m = g_medians[name];
  m.game = medianOf(gameRounds);
  m.bare = medianOf(bareRounds);
  state.counters["game_ms"] = m.game;
  state.counters["bare_ms"] = m.bare;
  state.counters["ratio"] = m.bare > 0 ? m.game / m.bare : 0;
}

void BM_StartUpToFirstScreen(benchmark::State &state) {
  runPairs(state, "first screen", &gameStartUp, g_pictures);
}

void BM_StartUpToMainMenu(benchmark::State &state) {
  runPairs(state, "main menu", &gameStartUpToMainMenu, g_menuPictures);
}

} // namespace

extern "C" FILE *__wrap_fopen(const char *path, const char *mode) {
  std::vector<std::string> *opened = g_opened;
  if (opened && path) {
    std::string name = path;
    size_t dot = name.rfind('.');
    std::string suffix = dot == std::string::npos ? "" : name.substr(dot);
    if (suffix == ".png" || suffix == ".jpg" || suffix == ".jpeg") {
      std::lock_guard<std::mutex> lock(g_openedMutex);
      opened->push_back(name);
    }
  }
  return __real_fopen(path, mode);
}

namespace {

BENCHMARK(BM_StartUpToFirstScreen)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();
BENCHMARK(BM_StartUpToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_startup");
  benchmark::Initialize(&argc, argv);
  Composition::install();
  if (!survey())
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  const Medians first = g_medians["first screen"], menu = g_medians["main menu"];
  if (first.game > 0 && first.bare > 0)
    std::printf("start-up to the first screen: %.1f ms against %.1f ms (medians, wall clock, rounds taking "
                "turns); game / bare SDL program = %.2f (goal <= 1.5)\n",
                first.game, first.bare, first.game / first.bare);
  if (menu.game > 0 && menu.bare > 0)
    std::printf("start-up to the main menu: %.1f ms against %.1f ms (medians, wall clock, rounds taking "
                "turns); game / bare read and decode = %.2f (goal <= 1.5)\n",
                menu.game, menu.bare, menu.game / menu.bare);
  benchmark::Shutdown();
  return 0;
}
