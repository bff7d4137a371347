// Start-up as the player meets it: the whole game process from exec to its
// first screen, and to the main menu (the logos skipped, as a click skips
// them), each against a bare SDL program (bench_startup_bare) that opens
// the same window, reads the same files, decodes the same pictures with the
// same decoder, makes the same textures and presents once. The two run as
// whole processes, taking turns, each told to end once it has presented
// (GREYGOO_EXIT_AT); the ratio of each round's pair gives min, median and
// max. Goal: game / bare within 1.4, to both screens.
//
// The files and pictures are those the game opened on the way, learnt by
// one start-up inside this program first. tools/bench-instructions.sh
// startup counts both processes' instructions under callgrind instead
// (this program with --lists=DIR writes the lists the bare side reads).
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

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

extern char **environ;

// The engine's picture decoder opens its files with fopen; the survey
// notes which (the link wraps fopen for this program).
extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" FILE *__wrap_fopen(const char *path, const char *mode);

namespace {

// The picture files the game had opened when its first screen showed, and
// when the main menu showed; and every file it opened for reading.
std::vector<std::string> g_pictures;
std::vector<std::string> g_menuPictures;
std::vector<std::string> g_files;
std::vector<std::string> g_menuFiles;
// Set while the survey's start-up runs; pictures decode on worker threads
// too, so every push holds the mutex.
std::atomic<std::vector<std::string> *> g_opened{nullptr};
std::atomic<std::vector<std::string> *> g_openedFiles{nullptr};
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

void addOpened(const std::vector<std::string> &opened, std::vector<std::string> &pictures) {
  for (const std::string &path : opened)
    if (std::find(pictures.begin(), pictures.end(), path) == pictures.end())
      pictures.push_back(path);
}

// One start-up of the game to the main menu to learn its window size and
// the pictures it loads on the way.
bool survey() {
  std::vector<std::string> opened, openedFiles;
  g_opened = &opened;
  g_openedFiles = &openedFiles;
  KWindowSDL *window = gameStartUp();
  addOpened(opened, g_pictures);
  addOpened(openedFiles, g_files);
  if (window) {
    gameShutDown();
    opened.clear();
    openedFiles.clear();
    window = gameStartUpToMainMenu();
  }
  g_opened = nullptr;
  g_openedFiles = nullptr;
  // The second start-up in this process may find some of it at hand: the
  // menu's lists hold the first's too.
  addOpened(g_pictures, g_menuPictures);
  addOpened(g_files, g_menuFiles);
  addOpened(opened, g_menuPictures);
  addOpened(openedFiles, g_menuFiles);
  if (!window) {
    std::fprintf(stderr, "the game did not start\n");
    return false;
  }
  SDL_GetWindowSize(window->getSDLWindow(), &g_width, &g_height);
  gameShutDown();
  std::printf("first screen %dx%d, %zu files read, %zu pictures loaded:", g_width, g_height, g_files.size(),
              g_pictures.size());
  for (const std::string &path : g_pictures)
    std::printf(" %s", path.substr(path.rfind('/') + 1).c_str());
  std::printf("\nmain menu: %zu files read, %zu pictures loaded; %zu decodes of the two start-ups came from worker threads\n",
              g_menuFiles.size(), g_menuPictures.size(), KPicturePrefetch::handedOverCount());
  return !g_pictures.empty();
}

// The list the bare side reads: the window, the files, the pictures.
std::string writeList(const std::string &path, const std::vector<std::string> &files,
                      const std::vector<std::string> &pictures) {
  std::ofstream out(path);
  out << "window " << g_width << " " << g_height << "\n";
  for (const std::string &f : files)
    out << "file " << f << "\n";
  for (const std::string &p : pictures)
    out << "picture " << p << "\n";
  return path;
}

// Runs a program to its end; false when it did not end well.
bool runProcess(const std::vector<std::string> &args, const char *exitAt) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "GREYGOO_EXIT_AT=", 16) != 0)
      env.push_back(*e);
  if (exitAt)
    env.push_back(std::string("GREYGOO_EXIT_AT=") + exitAt);
  std::vector<char *> argv, envp;
  std::vector<std::string> a = args;
  for (std::string &s : a)
    argv.push_back(&s[0]);
  argv.push_back(nullptr);
  for (std::string &s : env)
    envp.push_back(&s[0]);
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the bare side says it did.
std::string bareReport(const std::string &list) {
  std::string out = list + ".report";
  std::string command = std::string(BARE_EXECUTABLE) + " " + list + " --report > " + out;
  if (std::system(command.c_str()) != 0)
    return "failed";
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double medianOf(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Rounds {
  std::vector<double> game, bare, ratio;
};
std::map<std::string, Rounds> g_rounds;
std::string g_firstList, g_menuList;

// Timed by the wall clock from spawn to exit: the player waits for all of
// it, the loader included. The sides take turns, each going first every
// other round, so both meet the same state of the machine; each round's
// pair gives one ratio.
void runPairs(benchmark::State &state, const std::string &name, const char *exitAt, const std::string &list) {
  Rounds &r = g_rounds[name];
  bool gameFirst = true;
  for (auto _ : state) {
    double spent[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const bool game = (k == 0) == gameFirst;
      const Clock::time_point start = Clock::now();
      bool ok = game ? runProcess({GAME_EXECUTABLE}, exitAt) : runProcess({BARE_EXECUTABLE, list}, nullptr);
      spent[game ? 0 : 1] = millisecondsSince(start);
      if (!ok) {
        state.SkipWithError(game ? "the game did not end well" : "the bare program did not end well");
        return;
      }
    }
    r.game.push_back(spent[0]);
    r.bare.push_back(spent[1]);
    r.ratio.push_back(spent[0] / spent[1]);
    gameFirst = !gameFirst;
  }
  state.counters["game_ms"] = medianOf(r.game);
  state.counters["bare_ms"] = medianOf(r.bare);
  state.counters["ratio"] = medianOf(r.ratio);
}

void BM_WholeProcessToFirstScreen(benchmark::State &state) {
  runPairs(state, "first screen", "first-screen", g_firstList);
}

void BM_WholeProcessToMainMenu(benchmark::State &state) {
  runPairs(state, "main menu", "main-menu", g_menuList);
}

} // namespace

// Every file the game reads, whichever library opens it: these calls of
// the program stand in for the C library's (the link exports them) and
// note the files opened for reading, outside the system's folders.
namespace {
void noteRead(const char *path) {
  std::vector<std::string> *files = g_openedFiles;
  if (!files || !path)
    return;
  for (const char *system : {"/proc/", "/sys/", "/dev/", "/etc/", "/usr/", "/lib", "/run/"})
    if (std::strncmp(path, system, std::strlen(system)) == 0)
      return;
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
    return;
  char whole[PATH_MAX];
  if (!realpath(path, whole))
    return;
  std::lock_guard<std::mutex> lock(g_openedMutex);
  files->push_back(whole);
}

template <typename F> F realCall(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }
} // namespace

namespace {
// What the open stand-ins share: the mode that follows the flags when a
// file may be made, and the note of a file opened for reading (a relative
// path only when it is taken from the working folder).
mode_t noteOpen(const char *path, int flags, va_list args, bool fromWorkingFolder = true) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE))
    mode = va_arg(args, mode_t);
  if ((flags & O_ACCMODE) == O_RDONLY && path && (fromWorkingFolder || path[0] == '/'))
    noteRead(path);
  return mode;
}
} // namespace

