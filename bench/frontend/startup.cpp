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
// threads do. Each side runs on its own, and the median of its rounds is
// taken, so a round disturbed by the busy machine does not count.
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

// Median milliseconds per benchmark name.
std::map<std::string, double> g_medians;

void noteMedian(benchmark::State &state, const std::string &name, const std::vector<double> &rounds) {
  g_medians[name] = medianOf(rounds);
  state.counters["median_ms"] = g_medians[name];
}

void BM_GameStartUp(benchmark::State &state) {
  std::vector<double> rounds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    gameStartUp();
    rounds.push_back(millisecondsSince(start));
    state.PauseTiming();
    gameShutDown();
    state.ResumeTiming();
  }
  noteMedian(state, "game", rounds);
}

void BM_GameStartUpToMainMenu(benchmark::State &state) {
  std::vector<double> rounds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    gameStartUpToMainMenu();
    rounds.push_back(millisecondsSince(start));
    state.PauseTiming();
    gameShutDown();
    state.ResumeTiming();
  }
  noteMedian(state, "game menu", rounds);
}

void BM_BareStartUp(benchmark::State &state) {
  std::vector<double> rounds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bareStartUp(g_pictures);
    rounds.push_back(millisecondsSince(start));
  }
  noteMedian(state, "bare", rounds);
}

void BM_BareStartUpToMainMenu(benchmark::State &state) {
  std::vector<double> rounds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bareStartUp(g_menuPictures);
    rounds.push_back(millisecondsSince(start));
  }
  noteMedian(state, "bare menu", rounds);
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

BENCHMARK(BM_GameStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareStartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_GameStartUpToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareStartUpToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_startup");
  benchmark::Initialize(&argc, argv);
  Composition::install();
  if (!survey())
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  const double game = g_medians["game"], bare = g_medians["bare"];
  const double menu = g_medians["game menu"], bareMenu = g_medians["bare menu"];
  if (game > 0 && bare > 0)
    std::printf("start-up to the first screen: %.1f ms against %.1f ms (medians, wall clock); "
                "game / bare SDL program = %.2f (goal <= 1.5)\n",
                game, bare, game / bare);
  if (menu > 0 && bareMenu > 0)
    std::printf("start-up to the main menu: %.1f ms against %.1f ms (medians, wall clock); "
                "game / bare read and decode = %.2f (goal <= 1.5)\n",
                menu, bareMenu, menu / bareMenu);
  benchmark::Shutdown();
  return 0;
}
