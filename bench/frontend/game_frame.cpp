// One frame of the game as the frame loop runs it (the Manager's update
// tick with the game window's play step, then the draw and the present),
// two players on a split screen, on the level whose played part costs the
// most per frame: a measured pass plays a few frames of every level of the
// table (started as a player starts it, past its tip), the costliest few
// again over more frames, and keeps the one with the most main-thread CPU
// time per frame; it prints the levels it found costliest. The game is
// started through the shell with the game's composition, as the program
// does.
//
// The frame is compared with bare SDL drawing the same pictures at the
// same sizes: every SDL drawing call of the frame is recorded (our own
// triangle loop off while recording, so turned pictures pass through SDL
// too) and replayed with nothing of the game around it. Before timing, one
// frame is drawn both ways and must leave the same pixels.
// Goals: tick + draw within 1.3 of the bare draws, and under 4 ms of
// main-thread time per frame on the software renderer.
//
//   bench_game_frame                   the pass, then the timing
//   bench_game_frame --level=ID        that level, no pass
//   bench_game_frame --choose-level    the pass only; prints --level=ID
//
// Reads the assets folder beside the program (linked to the build's).
#include "bench/support/BenchReport.h"
#include "bench/support/BenchUserFolder.h"
#include "bench/support/SdlDrawLog.h"
#include "bench/support/SidePair.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "gui/shell/AppShell.h"
#include "screens/game/GameWindow.h"
#include "screens/hud/TipWindow.h"
#include "services/options/Options.h"
#include "tests/frontend/support/GameRoad.h"
#include "world/levels/LevelDefinitions.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kGoalRatio = 1.3;
constexpr double kGoalMs = 4.0;
// Frames played before the level starts again, so every measured frame
// has the level's own crowd.
constexpr int kFramesPerStart = 600;
// Frames a level's tip may take to be sent away before play runs.
constexpr int kTipFrames = 120;
// The pass: frames played before measuring (as many as the timing plays
// before it starts, so both measure the level settled), and frames
// measured (their median counts), a level.
constexpr int kPassWarmFrames = 30;
constexpr int kPassFrames = 9;
// The costliest few of the pass measured again over more frames, so that
// a busy machine's noise does not pick among near equals.
constexpr int kFinalists = 5;
constexpr int kFinalFrames = 61;
// Frames recorded for the bare side, replayed in turn.
constexpr int kRecordedFrames = 30;

KWindowSDL *g_window = nullptr;
std::string g_level;

struct Scene {
  int frames = 0;  // engine frames since the level started
  std::vector<sdldrawlog::Frame> recorded;
  size_t next = 0; // the recorded frame the bare side replays next
};
Scene g_scene;

bool levelFilesExist(const std::string &id) {
  const std::string folder = AppFolders::getInstance()->getLevelsFolder();
  return std::filesystem::exists(folder + "multilevels/" + id + ".xml");
}

void tickAndDraw() {
  AppShell::runUpdateTick();
  AppShell::runDrawFrame();
}

__attribute__((noinline)) void gameFrame() {
  tickAndDraw();
  g_window->flipBackBuffer(false);
}

// A level's tip holds the game still until the player sends it away; the
// frames measured are frames of play, so the tip goes first, as a player's
// Continue would close it, and its slide away runs out.
void pastTheTip(GameWindow &game) {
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
    gameFrame();
  }
}

bool startLevel(const std::string &id) {
  GameWindow *game = gameroad::gameWindow();
  Options::getInstance()->setSavedSplitScreen(true);
  if (!game || !game->startLevel(id, 0, 2, false))
    return false;
  gameroad::showAlone("gamewindow");
  pastTheTip(*game);
  return true;
}

struct Cost {
  std::string level;
  double ms;
  int entities;
};

// The median main-thread CPU time of frames of the level, started afresh.
bool measureLevel(const std::string &id, int frames, Cost *cost) {
  if (!levelFilesExist(id) || !startLevel(id))
    return false;
  for (int i = 0; i < kPassWarmFrames; ++i)
    gameFrame();
  // The median frame: a frame the machine's other work interrupted
  // does not decide.
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    const double start = sidepair::threadSeconds();
    gameFrame();
    times.push_back(sidepair::threadSeconds() - start);
  }
  std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
  *cost = {id, times[size_t(frames / 2)] * 1e3, gameroad::thingsInLevel(*gameroad::gameWindow())};
  return true;
}

// Every level of the table once, each its played part's main-thread CPU
// time per frame, the costliest few again at length; costliest first.
std::vector<Cost> measureEveryLevel() {
  std::vector<Cost> costs;
  std::set<std::string> seen;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
                           &table->getTwoPlayerBonusLevels()})
    for (const auto &entry : *list) {
      Cost cost;
      if (seen.insert(entry->id).second && measureLevel(entry->id, kPassFrames, &cost))
        costs.push_back(cost);
    }
  auto costliest = [](const Cost &a, const Cost &b) { return a.ms > b.ms; };
  std::sort(costs.begin(), costs.end(), costliest);
  for (size_t i = 0; i < costs.size() && i < size_t(kFinalists); ++i)
    measureLevel(costs[i].level, kFinalFrames, &costs[i]);
  std::sort(costs.begin(), costs.begin() + std::min(costs.size(), size_t(kFinalists)), costliest);
  return costs;
}

// Records the bare side's frames from the level as it plays on.
void recordFrames() {
  SDL_Renderer *renderer = g_window->getRenderer();
  sdldrawlog::forgetKept();
  g_scene.recorded.assign(kRecordedFrames, {});
  KGraphicSDL::setOwnTriangles(false);
  for (sdldrawlog::Frame &frame : g_scene.recorded) {
    AppShell::runUpdateTick();
    sdldrawlog::begin(renderer, frame);
    AppShell::runDrawFrame();
    sdldrawlog::end();
    g_window->flipBackBuffer(false);
  }
  KGraphicSDL::setOwnTriangles(true);
  g_scene.next = 0;
}

