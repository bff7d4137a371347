#include "tests/engine/EngineTestWindow.h"
#include "gui/app/DebugFile.h"
#include "gui/input/Input.h"
#include "tests/support/gui/FakeGameHost.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KEvent.h"
#include "engine/sdl/KInput.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "tests/gui/UserFolderSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using HGUI::Input;

namespace {

class FakeHost : public HGUI::InputHost {
public:
  bool hasInputFocus() const override { return focus; }
  void hideDrawnCursor() override { ++hides; }
  void showDrawnCursor() override { ++shows; }
  bool focus = true;
  int hides = 0;
  int shows = 0;
};

// SDL up with one engine window (so the engine's input is ready), a private
// user folder for the debug log and fresh settings; the input state is
// created by each test and destroyed afterwards.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakehost::reset();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createGameWindow(64, 48, 32, true, "test"));
    window->processEvents();
  }
  void TearDown() override {
    Input::destroy();
    delete window;
    KMain::shutDownSdl();
    fakehost::reset();
  }


  UserFolderSandbox sandbox;
  KWindowSDL *window = nullptr;
};

TEST_F(InputTest, KeyTableMapsIndicesOntoEngineKeys) {
  Input *input = Input::getInstance();
  for (int i = 0; i < Input::kKeyCount; ++i) {
    int expected = i;
    if (i == 88)
      expected = -1;
    else if (i == 100)
      expected = K_VK_ERROR;
    else if (i == 101)
      expected = K_VK_GRAVE;
    EXPECT_EQ(input->getEngineKey(i), expected) << i;
  }
  for (int i : {-1, 102, 1000, INT_MIN, INT_MAX})
    EXPECT_EQ(input->getEngineKey(i), -1) << i;

  // The framework's named keys land on the engine's keys of the same meaning.
  EXPECT_EQ(input->getEngineKey(Input::kKeyLeftShift), K_VK_LSHIFT);
  EXPECT_EQ(input->getEngineKey(Input::kKeyRightShift), K_VK_RSHIFT);
  EXPECT_EQ(input->getEngineKey(Input::kKeyLeftControl), K_VK_LCONTROL);
  EXPECT_EQ(input->getEngineKey(Input::kKeyRightControl), K_VK_RCONTROL);
  EXPECT_EQ(input->getEngineKey(Input::kKeyTab), K_VK_TAB);
  for (int d = 0; d < 10; ++d)
    EXPECT_EQ(input->getEngineKey(Input::kKeyDigit0 + d), K_VK_0 + d) << d;

  struct Case {
    int engineKey, index;
  };
  const Case cases[] = {
      {K_VK_GRAVE, 101}, {K_VK_ERROR, 100}, {-1, 88},  {0, 0},          {K_VK_A, K_VK_A},
      {87, 87},          {89, 89},          {99, 99},  {K_VK_EQUALS, -1}, {106, -1},
      {108, -1},         {-2, -1},          {INT_MIN, -1}, {INT_MAX, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(input->keyIndexOf(c.engineKey), c.index) << c.engineKey;
}

TEST_F(InputTest, KeysAreReadThroughTheTable) {
  Input *input = Input::getInstance();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_7);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_F13); // no engine code: lands on 107
  window->processEvents();

  EXPECT_TRUE(input->isKeyDown(Input::kKeyGrave));
  EXPECT_TRUE(input->isKeyDown(Input::kKeyLeftShift));
  EXPECT_TRUE(input->isKeyDown(Input::kKeyDigit0 + 7));
  EXPECT_FALSE(input->isKeyDown(Input::kKeyRightShift));
  EXPECT_FALSE(input->isKeyDown(88));  // no key behind it
  EXPECT_FALSE(input->isKeyDown(100)); // the engine's "no key" is never down
  for (int i : {-1, 102, 1000, INT_MIN, INT_MAX})
    EXPECT_FALSE(input->isKeyDown(i)) << i;

  // Without the input focus nothing is down.
  FakeHost host;
  input->setHost(&host);
  host.focus = false;
  EXPECT_FALSE(input->isKeyDown(Input::kKeyGrave));
  EXPECT_FALSE(input->isKeyDown(Input::kKeyLeftShift));
  host.focus = true;
  EXPECT_TRUE(input->isKeyDown(Input::kKeyLeftShift));
  input->setHost(nullptr);

  pushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  window->processEvents();
  EXPECT_FALSE(input->isKeyDown(Input::kKeyLeftShift));
  EXPECT_TRUE(input->isKeyDown(Input::kKeyGrave));
}

