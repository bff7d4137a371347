/*
 * Drives the main loop without real time or real events. ScriptedWindow counts passes in its event
 * pump and asks for quit on a chosen one, and the clock is a function that returns prepared
 * readings. Shell callbacks note each update and draw, so a whole run becomes one string or list
 * to compare. The last two tests go through KMain::run and check start-up, shutdown, exit code and
 * the state of SDL.
 */
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A window without SDL objects whose event pump asks for quit on a chosen
// pass; every pass is recorded as "u" (update), "d" (draw) or ".".
class ScriptedWindow : public KWindowSDL {
public:
  // Counted from 0, like pass: 2 means the third pass.
  int quitOnPass = 0;
  // Starts before the first pass; the first event pump raises it to 0.
  int pass = -1;
  int flips = 0;
  void processEvents() override {
    ++pass;
    if (pass == quitOnPass)
      setQuitRequested(true);
  }
  void flipBackBuffer(bool) override { ++flips; }
};

struct Recorder {
  ScriptedWindow *window = nullptr;
  std::vector<std::string> passes;
  // The callbacks capture this recorder, so it must stay in place and outlive the shell, and
  // window must be set before they run.
  KShell shell() {
    KShell s;
    s.runUpdateTick = [this] { slot() += "u"; };
    s.runDrawFrame = [this] { slot() += "d"; };
    return s;
  }
  // Fills up to the current pass with empty strings, so passes that did nothing keep their place.
  // It needs a pass number of at least 0, so the event pump has to run before any update or draw.
  std::string &slot() {
    while (static_cast<int>(passes.size()) <= window->pass)
      passes.push_back("");
    return passes[window->pass];
  }
  std::string joined() const {
    std::string out;
    for (const auto &p : passes)
      out += (out.empty() ? "" : " ") + (p.empty() ? std::string(".") : p);
    return out;
  }
};

struct LoopCase {
  const char *name;
  bool fixed;
  int step;
  int maxUpdates;
  std::vector<uint32_t> clock; // reading per pass; the last one repeats
  int passes;
  const char *expected;
};

std::string repeat(const std::string &item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += (i ? " " : "") + item;
  return out;
}

} // namespace

TEST(FrameLoop, TimingTable) {
  const std::string backlog310 = repeat("ud", 20) + " .";
  // With a 16 ms step, 100 ms gives six ticks (96 ms), one per pass after the first, and 310 ms
  // gives 19, which with the first pass makes 20 "ud". The 500 ms stall yields just two more ticks
  // instead of 31. With two updates per frame, each pass still runs one update and every second
  // one draws. In the wrap case, 8 minus 0xFFFFFFF8 is 16 in unsigned arithmetic.
  const LoopCase cases[] = {
      {"first pass updates and draws", true, 16, 1, {1000}, 1, "ud"},
      {"15 ms runs nothing", true, 16, 1, {1000, 1015}, 2, "ud ."},
      {"16 ms runs one tick", true, 16, 1, {1000, 1016}, 2, "ud ud"},
      {"100 ms backlog: six ticks, 4 ms left", true, 16, 1, {1000, 1100}, 8, "ud ud ud ud ud ud ud ."},
      {"500 ms stall is cut to 17", true, 16, 1, {1000, 1500}, 4, "ud ud ud ."},
      {"310 ms is worked off tick by tick", true, 16, 1, {1000, 1310}, 21, backlog310.c_str()},
      {"two updates per drawn frame", true, 16, 2, {1000, 1100}, 8, "ud u ud u ud u ud ."},
      {"tick counter wrap", true, 16, 1, {0xFFFFFFF8u, 8}, 2, "ud ud"},
      {"free loop updates and draws every pass", false, 16, 1, {1000}, 3, "ud ud ud"},
  };
  for (const LoopCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWindow window;
    window.setFixedStep(c.fixed, c.step, c.maxUpdates);
    window.quitOnPass = c.passes - 1;
    Recorder recorder;
    recorder.window = &window;
    KShell shell = recorder.shell();
    std::vector<uint32_t> readings = c.clock;
    KClock clock = [&] {
      // Time depends on the pass alone, so several readings within a pass agree. An index past the
      // end, also the huge one made from pass -1, gives the last reading.
      size_t i = static_cast<size_t>(window.pass);
      return readings[i < readings.size() ? i : readings.size() - 1];
    };
    KMain::runFrameLoop(&window, shell, clock);
    // Quit asked in the last pass's event pump: that pass still ran in full.
    EXPECT_EQ(window.pass, c.passes - 1);
    // Idle passes at the end never call slot(), so "ud ." has recorded one entry so far and needs
    // a second.
    while (static_cast<int>(recorder.passes.size()) < c.passes)
      recorder.passes.push_back("");
    EXPECT_EQ(recorder.joined(), c.expected);
    int draws = 0;
    for (const auto &p : recorder.passes)
      draws += p.find('d') != std::string::npos;
    // A flip belongs to a drawn frame: passes without a draw must not flip.
    EXPECT_EQ(window.flips, draws);
  }
}

