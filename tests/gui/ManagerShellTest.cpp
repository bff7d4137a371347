// The application shell and the Manager's life: command-line switches, the
// update tick and draw orders, event routing, the boot bar, the display
// retry and a whole headless run with its shut-down log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>

#include "tests/engine/EngineTestWindow.h"
#include "tests/engine/GraphicTestSupport.h"
#include "gui/shell/AppShell.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/console/ConsolePrompt.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/time/EggTimer.h"
#include "gui/manager/FrameRateCounter.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/GuiEvent.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "engine/src/generic/KEvent.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/window/Tooltip.h"
#include "gui/window/Transition.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/window/Window.h"
#include "gui/window/WindowHost.h"

namespace {

void note(const std::string &what) { fakehost::record(what); }

uint32_t g_now = 0;
uint32_t recordingClock() {
  note("FrameTimer::tick");
  return g_now += 16;
}

// A top-level window that notes its update, draw, events and transitions.
class NotingWindow : public HGUI::Window {
public:
  explicit NotingWindow(const std::string &name) {
    setName(name);
    setSize(50, 50);
  }
  void update() override {
    note(getName() + ".update");
    if (advancesGame)
      Manager::getInstance()->markGameAdvanced();
    HGUI::Window::update();
  }
  void draw() override {
    note(getName() + ".draw");
    if (paintsRed)
      Shapes::getInstance()->fillRect(nullptr, 0, 0, 50, 50, 1, 0, 0, 1);
    HGUI::Window::draw();
  }
  void handleEvent(GuiEvent *e) override {
    note(getName() + ".event " + std::to_string(e->kind));
    HGUI::Window::handleEvent(e);
  }
  void setTransition(HGUI::Transition *t) override {
    note(getName() + ".setTransition");
    HGUI::Window::setTransition(t);
  }
  bool advancesGame = false;
  bool paintsRed = false;
};

class NotingTimer : public HGUI::EggTimer {
public:
  void expired() override { note("EggTimer::expired"); }
};

// Position of the first entry equal to call, or -1.
int indexOf(const std::vector<std::string> &calls, const std::string &call) {
  auto it = std::find(calls.begin(), calls.end(), call);
  return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

void resetHost() {
  fakehost::reset();
  fakehost::displayModes().unsupported.clear();
  AppShell::resetSwitches();
  Manager::resetBootProgress();
  Manager::setSafeAreaInsets(0, 0, 0, 0);
  fakehost::savedProgress() = fakehost::SavedProgress();
  fakehost::clearCalls();
  fakehost::setRecording(true);
}

// SDL up on the dummy driver, a private user folder, and a Manager that
// opened its engine window at 320 x 240.
class ManagerShellTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 320, kHeight = 240;

  void SetUp() override {
    resetHost();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    fakehost::settings().setDisplay(kWidth, kHeight, 32, true, false);
    FrameTimer::destroy();
    FrameTimer::setClock(&recordingClock);
  }
  void TearDown() override {
    Manager::destroyInstance();
    fakehost::script().close();
    FrameTimer::setClock(nullptr);
    KMain::shutDownSdl();
    fakehost::setRecording(false);
    resetHost();
  }
  Manager *open() {
    Manager::createEngineWindow();
    Manager *m = Manager::getInstance();
    fakehost::clearCalls();
    return m;
  }

  UserFolderSandbox sandbox;
};

} // namespace

TEST(AppShellSwitchesTest, RenderDriverMipmapsAndVerbose) {
  struct Case {
    const char *arguments;
    bool direct3D, openGL, mipmaps, verbose;
  } cases[] = {
      {"", true, false, true, false},
      {"-opengl ", false, true, true, false},
      {"-opengl -direct3d ", true, false, true, false},
      // "-direct3d" is tested after "-opengl" whatever the order.
      {"-direct3d -opengl ", true, false, true, false},
      {"-metal ", true, false, true, false},
      {"-nomipmaps -verbose ", true, false, false, true},
      // A plain substring search: a longer word still counts.
      {"x-openglish ", false, true, true, false},
  };
  for (const Case &c : cases) {
    AppShell::Switches s = AppShell::parseSwitches(c.arguments);
    EXPECT_EQ(s.useDirect3D(), c.direct3D) << c.arguments;
    EXPECT_EQ(s.openGL, c.openGL) << c.arguments;
    EXPECT_EQ(s.mipmaps, c.mipmaps) << c.arguments;
    EXPECT_EQ(s.verbose, c.verbose) << c.arguments;
  }
}

