// One frame of the game in play as the frame loop runs it (the Manager's
// update tick with the game window's play step, then the draw and the
// present): two players on a split screen, both goos steered as a player
// steers them (the tests' bot, outside the timing and the counts), the
// level clock running, frames after the start's zoom has settled, on the
// busiest level in play. The game is started through the shell with the
// game's composition, as the program does.
//
// The busiest level is the one whose frames of play run the most
// main-thread instructions, over every level of the table: counted by the
// processor's instruction counter where the kernel gives it, so that the
// choice does not depend on the machine's load. Where it does not (virtual
// machines often lack one), the choice is the one last counted under
// callgrind (CHOOSE=1 bash tools/bench-instructions.sh game_frame), kept
// below, and the program says so.
//
// The frame is compared with bare SDL drawing the same pictures at the
// same sizes: every SDL drawing call of the frame is recorded (our own
// loops off while recording, so every picture passes through SDL) and
// replayed with nothing of the game around it. Before timing, one frame is
// drawn both ways, and again with nothing moved: the engine draws a large
// picture that the view cuts as its whole stretch seen through the view,
// and while the zoom moves from a kept copy of a near size, so its pixels
// may be up to half a pixel off SDL's; the pixels that differ and those
// further off than a pixel's shift are printed, and more than a few of the
// latter fail the program.
// Goals: tick + draw within 1.3 of the bare draws, and under 4 ms of
// main-thread time per frame on the software renderer. Also printed: tick
// and draw apart, per frame, and the kept scaled copies' peak memory; and
// "still/draw", the same frame drawn again with nothing moving.
//
//   bench_game_frame                   choose the level, then time it
//   bench_game_frame --level=ID        that level
//   bench_game_frame --choose-level    the choice only; prints --level=ID
//   bench_game_frame --count-levels[=ID,ID...]   under callgrind: each
//       level's frames of play counted into a dump "level ID N" (N frames)
//   bench_game_frame --list-levels     the levels of the table, one line
//
// Reads the assets folder beside the program (linked to the build's).
#include "bench/support/BenchReport.h"
#include "bench/support/BenchUserFolder.h"
#include "bench/support/SdlDrawLog.h"
#include "bench/support/SidePair.h"
#include "engine/platform/KRandom.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KSoftTriangles.h"
#include "engine/sdl/KWindowSDL.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "screens/game/GameWindow.h"
#include "screens/hud/TipWindow.h"
#include "services/options/Options.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GooBot.h"
#include "tests/frontend/support/SteadyStart.h"
#include "world/camera/GameCamera.h"
#include "world/levels/LevelDefinitions.h"

#include <SDL.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kGoalRatio = 1.3;
constexpr double kGoalMs = 4.0;
// Every start plays the same: the game's generator seeded as the play
// tests seed it.
constexpr uint32_t kSeed = 4401;
// Frames played before the level starts again, so every measured frame
// has the level's own crowd.
constexpr int kFramesPerStart = 600;
// Frames a level's tip may take to be sent away before play runs, and
// the start's zoom to settle.
constexpr int kTipFrames = 120;
constexpr int kSettleFrames = 600;
// Frames counted a level in the choice.
constexpr int kPassFrames = 20;
// Frames recorded for the bare side, replayed in turn.
constexpr int kRecordedFrames = 30;
// Frames timed for tick and draw apart.
constexpr int kSplitFrames = 300;

// The busiest level in play, as last counted under callgrind over every
// level of the table (CHOOSE=1 bash tools/bench-instructions.sh
// game_frame), with the next busiest and their main-thread instructions
// per frame of play then (millions).
struct Counted {
  const char *level;
  double millions;
};
constexpr Counted kCounted[] = {{"dinopart1", 21.97},
                                {"japanmouse1", 13.68},
                                {"japanpart1", 13.12},
                                {"futuretank2", 12.79},
                                {"labcatcompete1", 12.44}};
constexpr const char *kCountedWhen = "counted over 75 levels, 20 frames each, on 18 December 2026";

KWindowSDL *g_window = nullptr;
std::string g_level;
std::unique_ptr<GooBot> g_bot;

struct Scene {
  int frames = 0;     // engine frames since the level started
  int thoughtAt = -1; // the engine frame the bot last steered for
  std::vector<sdldrawlog::Frame> recorded;
  size_t next = 0; // the recorded frame the bare side replays next
};
Scene g_scene;

