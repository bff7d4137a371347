/*
 * Plays the real game from a list of steps, with SDL events as the player's input. run() starts
 * KMain with a shell whose update tick first calls beforeTick and whose draw is followed by
 * afterDraw. beforeTick works through the steps in order, and afterDraw saves a requested
 * screenshot. The first failure is kept as text in failed, and an SDL_QUIT event then ends the
 * game, as it does once the steps are done. Add the steps before run(), and use one GameRun per
 * run, since run() does not set its progress back.
 */
#include "tests/frontend/support/GameRun.h"

#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/widgets/MenuButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"
#include "services/lifetime/SingletonGate.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/frontend/support/SteadyStart.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

namespace {

KWindowSDL *engineWindow() { return KWindowSDL::getGraphicsWindow(); }

// A game shut down by one test closes the gate on the settings for the
// rest of the process; each test starts with it open, as a new process
// would, so the tests of one program can also run in one process.
class OpenGateEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override { SingletonGate::open(); }
};
// A static initialiser, so the listener is in place before the first test starts. gtest owns it
// once appended, which is why nothing deletes it here.
const bool g_gateListener = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new OpenGateEachTest);
  return true;
}();

void pushButton(bool down) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The click lands where SDL last knew the mouse to be, so the mouse has to be moved before the
  // button is pushed.
  SDL_GetMouseState(&e.button.x, &e.button.y);
  SDL_PushEvent(&e);
}

void pushKey(SDL_Scancode code, bool down) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

bool contains(const std::string &text, const char *part) { return text.find(part) != std::string::npos; }

// Log texts that name content the game looked for and did not find.
const char *const kMissingContent[] = {
    "not found in string table.",           // a string key
    "whose cell its image map lacks",       // an animation's cell
    "Particles: no cell",                   // a particle picture
    "Ignoring a cell of image map",         // a cell outside its picture
    "*** ERROR ***",                        // a picture that does not decode
    "to stand in for missing sounds",       // a sound file
    "No sound effects:",                    // the sound table
    "MusicSystem: no track",                // a music track
    "intro loop failed to load",            // the intro loop
};

} // namespace

GameRun::GameRun(std::string args) : arguments(std::move(args)) {}

GameRun::~GameRun() = default;

// beforeTick tells the two kinds of step apart by whether action is set, so the action must be
// callable. It runs once, and the next step follows in the same tick.
GameRun &GameRun::act(const std::string &what, Action action) {
  Step s;
  s.what = what;
  s.action = std::move(action);
  steps.push_back(std::move(s));
  return *this;
}

// The check is called once a tick until it holds, so it may also do work such as clicking.
// maxTicks counts from its first call, not from the start of the run.
GameRun &GameRun::waitFor(const std::string &what, Check done, int maxTicks) {
  Step s;
  s.what = what;
  s.done = std::move(done);
  s.maxTicks = maxTicks;
  steps.push_back(std::move(s));
  return *this;
}

GameRun &GameRun::waitTicks(int ticks) {
  auto left = std::make_shared<int>(ticks);
  // With 3 ticks the counter reads 3, 2, 1 and then 0, so the fourth check passes, 3 ticks after
  // the first. The limit of ticks + 2 lies beyond that, so this wait does not time out.
  return waitFor("wait " + std::to_string(ticks) + " ticks", [left] { return (*left)-- <= 0; }, ticks + 2);
}

GameRun &GameRun::waitShown(const std::string &name, int maxTicks) {
  return waitFor(name + " shown", [name] { return isShown(name); }, maxTicks);
}

GameRun &GameRun::waitHidden(const std::string &name, int maxTicks) {
  return waitFor(name + " hidden", [name] { return isHidden(name); }, maxTicks);
}

GameRun &GameRun::clickButton(const std::string &name, const std::string &key, int maxTicks) {
  // The string table exists only once the game has started.
  return clickCaption(name, key, maxTicks, true);
}

GameRun &GameRun::clickText(const std::string &name, const std::string &caption, int maxTicks) {
  return clickCaption(name, caption, maxTicks, false);
}

GameRun &GameRun::clickCaption(const std::string &name, const std::string &caption, int maxTicks, bool isKey) {
  // Looks the caption up when a step runs, not when it is added. The wait and the click each
  // search for the button, so no pointer is kept between steps, and both run in the same tick once
  // the wait passes.
  auto shown = [caption, isKey] { return isKey ? text(caption) : caption; };
  waitFor(name + " shows \"" + caption + "\"",
          [name, shown] { return isShown(name) && findButton(window(name), shown()); }, maxTicks);
  return act("click \"" + caption + "\" in " + name,
             [name, shown] { clickOn(findButton(window(name), shown())); });
}