// Left-button changes routed in between ticks, and the state each tick
// hands out.
TEST_F(InputTest, LeftButtonChangesAreHandedOutOnePerTick) {
  struct Case {
    const char *name;
    bool initiallyDown;
    // Changes arriving before each tick; one entry per tick.
    std::vector<std::vector<bool>> arrivals;
    std::vector<bool> states;
    int pendingAfter;
  };
  const Case cases[] = {
      {"click within one tick", false, {{true, false}, {}, {}}, {true, false, false}, 0},
      {"release then press within one tick", true, {{false, true}, {}}, {false, true}, 0},
      {"one change per tick", false, {{true}, {false}, {true}}, {true, false, true}, 0},
      {"no change keeps the state", true, {{}, {}}, {true, true}, 0},
      {"repeated presses", false, {{true, true}, {}}, {true, true}, 0},
      {"six pending are all kept", false,
       {{true, false, true, false, true, false}, {}, {}, {}, {}, {}, {}},
       {true, false, true, false, true, false, false}, 0},
      {"seven pending are dropped", false, {{true, false, true, false, true, false, true}, {}},
       {false, false}, 0},
      {"eight pending are dropped", true,
       {{false, true, false, true, false, true, false, true}, {}}, {true, true}, 0},
      {"a hundred pending are dropped", false, {std::vector<bool>(100, true), {}}, {false, false}, 0},
      {"a backlog that grows over the limit is dropped", false,
       {{true, false, true, false, true, false}, {true, false}, {}}, {true, true, true}, 0},
      {"later changes after a dropped burst still count", false,
       {{true, false, true, false, true, false, true}, {true}, {false}}, {false, true, false}, 0},
      {"changes still pending", false, {{true, false, true}}, {true}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Input::destroy();
    Input *input = Input::getInstance();
    EXPECT_FALSE(input->isMouseDown());
    if (c.initiallyDown) {
      input->queueLeftButton(true);
      input->update();
    }
    ASSERT_EQ(c.arrivals.size(), c.states.size());
    for (size_t tick = 0; tick < c.arrivals.size(); ++tick) {
      for (bool down : c.arrivals[tick])
        input->queueLeftButton(down);
      // Nothing changes before the tick.
      EXPECT_EQ(input->isMouseDown(), tick == 0 ? c.initiallyDown : bool(c.states[tick - 1]));
      input->update();
      EXPECT_EQ(input->isMouseDown(), bool(c.states[tick])) << "tick " << tick;
    }
    EXPECT_EQ(input->getQueuedLeftButtonChanges(), c.pendingAfter);
  }
}

TEST_F(InputTest, RightAndMiddleButtonsChangeAtOnce) {
  Input *input = Input::getInstance();
  input->setRightButton(true);
  EXPECT_TRUE(input->isRightButtonDown());
  EXPECT_FALSE(input->isMouseDown());
  EXPECT_FALSE(input->isMiddleButtonDown());
  // A right click within one tick is gone before the tick sees it.
  input->setRightButton(false);
  input->update();
  EXPECT_FALSE(input->isRightButtonDown());

  input->setMiddleButton(true);
  input->queueLeftButton(true);
  input->setRightButton(true);
  EXPECT_TRUE(input->isMiddleButtonDown());
  EXPECT_FALSE(input->isMouseDown());
  input->update();
  EXPECT_TRUE(input->isMouseDown());
  EXPECT_TRUE(input->isRightButtonDown());
  EXPECT_TRUE(input->isMiddleButtonDown());
  // A dropped left burst leaves the other buttons alone.
  for (int i = 0; i < 9; ++i)
    input->queueLeftButton(i % 2 == 1);
  input->update();
  EXPECT_TRUE(input->isMouseDown());
  EXPECT_TRUE(input->isRightButtonDown());
  input->setMiddleButton(false);
  EXPECT_FALSE(input->isMiddleButtonDown());
}

bool endsWith(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int attachPad() {
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                   SDL_CONTROLLER_BUTTON_MAX, 0);
}

class InputControllers : public InputTest {
protected:
  void SetUp() override {
    InputTest::SetUp();
    if (HasFatalFailure())
      return;
    // The dummy window never has the focus; SDL would drop the presses.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int first = attachPad();
    int second = attachPad();
    ASSERT_GE(first, 0) << SDL_GetError();
    ASSERT_GE(second, 0) << SDL_GetError();
    ids[0] = SDL_JoystickGetDeviceInstanceID(first);
    ids[1] = SDL_JoystickGetDeviceInstanceID(second);
    window->processEvents(); // the engine opens them
    for (int i = 0; i < 2; ++i) {
      pads[i] = SDL_JoystickFromInstanceID(ids[i]);
      ASSERT_NE(pads[i], nullptr);
    }
  }
  void TearDown() override {
    for (SDL_JoystickID id : ids)
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
          SDL_JoystickDetachVirtual(i);
    InputTest::TearDown();
  }

  void press(int pad, SDL_GameControllerButton button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pads[pad], button, down ? SDL_PRESSED : SDL_RELEASED), 0)
        << SDL_GetError();
  }
  void axis(int pad, SDL_GameControllerAxis which, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pads[pad], which, value), 0) << SDL_GetError();
  }
  // One frame-loop pass: events pumped, then the tick.
  void tick(Input *input) {
    window->processEvents();
    input->update();
  }

  SDL_JoystickID ids[2] = {-1, -1};
  SDL_Joystick *pads[2] = {nullptr, nullptr};
};