// The main thread's instructions from the processor's counter, where the
// kernel gives it.
class InstructionCounter {
public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    if (!RUNNING_ON_VALGRIND)
      fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~InstructionCounter() {
    if (fd >= 0)
      close(fd);
  }
  InstructionCounter(const InstructionCounter &) = delete;
  InstructionCounter &operator=(const InstructionCounter &) = delete;
  bool available() const { return fd >= 0; }
  uint64_t read() const {
    uint64_t value = 0;
    if (fd < 0 || ::read(fd, &value, sizeof value) != ssize_t(sizeof value))
      return 0;
    return value;
  }

private:
  int fd = -1;
};

InstructionCounter &counter() {
  static InstructionCounter c;
  return c;
}

bool levelFilesExist(const std::string &id) {
  const std::string folder = AppFolders::getInstance()->getLevelsFolder();
  return std::filesystem::exists(folder + "multilevels/" + id + ".xml") ||
         std::filesystem::exists(folder + id + ".xml");
}

// The bot steers for the next frame (once a frame, outside the counts).
void steer() {
  if (GameWindow *game = gameroad::gameWindow())
    g_bot->think(*game);
}

void tick() { AppShell::runUpdateTick(); }

void draw() {
  AppShell::runDrawFrame();
  g_window->flipBackBuffer(false);
}

__attribute__((noinline)) void gameFrame() {
  tick();
  draw();
}

void playFrame() {
  steer();
  gameFrame();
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
    playFrame();
  }
}

bool levelOver(GameWindow &game) { return game.isVictory() || game.isFailureDecided(); }

bool zoomSettled(GameWindow &game) {
  for (int view = 0; view < game.getNumViews(); ++view)
    if (GameCamera *camera = game.getCamera(view))
      if (!camera->isZoomSettled())
        return false;
  return true;
}

// The level from its start, with the bot steering, until the start's zoom
// has settled or `settleLimit` frames have passed; the frames that took.
int startLevelSettled(const std::string &id, int settleLimit) {
  GameWindow *game = gameroad::gameWindow();
  Options::getInstance()->setSavedSplitScreen(true);
  KRandom::seed(kSeed);
  g_bot.reset(); // the old one uninstalls itself
  g_bot = std::make_unique<GooBot>();
  // A level that ended hands over to the next window by a fade on the game
  // window; a start before the fade ran out would be hidden by its end.
  for (int frame = 0; game && game->getTransition() && frame < kTipFrames; ++frame)
    gameFrame();
  if (!game || !levelFilesExist(id) || !game->startLevel(id, 0, 2, false))
    return -1;
  // A level start keeps the pause of a level won before; the play panel's
  // Play lifts it.
  game->setPaused(false);
  gameroad::showAlone("gamewindow");
  pastTheTip(*game);
  int frames = 0;
  while (frames < settleLimit && !zoomSettled(*game) && !levelOver(*game)) {
    playFrame();
    ++frames;
  }
  return frames;
}

// As above, leaving frames of play: two bots may finish a short race
// before its zoom settles, and every start plays the same, so such a level
// starts once more and settles for fewer frames.
int startLevel(const std::string &id) {
  const int frames = startLevelSettled(id, kSettleFrames);
  GameWindow *game = gameroad::gameWindow();
  if (frames < 0 || !levelOver(*game))
    return frames;
  return startLevelSettled(id, std::max(0, frames - 2 * kPassFrames));
}

// Before a frame that is measured: a level that is over starts again, so
// the frame is one of play.
void keepPlaying(const std::string &id) {
  if (GameWindow *game = gameroad::gameWindow(); !game || levelOver(*game))
    startLevel(id);
}

std::vector<std::string> everyLevel() {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels(),
                           &table->getTwoPlayerMapLevels(), &table->getTwoPlayerBonusLevels()})
    for (const auto &entry : *list)
      if (seen.insert(entry->id).second && levelFilesExist(entry->id))
        ids.push_back(entry->id);
  return ids;
}

struct Count {
  std::string level;
  double instructions; // per frame
};

// Every level's main-thread instructions per frame of play, by the
// processor's counter; busiest first.
std::vector<Count> countEveryLevel() {
  std::vector<Count> counts;
  for (const std::string &id : everyLevel()) {
    if (startLevel(id) < 0)
      continue;
    uint64_t total = 0;
    for (int i = 0; i < kPassFrames; ++i) {
      keepPlaying(id);
      steer();
      const uint64_t before = counter().read();
      gameFrame();
      total += counter().read() - before;
    }
    counts.push_back({id, double(total) / kPassFrames});
  }
  std::sort(counts.begin(), counts.end(),
            [](const Count &a, const Count &b) { return a.instructions > b.instructions; });
  return counts;
}