GameRun &GameRun::click(const std::string &what, const std::string &name, Finder widget, int maxTicks) {
  waitFor(name + " shows " + what,
          [name, widget] {
            // The finder is not called until the window is shown, and it may return null to keep
            // the step waiting.
            HGUI::Window *w = isShown(name) ? widget() : nullptr;
            return w && w->isVisible();
          },
          maxTicks);
  return act("click " + what + " in " + name, [widget] { clickOn(widget()); });
}

GameRun &GameRun::screenshot(const std::string &name) {
  // Done once the frame after the asking tick was drawn and saved.
  auto asked = std::make_shared<bool>(false);
  return waitFor(
      "screenshot " + name,
      [this, name, asked] {
        // The first check asks, afterDraw saves the frame and clears pendingShot, and a later
        // check finds it empty. The lambda holds this, so the GameRun must not be moved or copied
        // away once the step is added.
        if (*asked)
          return pendingShot.empty();
        pendingShot = name;
        *asked = true;
        return false;
      },
      3);
}

GameRun &GameRun::expectQuit(int maxTicks) {
  Step s;
  s.what = "the game quits";
  // The check does not pass by itself; run() moves past this step when the game has ended. It must
  // therefore be the last step, as any after it would be reported as cut off.
  s.done = [] { return false; };
  s.maxTicks = maxTicks;
  s.quits = true;
  steps.push_back(std::move(s));
  return *this;
}

void GameRun::fail(const std::string &why) {
  // Keeps the first reason and adds the visible top-level windows, which show where the game was
  // stuck.
  if (failed.empty()) {
    failed = why + "; visible:";
    if (Manager *m = Manager::peekInstance())
      for (HGUI::Window *w : m->getRootWindow()->getChildren())
        if (w->isVisible())
          failed += " " + w->getName() + (w->getTransition() ? "(in transition)" : "");
  }
  if (!quitPushed) {
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    quitPushed = true;
  }
}

void GameRun::beforeTick() {
  // Runs as many steps as it can in one tick and stops at the first wait that does not hold. A
  // click is only queued, so a wait right after it is first tested before the game has handled the
  // click. After a failure no more steps run, but ticks still count.
  while (failed.empty() && next < steps.size()) {
    Step &s = steps[next];
    if (s.action) {
      s.action();
      ++next;
      continue;
    }
    if (s.started < 0)
      s.started = tickCount;
    if (s.done()) {
      ++next;
      continue;
    }
    // Tested after the check, so a wait begun on tick 10 with a limit of 3 is tried on ticks 10,
    // 11, 12 and 13 before it fails.
    if (tickCount - s.started >= s.maxTicks)
      fail("step \"" + s.what + "\" not done after " + std::to_string(s.maxTicks) + " ticks (tick " +
           std::to_string(tickCount) + ")");
    break;
  }
  // With the steps done, one quit event is enough; an empty list quits on the first tick.
  if (next == steps.size() && !quitPushed) {
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    quitPushed = true;
  }
  ++tickCount;
}

void GameRun::afterDraw() {
  if (pendingShot.empty())
    return;
  KWindowSDL *w = engineWindow();
  if (w && w->getRenderer()) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(w->getRenderer(), &width, &height);
    graphictest::Screen shot(w->getRenderer(), width, height, pendingShot);
  }
  // Cleared even when there was no renderer, so the waiting screenshot step can finish.
  pendingShot.clear();
}

int GameRun::run() {
  // Every run starts from the settings of its own user folder.
  steadystart::prepare();

  KShell game = AppShell::make();
  KShell shell = game;
  // Both lambdas hold their own copy of the unwrapped shell, so they reach the game's calls and
  // not themselves. Steps run before the update, so it sees the input they queued.
  shell.runUpdateTick = [this, game] {
    beforeTick();
    game.runUpdateTick();
  };
  shell.runDrawFrame = [this, game] {
    game.runDrawFrame();
    afterDraw();
  };
  uint32_t now = 0;
  // Time moves 16 further per call (16, 32, 48), whatever the real speed, so a slow machine does
  // not change the run.
  KClock clock = [&now] { return now += 16; };
  std::string program = "greygoo";
  std::vector<std::string> words{program};
  size_t at = 0;
  // Splits at spaces and skips empty words, so two spaces in a row do no harm. Quotes have no
  // meaning here, so an argument cannot contain a space.
  while (at < arguments.size()) {
    size_t end = arguments.find(' ', at);
    if (end == std::string::npos)
      end = arguments.size();
    if (end > at)
      words.push_back(arguments.substr(at, end - at));
    at = end + 1;
  }
  std::vector<char *> argv;
  // The pointers lead into the strings of words, which must not change from here on.
  for (std::string &word : words)
    argv.push_back(word.data());
  const int result = KMain::run(int(argv.size()), argv.data(), shell, clock);

  // Only a step that waits for it may see the game end by itself.
  if (failed.empty() && next < steps.size() && steps[next].quits)
    ++next;
  // Set directly and not through fail(), as there is no running game left to stop. A failure shows
  // in failed, not in the returned result.
  if (failed.empty() && next < steps.size())
    failed = "the game ended during step \"" + steps[next].what + "\"";
  steadystart::release();
  return result;
}