TEST(ManagerGuiEventTest, TranslatesEngineEvents) {
  struct Case {
    int type, wheel, kind;
  } cases[] = {{0, 0, 0},      {K_EVENT_MOUSEMOVE, 0, 1}, {K_EVENT_MOUSEUP, 0, 2}, {K_EVENT_MOUSEDOWN, 0, 3},
               {K_EVENT_CHAR, 0, 4}, {K_EVENT_KEYDOWN, 0, 5}, {K_EVENT_KEYUP, 0, 6},   {8, 0, 7},
               {K_EVENT_WHEEL, 2, 8}, {K_EVENT_WHEEL, -1, 9}, {K_EVENT_WHEEL, 0, 0}, {13, 0, 13},
               {101, 0, 16},   {103, 0, 17},             {106, 0, 20},            {42, 0, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(GuiEvent::kindOf(c.type, c.wheel), c.kind) << c.type << " " << c.wheel;

  KEvent del;
  del.type = K_EVENT_CHAR;
  del.character = 127;
  EXPECT_EQ(GuiEvent(del).character, 8);

  KEvent press;
  press.type = K_EVENT_MOUSEDOWN;
  press.button = 4;
  press.x = 7;
  EXPECT_EQ(GuiEvent(press).button, 0);
  press.button = 2;
  GuiEvent right(press);
  EXPECT_EQ(right.button, 2);
  EXPECT_EQ(right.x, 7);
  EXPECT_EQ(right.key, -1); // keys only for key events

  KEvent key;
  key.type = K_EVENT_KEYDOWN;
  key.key = K_VK_GRAVE;
  EXPECT_EQ(GuiEvent(key).key, HGUI::Input::kKeyGrave);
  HGUI::Input::destroy();
}

TEST(ManagerFrameRateCounterTest, RateAfterASecond) {
  FrameRateCounter counter;
  for (int i = 0; i < 49; ++i) {
    counter.countFrame();
    counter.update(0.02);
  }
  EXPECT_EQ(counter.getRate(), 0.0); // 0.98 s so far
  counter.countFrame();
  counter.update(0.02);
  EXPECT_NEAR(counter.getRate(), 50.0, 1e-6);
}

TEST_F(ManagerShellTest, InsetsAreKeptBeforeTheManagerExists) {
  Manager::setSafeAreaInsets(3, 0, 12, 0);
  EXPECT_EQ(Manager::getLeftInset(), 3);
  Manager *m = open();
  EXPECT_EQ(m->getLeftMargin(), 13);
  EXPECT_EQ(m->getRightMargin(), 22);
  EXPECT_EQ(m->getTopMargin(), 10);
  EXPECT_EQ(m->getScaledRightInset(), 12);
  EXPECT_TRUE(m->isAppActive());
  EXPECT_TRUE(m->hasInputFocus());
}

TEST_F(ManagerShellTest, OpensTheWindowWithTheSettingsAndFirstRunHighDetail) {
  Manager *m = open();
  ASSERT_NE(m->getEngineWindow(), nullptr);
  EXPECT_NE(m->getEngineWindow()->getRenderer(), nullptr);
  EXPECT_EQ(m->getScreenWidth(), kWidth);
  EXPECT_EQ(m->getRootWindow()->getWidth(), kWidth);
  EXPECT_TRUE(m->getEngineWindow()->isFixedStep());
  EXPECT_EQ(m->getEngineWindow()->getFixedStepMs(), 16);
  EXPECT_EQ(m->getEngineWindow()->getMaxUpdatesPerRender(), 1);
  EXPECT_TRUE(fakehost::settings().highDetail);
  std::string log = sandbox.debugLog();
  EXPECT_NE(log.find("CreateGameWindow 320 240 depth: -1 windowed: true vsync: false\nCreateGameWindow\n"),
            std::string::npos)
      << log;
}

TEST_F(ManagerShellTest, WindowsMadeBeforeAndByTheManagerGetTheSettingsWorldFrame) {
  // Before any Manager, and for the windows its own constructor builds
  // (the frame-rate labels, the console's buttons), the frame is the settings'
  // screen, not a fixed 800 x 600.
  HGUI::Window early;
  EXPECT_EQ(early.getWorldLeft(), -kWidth / 2);
  EXPECT_EQ(early.getWorldRight(), kWidth / 2);
  EXPECT_EQ(early.getWorldTop(), -kHeight / 2);
  Manager *m = open();
  HGUI::Window *label = m->getDrawRateLabel();
  EXPECT_EQ(label->getWorldLeft(), -kWidth / 2);
  EXPECT_EQ(label->getWorldBottom(), kHeight / 2);
  // The window tree knows its host from the start and forgets it at the end.
  EXPECT_EQ(HGUI::WindowHost::current(), m);
  Manager::destroyInstance();
  EXPECT_EQ(HGUI::WindowHost::current(), nullptr);
}

TEST_F(ManagerShellTest, UnsupportedModeIsReplacedAndAFailedWindowRetriedWithSdlUp) {
  // The dummy driver refuses windows this large: the first attempt fails,
  // the retry on a fresh window with a chosen mode succeeds.
  fakehost::settings().setDisplay(20000, 20000, 32, true, false);
  Manager *m = open();
  EXPECT_EQ(fakehost::settings().width, m->getScreenWidth());
  EXPECT_LT(m->getScreenWidth(), 20000);
  ASSERT_NE(m->getEngineWindow(), nullptr);
  EXPECT_NE(m->getEngineWindow()->getRenderer(), nullptr);
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), m->getEngineWindow());
  // Deleting the failed window left SDL and its controller support up.
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  EXPECT_EQ(fakehost::settings().writes, 1);
  std::string log = sandbox.debugLog();
  size_t pre = log.find("Pre recreateKwindow\nAssign static new static class window to member\n"
                        "Post recreateKwindow\nSecond createGameWindow success: true\n");
  EXPECT_NE(pre, std::string::npos) << log;

  // A mode the display list lacks is replaced before the first attempt.
  Manager::destroyInstance();
  fakehost::settings().setDisplay(640, 480, 32, true, false);
  fakehost::displayModes().markUnsupported(640, 480);
  m = open();
  EXPECT_NE(m->getScreenWidth(), 640);
  EXPECT_EQ(fakehost::settings().writes, 2);
}