extern "C" int open(const char *path, int flags, ...) {
  static auto real = realCall<int (*)(const char *, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = noteOpen(path, flags, args);
  va_end(args);
  return real(path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...) {
  static auto real = realCall<int (*)(const char *, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = noteOpen(path, flags, args);
  va_end(args);
  return real(path, flags, mode);
}

extern "C" int openat(int dir, const char *path, int flags, ...) {
  static auto real = realCall<int (*)(int, const char *, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = noteOpen(path, flags, args, dir == AT_FDCWD);
  va_end(args);
  return real(dir, path, flags, mode);
}

extern "C" FILE *fopen64(const char *path, const char *mode) {
  if (mode && mode[0] == 'r')
    noteRead(path);
  static auto real = realCall<FILE *(*)(const char *, const char *)>("fopen64");
  return real(path, mode);
}

extern "C" FILE *__wrap_fopen(const char *path, const char *mode) {
  std::vector<std::string> *opened = g_opened;
  if (mode && mode[0] == 'r')
    noteRead(path);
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

BENCHMARK(BM_WholeProcessToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_WholeProcessToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  BenchUserFolder home("bench_startup");
  std::string listDir;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--lists=", 8) == 0)
      listDir = argv[i] + 8;
  benchmark::Initialize(&argc, argv);
  Composition::install();
  if (!survey())
    return 1;
  const bool onlyLists = !listDir.empty();
  if (listDir.empty())
    listDir = std::filesystem::temp_directory_path() / ("bench_startup_lists_" + std::to_string(getpid()));
  std::filesystem::create_directories(listDir);
  g_firstList = writeList(listDir + "/first-screen.list", g_files, g_pictures);
  g_menuList = writeList(listDir + "/main-menu.list", g_menuFiles, g_menuPictures);
  // The same work on both sides: the bare program reads what the game read.
  std::printf("bare side, first screen: %s\nbare side, main menu: %s\n", bareReport(g_firstList).c_str(),
              bareReport(g_menuList).c_str());
  if (onlyLists)
    return 0;
  const std::string loadBefore = loadAverage();
  benchmark::RunSpecifiedBenchmarks();
  const std::string loadAfter = loadAverage();
  for (const char *name : {"first screen", "main menu"}) {
    Rounds &r = g_rounds[name];
    if (r.ratio.empty())
      continue;
    std::printf("start-up to the %s, whole processes: game %.1f ms, bare %.1f ms (medians of %zu rounds taking "
                "turns); game / bare = %.2f median (min %.2f, max %.2f); goal 1.4\n",
                name, medianOf(r.game), medianOf(r.bare), r.ratio.size(), medianOf(r.ratio),
                *std::min_element(r.ratio.begin(), r.ratio.end()), *std::max_element(r.ratio.begin(), r.ratio.end()));
  }
  std::printf("load average (1, 5, 15 min) before: %s; after: %s\n", loadBefore.c_str(), loadAfter.c_str());
  std::filesystem::remove_all(listDir);
  benchmark::Shutdown();
  return 0;
}