// Under callgrind (--instr-atstart=no --collect-atstart=no): each level's
// frames of play into a dump "level ID N" of their own.
void countLevelsUnderCallgrind(const std::string &list) {
  std::vector<std::string> ids;
  if (list.empty()) {
    ids = everyLevel();
  } else {
    std::stringstream in(list);
    for (std::string id; std::getline(in, id, ',');)
      if (!id.empty())
        ids.push_back(id);
  }
  for (const std::string &id : ids) {
    if (startLevel(id) < 0) {
      std::printf("level %s does not start\n", id.c_str());
      continue;
    }
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < kPassFrames; ++i) {
      keepPlaying(id);
      steer();
      CALLGRIND_TOGGLE_COLLECT;
      gameFrame();
      CALLGRIND_TOGGLE_COLLECT;
    }
    const std::string label = "level " + id + " " + std::to_string(kPassFrames);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("counted %s\n", id.c_str());
    std::fflush(stdout);
  }
}

// Records the bare side's frames from the level as it plays on.
void recordFrames() {
  SDL_Renderer *renderer = g_window->getRenderer();
  sdldrawlog::forgetKept();
  g_scene.recorded.assign(kRecordedFrames, {});
  KGraphicSDL::setOwnTriangles(false);
  for (sdldrawlog::Frame &frame : g_scene.recorded) {
    if (levelOver(*gameroad::gameWindow()))
      break;
    steer();
    tick();
    sdldrawlog::begin(renderer, frame);
    AppShell::runDrawFrame();
    sdldrawlog::end();
    g_window->flipBackBuffer(false);
  }
  KGraphicSDL::setOwnTriangles(true);
  // A short race may end while it is recorded: the frames of play are kept.
  while (g_scene.recorded.size() > 1 && g_scene.recorded.back().draws == 0)
    g_scene.recorded.pop_back();
  g_scene.next = 0;
  g_scene.thoughtAt = -1;
}

// The level starts again; the recording is made again only where the
// start destroyed a texture it names, so the frames a start leaves are
// frames of play measured.
bool restart() {
  if (startLevel(g_level) < 0)
    return false;
  g_scene.frames = 0;
  if (sdldrawlog::log().stale) {
    recordFrames();
    if (levelOver(*gameroad::gameWindow()))
      return startLevel(g_level) >= 0;
  }
  return true;
}