TEST_F(ManagerShellTest, UpdateTickRunsTheServicesInOrder) {
  Manager *m = open();
  NotingWindow *w = new NotingWindow("top");
  m->addWindow(w);
  HGUI::Transition *t = new HGUI::Transition();
  t->setType(1);
  m->queueTransition(t, w);
  NotingTimer timer;
  timer.setDuration(0.001);
  timer.start();
  m->getTooltip()->show(5, 5, "tip");
  m->requestClearColour(1, 0, 0);
  w->advancesGame = true;
  // An open console with a pending reload shows when its update runs.
  m->setConsoleVisible(true);
  m->getConsolePrompt()->runLua("reload()");
  fakehost::clearCalls();

  m->update();
  const std::vector<std::string> expected = {
      "SplashAds::update", "FrameTimer::tick",          "WinHttpHelperManager::update",
      "EggTimer::expired", "top.setTransition",         "top.update",
      "TotalEntitiesEaten::load(,)", "IntroLoop::update", "MusicSystem::update",
      "IOSGameController::clear"};
  const std::vector<std::string> &calls = fakehost::calls();
  int last = -1;
  for (const std::string &call : expected) {
    int at = indexOf(calls, call);
    EXPECT_GT(at, last) << call << " out of order";
    last = std::max(last, at);
  }
  EXPECT_FALSE(m->getTooltip()->isVisible());
  EXPECT_FALSE(m->isClearRequested());
  EXPECT_TRUE(m->didGameAdvanceLastTick());
  EXPECT_TRUE(m->hasTicked());
  EXPECT_EQ(m->getDeferredCount(), 0u);
  w->advancesGame = false;
  m->update();
  EXPECT_FALSE(m->didGameAdvanceLastTick());
  delete w;
}