TEST_F(InputControllers, ButtonsAndTheirEdgesPerController) {
  Input *input = Input::getInstance();
  tick(input);
  EXPECT_FALSE(input->wasAnyControllerAPressed());

  // A on the second pad: reported down, and pressed only in its first tick.
  press(1, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_FALSE(input->isControllerButtonDown(1, Input::kButtonA)); // not before the tick
  tick(input);
  EXPECT_TRUE(input->isControllerButtonDown(1, Input::kButtonA));
  EXPECT_FALSE(input->isControllerButtonDown(0, Input::kButtonA));
  EXPECT_TRUE(input->wasAnyControllerAPressed());
  tick(input);
  EXPECT_TRUE(input->isControllerButtonDown(1, Input::kButtonA));
  EXPECT_FALSE(input->wasAnyControllerAPressed());

  // Start on the first pad while A is still held on the second.
  press(0, SDL_CONTROLLER_BUTTON_START, true);
  tick(input);
  EXPECT_TRUE(input->wasControllerStartPressed(0));
  EXPECT_FALSE(input->wasControllerStartPressed(1));
  EXPECT_FALSE(input->wasAnyControllerAPressed());
  tick(input);
  EXPECT_FALSE(input->wasControllerStartPressed(0));
  EXPECT_TRUE(input->isControllerButtonDown(0, Input::kButtonStart));

  // Released and pressed again: a new edge.
  press(0, SDL_CONTROLLER_BUTTON_START, false);
  tick(input);
  EXPECT_FALSE(input->isControllerButtonDown(0, Input::kButtonStart));
  EXPECT_FALSE(input->wasControllerStartPressed(0));
  press(0, SDL_CONTROLLER_BUTTON_START, true);
  tick(input);
  EXPECT_TRUE(input->wasControllerStartPressed(0));

  // A on the first pad while the second still holds it is a new press.
  press(0, SDL_CONTROLLER_BUTTON_A, true);
  tick(input);
  EXPECT_TRUE(input->wasAnyControllerAPressed());

  // The directional pad by its button numbers.
  const struct {
    SDL_GameControllerButton sdl;
    int button;
  } dpad[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, input->getDpadUpButton()},
              {SDL_CONTROLLER_BUTTON_DPAD_DOWN, input->getDpadDownButton()},
              {SDL_CONTROLLER_BUTTON_DPAD_LEFT, input->getDpadLeftButton()},
              {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, input->getDpadRightButton()}};
  EXPECT_EQ(dpad[0].button, 11);
  EXPECT_EQ(dpad[3].button, 14);
  for (const auto &d : dpad) {
    SCOPED_TRACE(d.button);
    press(1, d.sdl, true);
    tick(input);
    for (const auto &other : dpad)
      EXPECT_EQ(input->isControllerButtonDown(1, other.button), other.button == d.button);
    EXPECT_FALSE(input->isControllerButtonDown(0, d.button));
    press(1, d.sdl, false);
  }

  // Out-of-range slots and buttons answer false, never touching memory
  // outside the two controllers.
  for (int slot : {-1, 2, 16, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(input->isControllerButtonDown(slot, Input::kButtonA)) << slot;
    EXPECT_FALSE(input->wasControllerStartPressed(slot)) << slot;
  }
  for (int button : {-1, 16, 20, INT_MIN, INT_MAX})
    EXPECT_FALSE(input->isControllerButtonDown(0, button)) << button;

  // Unplugged: everything reads up again, with no edges.
  SDL_JoystickDetachVirtual(0);
  SDL_JoystickDetachVirtual(0);
  tick(input);
  tick(input);
  for (int slot = 0; slot < 2; ++slot)
    for (int b = 0; b < Input::kControllerButtons; ++b)
      EXPECT_FALSE(input->isControllerButtonDown(slot, b));
  EXPECT_FALSE(input->wasAnyControllerAPressed());
}

TEST_F(InputControllers, LeftStickReadsMinusOneToOne) {
  Input *input = Input::getInstance();
  tick(input);
  EXPECT_DOUBLE_EQ(input->getLeftStickX(0), 0.0); // at rest
  EXPECT_DOUBLE_EQ(input->getLeftStickY(1), 0.0);

  axis(0, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  axis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  axis(1, SDL_CONTROLLER_AXIS_LEFTX, -16384);
  axis(1, SDL_CONTROLLER_AXIS_RIGHTY, 32767); // the right stick is not read
  tick(input);
  EXPECT_DOUBLE_EQ(input->getLeftStickX(0), 32767.0 / 32768.0); // just under 1
  EXPECT_LT(input->getLeftStickX(0), 1.0);
  EXPECT_DOUBLE_EQ(input->getLeftStickY(0), -1.0);
  EXPECT_DOUBLE_EQ(input->getLeftStickX(1), -0.5);
  EXPECT_DOUBLE_EQ(input->getLeftStickY(1), 0.0);
  for (int slot : {-1, 2, INT_MIN, INT_MAX}) {
    EXPECT_DOUBLE_EQ(input->getLeftStickX(slot), 0.0) << slot;
    EXPECT_DOUBLE_EQ(input->getLeftStickY(slot), 0.0) << slot;
  }
}

TEST_F(InputControllers, EnablingLogsAndKeepsTheNames) {
  Input *input = Input::getInstance(); // switched on by default
  EXPECT_EQ(sandbox.debugLog(),
            "Enabling Joystick 0\nKInput Enable Fail\nEnabling Joystick 1\nKInput Enable Fail\n");
  EXPECT_EQ(input->getControllerName(0), "Virtual");
  EXPECT_EQ(input->getControllerName(1), "Virtual");
  EXPECT_EQ(input->getCompanyName(0), "unknown");
  for (int slot : {-1, 2, INT_MIN}) {
    EXPECT_EQ(input->getControllerName(slot), "") << slot;
    EXPECT_EQ(input->getCompanyName(slot), "") << slot;
  }
  input->disableJoysticks();
  EXPECT_EQ(input->getControllerName(1), "Virtual");

  // Out of range: logged, nothing stored.
  input->enableJoystick(7);
  EXPECT_TRUE(endsWith(sandbox.debugLog(), "\nEnabling Joystick 7\nKInput Enable Fail\n"));

  Input::destroy();
  EXPECT_TRUE(endsWith(sandbox.debugLog(), "Fail\nDelete HGUI::Input\n"));
  Input::destroy(); // nothing left to delete: no second line
  EXPECT_TRUE(endsWith(sandbox.debugLog(), "Fail\nDelete HGUI::Input\n"));
}

TEST_F(InputTest, CreationReadsTheSettings) {
  struct Case {
    int runs;
    bool joystickOnNew;
    bool firstRun;
  };
  const Case cases[] = {{1, true, true}, {0, false, true}, {2, false, false}, {57, true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.runs);
    DebugFile::close(); // each creation starts with an empty log
    DebugFile::getInstance();
    fakehost::settings().numRuns = c.runs;
    fakehost::settings().joystickOnNew = c.joystickOnNew;
    Input *input = Input::getInstance();
    EXPECT_EQ(input->isFirstRun(), c.firstRun);
    EXPECT_EQ(Input::getInstance(), input); // one instance
    std::string log = sandbox.debugLog();
    EXPECT_EQ(log.find("Enabling Joystick 0") != std::string::npos, c.joystickOnNew);
    EXPECT_EQ(log.find("Enabling Joystick 1") != std::string::npos, c.joystickOnNew);
    // Controllers switched on later: both slots, no controller attached.
    if (!c.joystickOnNew) {
      input->enableJoysticks();
      EXPECT_EQ(input->getControllerName(0), "unknown2");
      EXPECT_EQ(input->getControllerName(1), "unknown2");
      EXPECT_NE(sandbox.debugLog().find("Enabling Joystick 1"), std::string::npos);
    }
    Input::destroy();
  }
}

TEST_F(InputTest, PrintableCharacters) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(Input::isPrintableCharacter(static_cast<unsigned char>(c)),
              c >= 32 && c <= 126 && c != '\\')
        << c;
}

TEST_F(InputTest, MousePositionComesFromTheEngine) {
  Input *input = Input::getInstance();
  SDL_WarpMouseInWindow(window->getSDLWindow(), 17, 29);
  EXPECT_EQ(input->getMouseX(), 17);
  EXPECT_EQ(input->getMouseY(), 29);
}

// The headless video driver has no relative mode, so the engine's switch is
// stood in for by a flag; switching still reaches the engine so that its
// first relative poll after switching on is discarded.
bool g_relativeOn = false;
int g_relativeSwitches = 0;
bool fakeRelativeIsOn() { return g_relativeOn; }
void fakeRelativeSet(bool on) {
  g_relativeOn = on;
  ++g_relativeSwitches;
  KInput::setRelativeMouseMode(on);
}

TEST_F(InputTest, RelativeModeSwitchesTheDrawnCursorOnce) {
  Input *input = Input::getInstance();
  FakeHost host;
  input->setHost(&host);
  g_relativeOn = false;
  g_relativeSwitches = 0;
  input->setRelativeModeSwitch({&fakeRelativeIsOn, &fakeRelativeSet});
  SDL_WarpMouseInWindow(window->getSDLWindow(), 5, 7);
  input->update();

  // Off while off: nothing switched, the mouse stays where it is.
  input->setRelativeMouseMode(false);
  EXPECT_EQ(g_relativeSwitches, 0);
  EXPECT_EQ(host.shows, 0);
  EXPECT_EQ(input->getMouseX(), 5);
  EXPECT_EQ(input->getMouseY(), 7);

  input->setRelativeMouseMode(true);
  input->setRelativeMouseMode(true);
  EXPECT_TRUE(g_relativeOn);
  EXPECT_EQ(g_relativeSwitches, 1);
  EXPECT_EQ(host.hides, 1);
  EXPECT_EQ(host.shows, 0);

  // The first relative poll holds the jump into relative mode and reads
  // nothing.
  SDL_WarpMouseInWindow(window->getSDLWindow(), 20, 10);
  input->update();
  EXPECT_EQ(input->getRelativeMouseX(), 0);
  EXPECT_EQ(input->getRelativeMouseY(), 0);

  input->setRelativeMouseMode(false);
  input->setRelativeMouseMode(false);
  EXPECT_FALSE(g_relativeOn);
  EXPECT_EQ(g_relativeSwitches, 2);
  EXPECT_EQ(host.hides, 1);
  EXPECT_EQ(host.shows, 1);
  EXPECT_EQ(input->getMouseX(), 32); // centred in the 64 x 48 window
  EXPECT_EQ(input->getMouseY(), 24);

  // Without a host the switch still works.
  input->setHost(nullptr);
  input->setRelativeMouseMode(true);
  EXPECT_TRUE(g_relativeOn);
  input->setRelativeMouseMode(false);
  EXPECT_FALSE(g_relativeOn);
  EXPECT_EQ(host.hides, 1);
}

TEST_F(InputTest, RelativeModeOverTheEngine) {
  // The headless driver refuses relative mode; asking for it leaves the
  // mouse where it is and later switching off has nothing to undo.
  Input *input = Input::getInstance();
  SDL_WarpMouseInWindow(window->getSDLWindow(), 9, 11);
  input->setRelativeMouseMode(true);
  bool took = KInput::getRelativeMouseMode();
  input->update();
  input->setRelativeMouseMode(false);
  EXPECT_FALSE(KInput::getRelativeMouseMode());
  if (!took) {
    EXPECT_EQ(input->getMouseX(), 9);
    EXPECT_EQ(input->getMouseY(), 11);
  }
}

} // namespace