TEST(FrameLoop, ArgumentsAreJoinedWithBlanksAndCutAt999) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::string x998(998, 'x');
  const std::string x990(990, 'x');
  // Each argument is followed by a blank and the program name is left out. 990 letters and a blank
  // make 991, so 8 of the next 10 letters fit before the limit of 999.
  const Case cases[] = {
      {"no arguments", {}, ""},
      {"two letters", {"a", "b"}, "a b "},
      {"one huge argument", {std::string(1200, 'y')}, std::string(999, 'y')},
      {"blank fills the last place, the rest is dropped", {x998, "yz", "w"}, x998 + " "},
      {"argument cut at the limit, later ones dropped", {x990, "abcdefghij", "k"}, x990 + " abcdefgh"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char *> argv;
    std::string program = "greygoo";
    argv.push_back(program.data());
    // Copied because argv needs writable characters; the pointers stay valid as the vector is not
    // changed afterwards.
    std::vector<std::string> args = c.args;
    for (auto &a : args)
      argv.push_back(a.data());
    char text[KMain::kArgumentBufferSize];
    // Filled with letters so that a missing terminator shows, above all for the empty result.
    std::memset(text, 'Z', sizeof text);
    KMain::joinArguments(static_cast<int>(argv.size()), argv.data(), text);
    EXPECT_EQ(std::string(text), c.expected);
    EXPECT_LE(std::strlen(text), 999u);
  }
}

TEST(FrameLoop, RunCallsTheShellInOrderAndQuitsSdlLast) {
  std::vector<std::string> calls;
  ScriptedWindow *window = nullptr;
  KShell shell;
  shell.startUp = [&](const char *args) -> KWindow * {
    calls.push_back(std::string("startUp:") + args);
    window = new ScriptedWindow();
    window->setFixedStep(true, 16, 1);
    window->quitOnPass = 2; // a quit event arrives in the third pass
    return window;
  };
  shell.runUpdateTick = [&] { calls.push_back("update"); };
  shell.runDrawFrame = [&] { calls.push_back("draw"); };
  shell.shutDown = [&] {
    // SDL is still up while the shell shuts down.
    calls.push_back(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) ? "shutDown" : "shutDown-without-sdl");
    // The shell made the window and deletes it, so the loop must be done with it by now.
    delete window;
  };
  uint32_t now = 5000;
  // Each reading is 16 ms after the last, one full step, so a tick is due in each of the three
  // passes.
  KClock clock = [&] { return now += 16; };
  std::string a = "a", b = "b", program = "greygoo";
  char *argv[] = {program.data(), a.data(), b.data()};

  EXPECT_EQ(KMain::run(3, argv, shell, clock), 0);
  const std::vector<std::string> expected = {"startUp:a b ", "update", "draw", "update", "draw",
                                             "update",       "draw",   "shutDown"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(FrameLoop, RunWithoutAWindowFailsButStillShutsDown) {
  int shutDowns = 0, updates = 0;
  KShell shell;
  shell.startUp = [](const char *) -> KWindow * { return nullptr; };
  shell.runUpdateTick = [&] { ++updates; };
  shell.runDrawFrame = [] {};
  shell.shutDown = [&] { ++shutDowns; };
  std::string program = "greygoo";
  char *argv[] = {program.data()};
  // A null window gives exit code 1 and skips the loop, yet shutDown still runs once to undo what
  // startUp began.
  EXPECT_EQ(KMain::run(1, argv, shell), 1);
  EXPECT_EQ(shutDowns, 1);
  EXPECT_EQ(updates, 0);
}