TEST_F(ManagerShellTest, DrawRunsTreeThenOverlaysAndClearsOnRequest) {
  Manager *m = open();
  NotingWindow *w = new NotingWindow("top");
  m->addWindow(w);
  KWindowSDL *window = m->getEngineWindow();
  window->setClearColor(0, 0, 1, 1);
  window->setWorldView(0, 0, 0, 1, true);
  m->requestClearColour(0, 1, 0);
  fakehost::clearCalls();
  m->draw();
  const std::vector<std::string> &calls = fakehost::calls();
  ASSERT_GE(indexOf(calls, "top.draw"), 0);
  graphictest::Screen screen(window->getRenderer(), kWidth, kHeight, "manager_clear.png");
  EXPECT_EQ(screen.at(kWidth - 1, kHeight - 1).g, 255);
  EXPECT_EQ(screen.at(kWidth - 1, kHeight - 1).b, 0);

  // The open console's band lies over the tree's drawing.
  w->paintsRed = true;
  m->setConsoleVisible(true);
  m->draw();
  graphictest::Screen console(window->getRenderer(), kWidth, kHeight, "manager_console_last.png");
  EXPECT_NEAR(console.at(20, 45).r, 77, 3); // red under the 0.7 dark-blue band
  EXPECT_NEAR(console.at(20, 45).b, 18, 3);
  delete w;
}

TEST_F(ManagerShellTest, EventsReachFocusedWindowsOrTheOpenConsoleThenTheGame) {
  Manager *m = open();
  NotingWindow *w = new NotingWindow("top");
  m->addWindow(w);
  w->setFocused(true);
  m->update(); // focus counts from the last tick
  fakehost::clearCalls();

  pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
  m->getEngineWindow()->processEvents();
  std::vector<std::string> calls = fakehost::calls();
  // Key down, then the character it typed.
  std::vector<std::string> want = {"top.event 5", "gameOnEvent", "top.event 4", "gameOnEvent"};
  EXPECT_EQ(calls, want);

  m->setConsoleVisible(true);
  EXPECT_TRUE(m->isConsoleOpen());
  fakehost::clearCalls();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
  pushKey(SDL_KEYUP, SDL_SCANCODE_Q);
  m->getEngineWindow()->processEvents();
  want = {"gameOnEvent", "gameOnEvent", "gameOnEvent"};
  EXPECT_EQ(fakehost::calls(), want);
  EXPECT_EQ(m->getConsolePrompt()->getPromptLine(), ">q");
  m->setConsoleVisible(false);

  // Mouse buttons go to the input state: the left one through its queue.
  GuiEvent press;
  press.kind = GuiEvent::MouseDown;
  press.button = 1;
  Manager::handleEngineEvent(&press);
  press.button = 2;
  Manager::handleEngineEvent(&press);
  EXPECT_EQ(HGUI::Input::getInstance()->getQueuedLeftButtonChanges(), 1);
  EXPECT_TRUE(HGUI::Input::getInstance()->isRightButtonDown());

  // After quit nothing is routed and the loop is told to end.
  m->quit();
  EXPECT_TRUE(m->getEngineWindow()->isQuitRequested());
  fakehost::clearCalls();
  Manager::handleEngineEvent(&press);
  EXPECT_TRUE(fakehost::calls().empty());
  delete w;
}

TEST_F(ManagerShellTest, TabAndOneToggleTheFrameRateReadouts) {
  Manager *m = open();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_1);
  m->getEngineWindow()->processEvents();
  EXPECT_FALSE(m->areFrameRateLabelsVisible()); // without Tab
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_1);
  m->getEngineWindow()->processEvents();
  EXPECT_TRUE(m->areFrameRateLabelsVisible());
  m->update();
  EXPECT_TRUE(m->getDrawRateLabel()->isVisible());
  EXPECT_EQ(m->getUpdateRateLabel()->getText().rfind("Update: ", 0), 0u);
  EXPECT_EQ(m->getDrawRateLabel()->getText().rfind("Draw: ", 0), 0u);
  EXPECT_FALSE(m->getDebugBox()->isVisible());
  m->getDebugBox()->setText("note");
  m->update();
  EXPECT_TRUE(m->getDebugBox()->isVisible());
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_1);
  m->getEngineWindow()->processEvents();
  EXPECT_FALSE(m->areFrameRateLabelsVisible());
}