bool restart() {
  if (!startLevel(g_level))
    return false;
  g_scene.frames = 0;
  recordFrames();
  return true;
}

// Between the sides: the level starts again once it has played its
// frames, and the recording is made again when the game destroyed a
// texture it names.
void keepTheScene() {
  if (g_scene.frames >= kFramesPerStart)
    restart();
  else if (sdldrawlog::log().stale)
    recordFrames();
}

void bareFrame() {
  SDL_Renderer *renderer = g_window->getRenderer();
  const sdldrawlog::Frame &frame = g_scene.recorded[g_scene.next];
  {
    sdldrawlog::KeepState keep(renderer, frame);
    sdldrawlog::replay(renderer, frame);
  }
  SDL_RenderPresent(renderer);
  g_scene.next = (g_scene.next + 1) % g_scene.recorded.size();
}

// One frame drawn by the game (our own triangle loop on) and, from the
// same state, recorded and replayed bare: the pixels differing.
size_t differingPixels(size_t *draws) {
  SDL_Renderer *renderer = g_window->getRenderer();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  AppShell::runUpdateTick();
  AppShell::runDrawFrame();
  const std::vector<uint32_t> engine = benchreport::readPixels(renderer, width, height);
  g_window->flipBackBuffer(false);
  sdldrawlog::Frame frame;
  sdldrawlog::forgetKept();
  KGraphicSDL::setOwnTriangles(false);
  sdldrawlog::begin(renderer, frame);
  AppShell::runDrawFrame();
  sdldrawlog::end();
  KGraphicSDL::setOwnTriangles(true);
  g_window->flipBackBuffer(false);
  std::vector<uint32_t> bare;
  {
    sdldrawlog::KeepState keep(renderer, frame);
    __real_SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    __real_SDL_RenderClear(renderer); // nothing of the last frame may pass for the replay's
    sdldrawlog::replay(renderer, frame);
    bare = benchreport::readPixels(renderer, width, height);
  }
  SDL_RenderPresent(renderer);
  *draws = frame.draws;
  return benchreport::differingPixels(engine, bare);
}

std::string levelArgument(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--level=", 8) == 0)
      return argv[i] + 8;
  return {};
}

bool hasFlag(int argc, char **argv, const char *flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0)
      return true;
  return false;
}

int finish(int code) {
  AppShell::shutDown();
  KMain::shutDownSdl();
  return code;
}

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_game_frame");
  const bool chooseOnly = hasFlag(argc, argv, "--choose-level");
  g_level = levelArgument(argc, argv);
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i)
    if (std::strncmp(argv[i], "--level=", 8) != 0 && std::strcmp(argv[i], "--choose-level") != 0)
      args.push_back(argv[i]);
  Composition::install();
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  g_window = AppShell::startUp("");
  if (!g_window || !gameroad::gameWindow()) {
    std::fprintf(stderr, "the game did not start\n");
    return finish(1);
  }
  if (g_level.empty()) {
    const std::vector<Cost> costs = measureEveryLevel();
    if (costs.empty()) {
      std::fprintf(stderr, "no level to play\n");
      return finish(1);
    }
    g_level = costs.front().level;
    if (chooseOnly) {
      std::printf("--level=%s\n", g_level.c_str());
      return finish(0);
    }
    std::printf("measured pass over %zu levels (two players, split screen), CPU time per frame, the %d costliest "
                "measured again over %d frames:\n",
                costs.size(), kFinalists, kFinalFrames);
    for (size_t i = 0; i < costs.size() && i < 5; ++i)
      std::printf("  %-20s %6.2f ms  %4d entities besides the goos\n", costs[i].level.c_str(), costs[i].ms,
                  costs[i].entities);
  }
  if (!restart()) {
    std::fprintf(stderr, "level %s does not start\n", g_level.c_str());
    return finish(1);
  }
  GameWindow *game = gameroad::gameWindow();
  if (game->isTipShowing() || game->getLevelTime() <= 0.1)
    std::fprintf(stderr, "the level's tip still holds the game still\n");
  size_t draws = 0;
  const size_t differ = differingPixels(&draws);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(g_window->getRenderer(), &width, &height);
  std::printf("busiest level %s: %d entities besides the goos; two players, %d views, %dx%d; %zu draws a frame; "
              "pixels differing between engine and bare: %zu\n",
              g_level.c_str(), gameroad::thingsInLevel(*game), game->getNumViews(), width, height, draws, differ);
  restart();

  sidepair::add(
      "frame/tick+draw", kGoalRatio,
      [] {
        gameFrame();
        ++g_scene.frames;
      },
      bareFrame, keepTheScene);
  // The draw alone, to tell where the time goes.
  sidepair::add(
      "frame/draw", kGoalRatio,
      [] {
        AppShell::runDrawFrame();
        g_window->flipBackBuffer(false);
      },
      bareFrame, keepTheScene);
  sidepair::run(int(args.size()), args.data());
  auto found = sidepair::results().find("frame/tick+draw");
  if (found != sidepair::results().end()) {
    auto &s = found->second;
    std::printf("%s tick + draw, main-thread CPU time: %.2f ms median (min %.2f, max %.2f); goal under %.0f ms\n",
                g_level.c_str(), s["engine_us/median"] / 1e3, s["engine_us/min"] / 1e3, s["engine_us/max"] / 1e3,
                kGoalMs);
  }
  return finish(differ == 0 ? 0 : 1);
}
