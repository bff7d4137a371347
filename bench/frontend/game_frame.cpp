// One frame of the game as the frame loop runs it (the Manager's update
// tick with the game window's play step, then the draw and the present) on
// the busiest level of the generated content: the level whose parts hold
// the most entities, two players, split screen. The game is started through
// the shell with the game's composition, as the program does; the frame is
// measured against the loop's 16 ms frame on the software renderer. Prints
// the frame time and its share of the frame (goal: at most 4 ms).
//
// Reads the assets folder beside the program (linked to the build's).
#include "bench/support/BenchReport.h"
#include "bench/support/BenchUserFolder.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "screens/game/GameWindow.h"
#include "screens/hud/TipWindow.h"
#include "services/options/Options.h"
#include "tests/frontend/support/GameRoad.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kFrameMs = 16.0;
// Frames played before the level starts again, so every measured frame
// has the level's own crowd.
constexpr int kFramesPerStart = 600;
// Frames a level's tip may take to be sent away before play runs.
constexpr int kTipFrames = 120;

std::string g_level;
int g_entities = -1;
int g_frames = 0;

bool levelFilesExist(const std::string &id) {
  const std::string folder = AppFolders::getInstance()->getLevelsFolder();
  return std::filesystem::exists(folder + "multilevels/" + id + ".xml");
}

// The level of the table with the most entities over all its parts.
void chooseBusiestLevel(GameWindow &game) {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
                           &table->getTwoPlayerBonusLevels()})
    for (const auto &entry : *list) {
      if (!levelFilesExist(entry->id) || !game.startLevel(entry->id, 0, 2, false))
        continue;
      const int count = gameroad::thingsInLevel(game);
      if (count > g_entities) {
        g_entities = count;
        g_level = entry->id;
      }
    }
}

bool startBusiestLevel() {
  GameWindow *game = gameroad::gameWindow();
  Options::getInstance()->setSavedSplitScreen(true);
  if (!game || !game->startLevel(g_level, 0, 2, false))
    return false;
  gameroad::showAlone("gamewindow");
  g_frames = 0;
  return true;
}

__attribute__((noinline)) void gameFrame(KWindowSDL *window) {
  AppShell::runUpdateTick();
  AppShell::runDrawFrame();
  window->flipBackBuffer(false);
}

// A level's tip holds the game still until the player sends it away; the
// frames measured are frames of play, so the tip goes first, as a player's
// Continue would close it, and its slide away runs out.
void pastTheTip(KWindowSDL *window, GameWindow &game) {
  for (int frame = 0; frame < kTipFrames; ++frame) {
    bool tipOnScreen = false;
    for (HGUI::Window *child : game.getChildren())
      if (auto *tip = dynamic_cast<TipWindow *>(child)) {
        tipOnScreen = tip->isVisible();
        if (game.isTipShowing())
          tip->close();
      }
    if (!tipOnScreen && game.getLevelTime() > 0.1)
      return;
    gameFrame(window);
  }
}

KWindowSDL *g_window = nullptr;

// Starts the level again once it has played its frames.
void keepTheCrowd(benchmark::State &state) {
  if (g_frames < kFramesPerStart)
    return;
  state.PauseTiming();
  if (startBusiestLevel())
    pastTheTip(g_window, *gameroad::gameWindow());
  state.ResumeTiming();
}

void BM_GameTickAndDraw(benchmark::State &state) {
  for (auto _ : state) {
    keepTheCrowd(state);
    gameFrame(g_window);
    ++g_frames;
  }
}

// The two halves of the frame on their own, to tell where its time goes.
void BM_TickOnly(benchmark::State &state) {
  for (auto _ : state) {
    keepTheCrowd(state);
    AppShell::runUpdateTick();
    ++g_frames;
  }
}

void BM_DrawOnly(benchmark::State &state) {
  for (auto _ : state) {
    AppShell::runDrawFrame();
    g_window->flipBackBuffer(false);
  }
}

BENCHMARK(BM_GameTickAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TickOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_game_frame");
  benchmark::Initialize(&argc, argv);
  Composition::install();
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  g_window = AppShell::startUp("");
  GameWindow *game = gameroad::gameWindow();
  if (!g_window || !game) {
    std::fprintf(stderr, "the game did not start\n");
    AppShell::shutDown();
    KMain::shutDownSdl();
    return 1;
  }
  chooseBusiestLevel(*game);
  if (g_level.empty() || !startBusiestLevel()) {
    std::fprintf(stderr, "no level to play\n");
    AppShell::shutDown();
    KMain::shutDownSdl();
    return 1;
  }
  pastTheTip(g_window, *game);
  if (game->isTipShowing() || game->getLevelTime() <= 0.1)
    std::fprintf(stderr, "the level's tip still holds the game still\n");
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(g_window->getRenderer(), &width, &height);
  std::printf("busiest level %s: %d entities besides the goos; two players, %d views, %dx%d\n", g_level.c_str(), g_entities,
              game->getNumViews(), width, height);

  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double frame = reporter.timeOf("BM_GameTickAndDraw");
  if (frame > 0)
    std::printf("%s tick + draw: %.2f ms (goal <= 4); share of the %.0f ms frame = %.3f\n", g_level.c_str(), frame,
                kFrameMs, frame / kFrameMs);
  const double tick = reporter.timeOf("BM_TickOnly"), draw = reporter.timeOf("BM_DrawOnly");
  if (tick > 0 && draw > 0)
    std::printf("%s tick alone: %.2f ms; draw alone: %.2f ms\n", g_level.c_str(), tick, draw);
  AppShell::shutDown();
  KMain::shutDownSdl();
  benchmark::Shutdown();
  return 0;
}