TEST_F(ManagerShellTest, BootBarFillsInSeventeenStepsAndStopsWhenWindowsAreFound) {
  constexpr int kW = 801, kH = 200;
  fakehost::settings().setDisplay(kW, kH, 32, true, false);
  Manager *m = open();
  SDL_Renderer *renderer = m->getEngineWindow()->getRenderer();
  // x0 = 801 / 2 - 375 = 25; the bar starts one pixel in. Loading the
  // image maps for the pointer took steps already.
  int base = Manager::getBootStepCount();
  ASSERT_LT(base, 16);
  Manager::stepBootProgress();
  {
    graphictest::Screen screen(renderer, kW, kH, "bootbar_1.png");
    EXPECT_EQ(screen.at(25, kH - 30).r, 0x87); // track
    EXPECT_EQ(screen.at(26, kH - 30).r, 0xe4); // bar
    int n = static_cast<int>(std::floor((base + 1) * 748 / 17.0 + 0.5));
    EXPECT_EQ(screen.at(26 + n - 1, kH - 30).r, 0xe4);
    EXPECT_EQ(screen.at(26 + n, kH - 30).r, 0x87);
    EXPECT_EQ(screen.at(10, 10).r, 0); // black around
  }
  for (int i = 0; i < 19; ++i)
    Manager::stepBootProgress();
  {
    graphictest::Screen screen(renderer, kW, kH, "bootbar_full.png");
    EXPECT_EQ(screen.at(26 + 747, kH - 30).r, 0xe4);
    EXPECT_EQ(screen.at(26 + 748, kH - 30).r, 0x87);
  }
  EXPECT_EQ(Manager::getBootStepCount(), base + 20);
  m->findMainWindows();
  Manager::stepBootProgress();
  EXPECT_EQ(Manager::getBootStepCount(), base + 20);
  EXPECT_GE(indexOf(fakehost::calls(), "LoadingText::destroyInstance"), 0);
}

// The boot text is made ready before the window opens, so that what its
// first frame needs is under way by then.
TEST_F(ManagerShellTest, BootTextIsPreparedOnceBeforeItsFirstFrame) {
  Manager::createEngineWindow();
  Manager::getInstance();
  const std::vector<std::string> &calls = fakehost::calls();
  const int prepared = indexOf(calls, "LoadingText::prepare");
  ASSERT_GE(prepared, 0);
  EXPECT_LT(prepared, indexOf(calls, "LoadingText::draw"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadingText::prepare"), 1);
}

// A boot frame that builds on the last one shows what a whole frame shows;
// after anything else was presented the next frame is whole again.
TEST_F(ManagerShellTest, BootFramesBuiltOnTheLastShowTheWholeFrame) {
  constexpr int kW = 801, kH = 200;
  fakehost::settings().setDisplay(kW, kH, 32, true, false);
  Manager *m = open();
  KWindowSDL *window = m->getEngineWindow();
  SDL_Renderer *renderer = window->getRenderer();
  auto capture = [&] {
    std::vector<uint32_t> pixels(size_t(kW * kH));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4), 0);
    return pixels;
  };
  auto presentRed = [&] {
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_RenderClear(renderer);
    window->flipBackBuffer(false);
  };
  for (int steps : {1, 5, 17, 19}) {
    Manager::resetBootProgress();
    presentRed();
    for (int i = 0; i < steps; ++i)
      Manager::stepBootProgress();
    const std::vector<uint32_t> built = capture();
    Manager::resetBootProgress();
    for (int i = 0; i < steps - 1; ++i)
      Manager::stepBootProgress();
    presentRed();
    Manager::stepBootProgress();
    const std::vector<uint32_t> whole = capture();
    EXPECT_TRUE(built == whole) << steps << " steps";
    graphictest::Screen screen(renderer, kW, kH, "bootbar_whole_" + std::to_string(steps) + ".png");
    EXPECT_EQ(screen.at(10, 10).r, 0) << steps; // no red left
    EXPECT_EQ(screen.at(25, kH - 30).r, 0x87) << steps;
    EXPECT_EQ(screen.at(26, kH - 30).r, 0xe4) << steps;
  }
}