// --- input ---------------------------------------------------------------------------

void GameRun::moveMouse(int x, int y) {
  if (KWindowSDL *w = engineWindow())
    SDL_WarpMouseInWindow(w->getSDLWindow(), x, y);
}

void GameRun::clickAt(int x, int y) {
  moveMouse(x, y);
  pushButton(true);
  pushButton(false);
}

// A null target is ignored, so a missing widget shows up as a later wait running out. Otherwise
// the click goes to the middle: left 100 and right 300 give x 200.
void GameRun::clickOn(HGUI::Window *target) {
  if (!target)
    return;
  clickAt((target->getScreenLeft() + target->getScreenRight()) / 2,
          (target->getScreenTop() + target->getScreenBottom()) / 2);
}

void GameRun::pressKey(SDL_Scancode code) { pushKey(code, true); }
void GameRun::releaseKey(SDL_Scancode code) { pushKey(code, false); }

void GameRun::key(SDL_Scancode code) {
  pressKey(code);
  releaseKey(code);
}

// Handles ASCII letters, digits and spaces and skips other characters. For "B" the order is shift
// down, key down, the text "B", key up, shift up.
void GameRun::type(const std::string &text) {
  for (char c : text) {
    SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'z')
      code = SDL_Scancode(SDL_SCANCODE_A + (lower - 'a'));
    else if (c >= '1' && c <= '9')
      code = SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    else if (c == '0')
      code = SDL_SCANCODE_0;
    else if (c == ' ')
      code = SDL_SCANCODE_SPACE;
    if (code == SDL_SCANCODE_UNKNOWN)
      continue;
    const bool shifted = std::isupper(static_cast<unsigned char>(c));
    if (shifted)
      pressKey(SDL_SCANCODE_LSHIFT);
    pressKey(code);
    // With text input on, the character comes as text, as from a keyboard.
    if (SDL_IsTextInputActive()) {
      SDL_Event e;
      SDL_zero(e);
      e.type = SDL_TEXTINPUT;
      e.text.text[0] = c;
      SDL_PushEvent(&e);
    }
    releaseKey(code);
    if (shifted)
      releaseKey(SDL_SCANCODE_LSHIFT);
  }
}

// --- windows -------------------------------------------------------------------------

HGUI::Window *GameRun::window(const std::string &name) {
  Manager *m = Manager::peekInstance();
  return m ? m->findWindow(name) : nullptr;
}

bool GameRun::isShown(const std::string &name) {
  HGUI::Window *w = window(name);
  // A transition that has finished but is still attached counts as shown, whereas isHidden wants
  // none attached at all.
  return w && w->isVisible() && (!w->getTransition() || w->getTransition()->isFinished());
}

bool GameRun::isHidden(const std::string &name) {
  HGUI::Window *w = window(name);
  // A window that does not exist is not hidden either, so waitHidden runs out on a wrong name.
  return w && !w->isVisible() && !w->getTransition();
}

// Searches depth first and returns the first exact match. Hidden children are skipped with all
// they contain, and within itself is not compared.
HGUI::Window *GameRun::findButton(HGUI::Window *within, const std::string &caption) {
  if (!within || !within->isVisible())
    return nullptr;
  for (HGUI::Window *child : within->getChildren()) {
    if (!child->isVisible())
      continue;
    auto *textButton = dynamic_cast<HGUI::TextButton *>(child);
    if (textButton && textButton->getText() == caption)
      return child;
    auto *menuButton = dynamic_cast<HGUI::MenuButton *>(child);
    if (menuButton && menuButton->getText() == caption)
      return child;
    if (HGUI::Window *found = findButton(child, caption))
      return found;
  }
  return nullptr;
}

std::string GameRun::text(const std::string &key) { return StringTable::getInstance()->getString(key); }

std::vector<std::string> GameRun::missingContentLines(const std::string &debugLog,
                                                      const std::vector<std::string> &engineLog) {
  std::vector<std::string> lines;
  auto check = [&lines](const std::string &line) {
    for (const char *text : kMissingContent)
      if (contains(line, text)) {
        lines.push_back(line);
        // Stops at the first match, so a line that fits two of the texts is reported once.
        return;
      }
  };
  size_t at = 0;
  // A last line without a newline is checked too: "a\nb" gives "a", then "b", and then at is 4 and
  // the loop ends.
  while (at < debugLog.size()) {
    size_t end = debugLog.find('\n', at);
    if (end == std::string::npos)
      end = debugLog.size();
    check(debugLog.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string &line : engineLog)
    check(line);
  return lines;
}