// Between the sides: the bot steers once for each frame the game plays;
// the level starts again once it has played its frames or is over, and
// the recording is made again when the game destroyed a texture it names.
void keepTheScene() {
  GameWindow *game = gameroad::gameWindow();
  if (g_scene.frames >= kFramesPerStart || !game || levelOver(*game)) {
    restart();
  } else if (sdldrawlog::log().stale) {
    recordFrames();
    if (levelOver(*game))
      startLevel(g_level);
  }
  if (g_scene.thoughtAt != g_scene.frames) {
    steer();
    g_scene.thoughtAt = g_scene.frames;
  }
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

struct Differing {
  size_t still = 0;  // a frame drawn again at the same camera, against bare
  size_t inPlay = 0; // a frame of play, against the same frame drawn by SDL
  // Of those, pixels further off than a pixel's shift.
  size_t stillOff = 0, inPlayOff = 0;
  size_t draws = 0;
};

// One frame of play drawn by the game (our own loops on), drawn again
// with nothing moved, and, from the same state, recorded and replayed
// bare: the pixels differing.
Differing differingPixels() {
  SDL_Renderer *renderer = g_window->getRenderer();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  Differing result;
  steer();
  tick();
  AppShell::runDrawFrame();
  const std::vector<uint32_t> inPlay = benchreport::readPixels(renderer, width, height);
  g_window->flipBackBuffer(false);
  std::vector<uint32_t> still;
  // Drawn again as often as a size must stay to be filtered afresh.
  for (int again = 0; again < 8; ++again) {
    AppShell::runDrawFrame();
    still = benchreport::readPixels(renderer, width, height);
    g_window->flipBackBuffer(false);
  }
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
  result.draws = frame.draws;
  result.still = benchreport::differingPixels(still, bare);
  result.inPlay = benchreport::differingPixels(inPlay, bare);
  result.stillOff = benchreport::offByMoreThanAShift(still, bare, width, height);
  result.inPlayOff = benchreport::offByMoreThanAShift(inPlay, bare, width, height);
  return result;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> v) {
  if (v.empty())
    return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// Tick and draw apart over frames of play: main-thread time and, where
// the counter is, instructions. False when the level clock stood still
// over most of them: those were not frames of play.
bool timeTickAndDraw() {
  std::vector<double> tickMs, drawMs, tickInstr, drawInstr;
  double levelSeconds = 0;
  for (int i = 0; i < kSplitFrames; ++i) {
    GameWindow *game = gameroad::gameWindow();
    if (g_scene.frames >= kFramesPerStart || !game || levelOver(*game))
      restart();
    steer();
    const double clock = gameroad::gameWindow()->getLevelTime();
    const uint64_t i0 = counter().read();
    const double t0 = sidepair::threadSeconds();
    tick();
    const double t1 = sidepair::threadSeconds();
    const uint64_t i1 = counter().read();
    draw();
    const double t2 = sidepair::threadSeconds();
    const uint64_t i2 = counter().read();
    ++g_scene.frames;
    levelSeconds += gameroad::gameWindow()->getLevelTime() - clock;
    tickMs.push_back((t1 - t0) * 1e3);
    drawMs.push_back((t2 - t1) * 1e3);
    tickInstr.push_back(double(i1 - i0));
    drawInstr.push_back(double(i2 - i1));
  }
  const Spread tickSpread = spreadOf(tickMs), drawSpread = spreadOf(drawMs);
  std::printf(
      "%s over %d frames of play (the level clock ran %.1f s), main-thread CPU time: tick %.2f ms "
      "median (min %.2f, max %.2f), draw + present %.2f ms median (min %.2f, max %.2f)\n",
      g_level.c_str(), kSplitFrames, levelSeconds, tickSpread.median, tickSpread.min,
      tickSpread.max, drawSpread.median, drawSpread.min, drawSpread.max);
  if (counter().available()) {
    const Spread ti = spreadOf(tickInstr), di = spreadOf(drawInstr);
    std::printf("%s main-thread instructions per frame: tick %.2f M median (min %.2f, max %.2f), "
                "draw + present "
                "%.2f M median (min %.2f, max %.2f)\n",
                g_level.c_str(), ti.median / 1e6, ti.min / 1e6, ti.max / 1e6, di.median / 1e6,
                di.min / 1e6, di.max / 1e6);
  } else {
    std::printf(
        "no instruction counter here: bash tools/bench-instructions.sh game_frame counts them\n");
  }
  if (levelSeconds >= 0.5 * kSplitFrames * g_gameStep)
    return true;
  std::fprintf(stderr, "the level clock stood still: these were not frames of play\n");
  return false;
}

// Under callgrind: tick and draw apart, each into a dump "side NAME N" of
// N frames.
void countTickAndDraw() {
  constexpr int frames = 10;
  for (const char *part : {"frame/tick", "frame/draw"}) {
    const bool ticks = std::strcmp(part, "frame/tick") == 0;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < frames; ++i) {
      GameWindow *game = gameroad::gameWindow();
      if (g_scene.frames >= kFramesPerStart || !game || levelOver(*game))
        restart();
      steer();
      if (ticks)
        CALLGRIND_TOGGLE_COLLECT;
      tick();
      CALLGRIND_TOGGLE_COLLECT; // off after the tick, or on for the draw
      draw();
      if (!ticks)
        CALLGRIND_TOGGLE_COLLECT;
      ++g_scene.frames;
    }
    const std::string label = std::string("side ") + part + " " + std::to_string(frames);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
  }
}

std::string argument(int argc, char **argv, const char *name, bool *given = nullptr) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && (argv[i][n] == '=' || argv[i][n] == 0)) {
      if (given)
        *given = true;
      return argv[i][n] == '=' ? argv[i] + n + 1 : "";
    }
  return {};
}

bool ours(const char *arg) {
  for (const char *name : {"--level", "--choose-level", "--count-levels", "--list-levels"})
    if (std::strncmp(arg, name, std::strlen(name)) == 0)
      return true;
  return false;
}