// A step that leaves the bar as the screen shows it presents nothing; once
// something else was presented, the next step shows the bar again.
TEST_F(ManagerShellTest, BootStepsPresentOnlyWhatChanges) {
  fakehost::settings().setDisplay(801, 200, 32, true, false);
  Manager *m = open();
  KWindowSDL *window = m->getEngineWindow();
  for (int i = 0; i < 17; ++i)
    Manager::stepBootProgress(); // full by now
  unsigned long presents = window->getPresentCount();
  for (int i = 0; i < 5; ++i)
    Manager::stepBootProgress();
  EXPECT_EQ(window->getPresentCount(), presents);
  window->flipBackBuffer(false);
  presents = window->getPresentCount();
  Manager::stepBootProgress();
  EXPECT_EQ(window->getPresentCount(), presents + 1);
}

TEST_F(ManagerShellTest, FindsMainWindowsAndTopLevelWindowsByName) {
  Manager *m = open();
  HGUI::Window game, options, grandchild;
  game.setName("gamewindow");
  options.setName("optionswindow");
  grandchild.setName("logoscreens");
  m->addWindow(&game);
  m->addWindow(&options);
  game.addChild(&grandchild);
  m->findMainWindows();
  EXPECT_EQ(m->getGameWindow(), &game);
  EXPECT_EQ(m->getOptionsWindow(), &options);
  EXPECT_EQ(m->getLogoScreens(), nullptr); // only a grandchild has the name
  EXPECT_EQ(m->findWindow("optionswindow"), &options);
  EXPECT_EQ(m->findWindow("logoscreens"), nullptr);
  Manager::destroyInstance();
}

TEST_F(ManagerShellTest, ShutDownReleasesPicturesBeforeTheWindow) {
  open();
  testsupport::TempDir dir;
  graphictest::Picture picture(8, 8, 4);
  picture.fill(0, 0, 8, 8, {255, 0, 0, 255});
  ASSERT_TRUE(picture.writePng(dir.file("red.png")));
  ASSERT_TRUE(testsupport::writeFile(
      dir.file("imagemaps.xml"),
      "<imagemaps><imagemap name=\"red\" alwaysneeded=\"true\"><cell name=\"redcell\" x1=\"0\" y1=\"0\" "
      "x2=\"8\" y2=\"8\"/></imagemap></imagemaps>"));
  // The pointer set looked its cells up in the game's (empty) registry; it
  // only draws them, which nothing does here.
  ImageMaps::destroy();
  ImageMaps *maps = ImageMaps::createInstance(dir.path() + "/");
  ASSERT_NE(maps->getImageMap("red"), nullptr);
  ImageMap *red = maps->getImageMap("red");
  ASSERT_TRUE(red->isLoaded());
  ImageMaps::releaseAllTextures();
  EXPECT_FALSE(red->isLoaded());
  red->load();
  // The whole shut-down: no picture outlives the renderer, none is freed twice.
  Manager::destroyInstance();
  EXPECT_EQ(KGraphicSDL::liveCount(), 0);
}

TEST_F(ManagerShellTest, ShutDownDeletesTheAnimationDefinitions) {
  open();
  testsupport::TempDir defs, empty;
  ASSERT_TRUE(testsupport::writeFile(
      defs.file("animationdefs.xml"),
      "<animationdefs><animationdef name=\"spin\"><frame/></animationdef></animationdefs>"));
  AnimationDefs::destroy();
  ASSERT_EQ(AnimationDefs::createInstance(defs.path() + "/")->size(), 1u);
  Manager::destroyInstance();
  // Gone: a new registry reads the (empty) folder it is given.
  EXPECT_EQ(AnimationDefs::createInstance(empty.path() + "/")->size(), 0u);
  AnimationDefs::destroy();
}