int finish(int code) {
  g_bot.reset();
  AppShell::shutDown();
  KMain::shutDownSdl();
  return code;
}

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_game_frame");
  bool chooseOnly = false, countLevels = false;
  argument(argc, argv, "--choose-level", &chooseOnly);
  const std::string levelList = argument(argc, argv, "--count-levels", &countLevels);
  g_level = argument(argc, argv, "--level");
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i)
    if (i == 0 || !ours(argv[i]))
      args.push_back(argv[i]);
  Composition::install();
  // Fades and the tip's slide take the frames they take a player at full
  // frame rate, however fast the frames are drawn here.
  steadystart::useSteadyClock();
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  g_window = AppShell::startUp("");
  if (!g_window || !gameroad::gameWindow()) {
    std::fprintf(stderr, "the game did not start\n");
    return finish(1);
  }
  if (countLevels) {
    countLevelsUnderCallgrind(levelList);
    return finish(0);
  }
  bool listLevels = false;
  argument(argc, argv, "--list-levels", &listLevels);
  if (listLevels) {
    std::string line;
    for (const std::string &id : everyLevel())
      line += (line.empty() ? "" : ",") + id;
    std::printf("%s\n", line.c_str());
    return finish(0);
  }
  if (g_level.empty()) {
    if (counter().available()) {
      const std::vector<Count> counts = countEveryLevel();
      if (counts.empty()) {
        std::fprintf(stderr, "no level to play\n");
        return finish(1);
      }
      g_level = counts.front().level;
      if (!chooseOnly) {
        std::printf("counted %zu levels in play (two players, split screen, steered), main-thread "
                    "instructions per "
                    "frame over %d frames; the busiest:\n",
                    counts.size(), kPassFrames);
        for (size_t i = 0; i < counts.size() && i < 5; ++i)
          std::printf("  %-20s %7.2f M\n", counts[i].level.c_str(), counts[i].instructions / 1e6);
      }
    } else {
      g_level = kCounted[0].level;
      if (!chooseOnly) {
        std::printf("no instruction counter here: the busiest levels in play as counted under "
                    "callgrind (%s), "
                    "main-thread instructions per frame:\n",
                    kCountedWhen);
        for (const Counted &c : kCounted)
          std::printf("  %-20s %7.2f M\n", c.level, c.millions);
      }
    }
    if (chooseOnly) {
      std::printf("--level=%s\n", g_level.c_str());
      return finish(0);
    }
  }
  const int settleFrames = startLevel(g_level);
  g_scene.frames = 0;
  if (settleFrames >= 0)
    recordFrames();
  if (settleFrames >= 0 && levelOver(*gameroad::gameWindow()))
    startLevel(g_level);
  if (settleFrames < 0) {
    std::fprintf(stderr, "level %s does not start\n", g_level.c_str());
    return finish(1);
  }
  GameWindow *game = gameroad::gameWindow();
  if (game->isTipShowing() || game->getLevelTime() <= 0.1)
    std::fprintf(stderr, "the level's tip still holds the game still\n");
  const Differing differ = differingPixels();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(g_window->getRenderer(), &width, &height);
  std::printf("busiest level in play %s: %d entities besides the goos; two players steered by the "
              "bot, %d views, "
              "%dx%d; the start's zoom settled after %d frames; %zu draws a frame; pixels "
              "differing between engine "
              "and bare: %zu, %zu of them further off than a pixel's shift (a frame of play, the "
              "camera moving: "
              "%zu, %zu)\n",
              g_level.c_str(), gameroad::thingsInLevel(*game), game->getNumViews(), width, height,
              settleFrames, differ.draws, differ.still, differ.stillOff, differ.inPlay,
              differ.inPlayOff);
  restart();

  sidepair::add(
      "frame/tick+draw", kGoalRatio,
      [] {
        gameFrame();
        ++g_scene.frames;
      },
      bareFrame, keepTheScene);
  // The same frame drawn again, nothing moving: the kept copies all hold.
  sidepair::add("still/draw", kGoalRatio, draw, bareFrame, keepTheScene);
  sidepair::run(int(args.size()), args.data());
  if (RUNNING_ON_VALGRIND) {
    countTickAndDraw();
    return finish(differ.stillOff <= benchreport::kFewOff ? 0 : 1);
  }
  auto found = sidepair::results().find("frame/tick+draw");
  if (found != sidepair::results().end()) {
    auto &s = found->second;
    std::printf("%s tick + draw in play, main-thread CPU time: %.2f ms median (min %.2f, max "
                "%.2f); goal under "
                "%.0f ms\n",
                g_level.c_str(), s["engine_us/median"] / 1e3, s["engine_us/min"] / 1e3,
                s["engine_us/max"] / 1e3, kGoalMs);
  }
  const bool played = timeTickAndDraw();
  const KSoftTriangles::KeptStretches kept = KSoftTriangles::keptStretches();
  std::printf("kept scaled copies: peak %.1f MB, now %.1f MB; of %llu filtered copies %llu drawn "
              "from a near size; "
              "%.1f M pixels filtered into them\n",
              double(kept.peakBytes) / (1 << 20), double(kept.bytes) / (1 << 20),
              static_cast<unsigned long long>(kept.draws),
              static_cast<unsigned long long>(kept.nearSizeDraws), double(kept.madePixels) / 1e6);
  std::printf("load average: %s", [] {
    static char line[128] = "?\n";
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
      if (!std::fgets(line, sizeof line, f))
        std::strcpy(line, "?\n");
      std::fclose(f);
    }
    return line;
  }());
  return finish(played && differ.stillOff <= benchreport::kFewOff ? 0 : 1);
}
