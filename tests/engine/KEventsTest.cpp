/*
 * Checks the engine's input path from SDL's event queue to its two outcomes: the records handed to
 * the engine callback and the state that KInput answers when asked. A test pushes raw SDL events,
 * which have no effect until window->processEvents() drains the queue, and then compares the
 * records gathered in g_events with what was pushed. Key and controller state is read through
 * KInput's static functions, so it can be checked with no callback set. The character table is
 * tested by itself, without a window.
 */
#include "tests/engine/EngineTestWindow.h"
#include "engine/sdl/KInput.h"

#include <climits>
#include <vector>

namespace {

std::vector<KEvent> g_events;

// Stores a copy, so the records stay readable after the callback has returned.
bool record(KEvent *event) {
  g_events.push_back(*event);
  return true;
}

class EngineEvents : public EngineWindowTest {
protected:
  // The order matters: the queue is drained and the list emptied before the callback is set, so
  // each test starts with no records. g_events is global and would otherwise still hold those of
  // the test before.
  void SetUp() override {
    EngineWindowTest::SetUp();
    window->processEvents(); // drop what opening the window queued
    g_events.clear();
    window->setEngineCallback(record);
  }
};

} // namespace

// A key press gives a KEYDOWN record with the unshifted character and, if the key types something,
// a CHAR record with Shift applied: A under Shift gives 'a', then 'A'. Return, Shift and releases
// give no CHAR record, so these seven events make ten records. The 2 comes after Shift is released
// and so types '2', not '@'.
TEST_F(EngineEvents, ShiftAThenReturnGiveKeyAndCharacterRecords) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_A); // a repeat comes through too
  pushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_2);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  pushKey(SDL_KEYUP, SDL_SCANCODE_A);
  window->processEvents();

  struct Expected {
    int type, key, scancode;
    char character;
  };
  const Expected expected[] = {
      {K_EVENT_KEYDOWN, K_VK_LSHIFT, SDL_SCANCODE_LSHIFT, '?'},
      {K_EVENT_KEYDOWN, K_VK_A, SDL_SCANCODE_A, 'a'},
      {K_EVENT_CHAR, 0, 0, 'A'},
      {K_EVENT_KEYDOWN, K_VK_A, SDL_SCANCODE_A, 'a'},
      {K_EVENT_CHAR, 0, 0, 'A'},
      {K_EVENT_KEYUP, K_VK_LSHIFT, SDL_SCANCODE_LSHIFT, '?'},
      {K_EVENT_KEYDOWN, K_VK_2, SDL_SCANCODE_2, '2'},
      {K_EVENT_CHAR, 0, 0, '2'},
      {K_EVENT_KEYDOWN, K_VK_RETURN, SDL_SCANCODE_RETURN, '?'},
      {K_EVENT_KEYUP, K_VK_A, SDL_SCANCODE_A, 'a'},
  };
  // Stops the test on a mismatch, as the loop below indexes expected by the size of g_events.
  ASSERT_EQ(g_events.size(), std::size(expected));
  for (size_t i = 0; i < g_events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_events[i].type, expected[i].type);
    EXPECT_EQ(g_events[i].key, expected[i].key);
    EXPECT_EQ(g_events[i].scancode, expected[i].scancode);
    EXPECT_EQ(g_events[i].character, expected[i].character);
    EXPECT_EQ(g_events[i].x, 0);
    EXPECT_EQ(g_events[i].button, 0);
  }
  // State after the whole queue: A and Shift were released, 2 and Return never were.
  EXPECT_FALSE(KInput::isKeyDown(K_VK_A));
  EXPECT_FALSE(KInput::isKeyDown(K_VK_LSHIFT));
  EXPECT_TRUE(KInput::isKeyDown(K_VK_2));
  EXPECT_TRUE(KInput::isKeyDown(K_VK_RETURN));
}

TEST_F(EngineEvents, WithTextInputOnCharactersComeFromTextEvents) {
  ASSERT_FALSE(KInput::isTextInputOn()) << "off until a text field asks";
  KInput::startTextInput();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q); // 'a' on another layout
  SDL_Event text;
  SDL_zero(text);
  text.type = SDL_TEXTINPUT;
  // An 'a', a two-byte UTF-8 letter and '!'. The '!' also ends the hex escape; a hex digit in its
  // place would be read as part of it.
  SDL_strlcpy(text.text.text, "a\xc3\xa9!", sizeof(text.text.text));
  ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  window->processEvents();
  // Comes after processEvents, because the queued events are only translated there and need text
  // input still on.
  KInput::stopTextInput();

  std::string typed;
  int keyDowns = 0;
  for (const KEvent &e : g_events) {
    if (e.type == K_EVENT_CHAR)
      typed += e.character;
    keyDowns += e.type == K_EVENT_KEYDOWN;
  }
  // The key press itself types nothing; non-ASCII text is dropped.
  EXPECT_EQ(typed, "a!\b");
  // Q and Backspace: both presses are still reported as keys while text input is on, and Backspace
  // also supplies the '\b' above.
  EXPECT_EQ(keyDowns, 2);
}

TEST_F(EngineEvents, MouseWheelAndQuit) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 12;
  e.motion.y = 34;
  SDL_PushEvent(&e);
  const Uint8 buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
  for (Uint8 b : buttons) {
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = b;
    e.button.x = 5;
    e.button.y = 6;
    SDL_PushEvent(&e);
  }
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  SDL_PushEvent(&e);
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -3;
  SDL_PushEvent(&e);
  EXPECT_FALSE(window->isQuitRequested());
  SDL_zero(e);
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  window->processEvents();

  // One move, four presses, one release and two wheel turns; the quit event adds no record and
  // only sets the window's flag.
  ASSERT_EQ(g_events.size(), 8u);
  EXPECT_EQ(g_events[0].type, K_EVENT_MOUSEMOVE);
  EXPECT_EQ(g_events[0].x, 12);
  EXPECT_EQ(g_events[0].y, 34);
  // In push order left, right, middle, X1. SDL numbers middle 2 and right 3, the engine the other
  // way round, and an extra button becomes 0.
  const int mapped[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_events[1 + i].type, K_EVENT_MOUSEDOWN);
    EXPECT_EQ(g_events[1 + i].button, mapped[i]);
    EXPECT_EQ(g_events[1 + i].x, 5);
    EXPECT_EQ(g_events[1 + i].y, 6);
  }
  EXPECT_EQ(g_events[5].type, K_EVENT_MOUSEUP);
  EXPECT_EQ(g_events[5].button, 2);
  EXPECT_EQ(g_events[6].type, K_EVENT_WHEEL);
  EXPECT_EQ(g_events[6].wheel, 1);
  EXPECT_EQ(g_events[7].wheel, -3);
  EXPECT_TRUE(window->isQuitRequested());
}

TEST_F(EngineEvents, KeyStateIsKeptWithoutACallback) {
  window->setEngineCallback(nullptr);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  window->processEvents();
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(KInput::isKeyDown(K_VK_SPACE));
}

TEST_F(EngineEvents, OutOfRangeKeyQueriesAnswerFalse) {
  // A key without an engine code lands on 107, which is never reported.
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_F13);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_Z);
  window->processEvents();
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events[0].key, K_VK_ERROR);
  // Shows that the state is live, so the false answers below are not just those of an empty table.
  EXPECT_TRUE(KInput::isKeyDown(K_VK_Z));
  for (int key : {-1, 107, 108, 255, 256, 100000, INT_MIN, INT_MAX})
    EXPECT_FALSE(KInput::isKeyDown(key)) << key;
}

TEST(KInputChars, UsLayoutTable) {
  struct Case {
    int key;
    char plain, shifted;
  };
  const Case cases[] = {
      {K_VK_A, 'a', 'A'},         {K_VK_Z, 'z', 'Z'},          {K_VK_0, '0', ')'},
      {K_VK_NUM0, '0', ')'},      {K_VK_2, '2', '@'},          {K_VK_NUM9, '9', '('},
      {K_VK_6, '6', '^'},         {K_VK_SPACE, ' ', ' '},      {K_VK_BACK, 8, 8},
      {K_VK_PERIOD, '.', '>'},    {K_VK_COMMA, ',', '<'},      {K_VK_MINUS, '-', '_'},
      {K_VK_EQUALS, '=', '+'},    {K_VK_APOSTROPHE, '\'', '"'}, {K_VK_SLASH, '/', '?'},
      {K_VK_BACKSLASH, '\\', '|'}, {K_VK_SEMICOLON, ';', ':'}, {K_VK_LBRACKET, '[', '{'},
      {K_VK_RBRACKET, ']', '}'},
  };
  for (const Case &c : cases) {
    // Preset to the opposite of the expected result here and in the loop below, so the checks fail
    // if keyToChar leaves the flag untouched.
    bool produced = false;
    EXPECT_EQ(KInput::keyToChar(c.key, false, &produced), c.plain) << c.key;
    EXPECT_TRUE(produced);
    produced = false;
    EXPECT_EQ(KInput::keyToChar(c.key, true, &produced), c.shifted) << c.key;
    EXPECT_TRUE(produced);
  }
  // '?' also stands for "no character", yet it is what Shift and slash really type; only the
  // produced flag tells the two apart.
  for (int key : {int(K_VK_RETURN), int(K_VK_TAB), int(K_VK_ESCAPE), int(K_VK_LEFT), int(K_VK_GRAVE), int(K_VK_ERROR), -1, 500}) {
    bool produced = true;
    EXPECT_EQ(KInput::keyToChar(key, true, &produced), '?') << key;
    EXPECT_FALSE(produced);
  }
}

namespace {

// Plugs in a software gamepad without hats and returns its device index, negative on failure.
int attachPad() {
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                   SDL_CONTROLLER_BUTTON_MAX, 0);
}

} // namespace

TEST_F(EngineEvents, VirtualControllersArePluggedUnpluggedAndPacked) {
  // The dummy window never has the focus; SDL would drop the presses.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  int first = attachPad();
  int second = attachPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  ASSERT_GE(second, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(first));
  // Device indexes shift when a pad is unplugged, while the instance id stays with its pad.
  SDL_JoystickID secondId = SDL_JoystickGetDeviceInstanceID(second);
  window->processEvents(); // the device-added events rescan

  EXPECT_STREQ(KInput::getControllerName(0), "Virtual");
  EXPECT_STREQ(KInput::getControllerName(1), "Virtual");
  EXPECT_STREQ(KInput::getControllerName(2), "unknown2");
  EXPECT_STREQ(KInput::getControllerCompanyName(0), "unknown");
  EXPECT_FALSE(KInput::enableJoystick(0));

  // Press A and push the left stick on the second pad only.
  SDL_Joystick *pad2 = SDL_JoystickFromInstanceID(secondId);
  // SDL finds only opened joysticks by instance id, so this also shows that the rescan opened the
  // pad.
  ASSERT_NE(pad2, nullptr);
  SDL_JoystickSetVirtualButton(pad2, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(pad2, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(pad2, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
  // Virtual button and axis values take effect only at the next update.
  SDL_GameControllerUpdate();
  EXPECT_FALSE(KInput::isControllerButtonDown(0, SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(KInput::isControllerButtonDown(1, SDL_CONTROLLER_BUTTON_A));
  // Axes are answered shifted by 32768: 32767 becomes 65535, -32768 becomes 0 and a centred stick
  // 32768. The second argument picks the stick, 0 for left and 1 for right.
  EXPECT_EQ(KInput::getControllerAxisX(1, 0), 65535);
  EXPECT_EQ(KInput::getControllerAxisY(1, 1), 0);
  EXPECT_EQ(KInput::getControllerAxisX(0, 0), 32768);

  // Unplug the first: the second moves to slot 0.
  ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
  window->processEvents();
  // The held button and stick move along with the pad to its new slot.
  EXPECT_TRUE(KInput::isControllerButtonDown(0, SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(KInput::getControllerAxisX(0, 0), 65535);
  EXPECT_STREQ(KInput::getControllerName(1), "unknown2");
  EXPECT_FALSE(KInput::isControllerButtonDown(1, SDL_CONTROLLER_BUTTON_A));

  // A second rescan with nothing changed keeps the same slot.
  KInput::rescanControllers();
  EXPECT_TRUE(KInput::isControllerButtonDown(0, SDL_CONTROLLER_BUTTON_A));
  EXPECT_STREQ(KInput::getControllerName(1), "unknown2");

  // Out-of-range slots, sticks and buttons answer the neutral values.
  for (int slot : {-1, -100, 16, 1000, INT_MIN, INT_MAX}) {
    EXPECT_FALSE(KInput::isControllerButtonDown(slot, 0)) << slot;
    EXPECT_EQ(KInput::getControllerAxisX(slot, 0), 32768) << slot;
    EXPECT_EQ(KInput::getControllerAxisY(slot, 0), 32768) << slot;
    // The 2 in the name is not the slot number; every slot without a pad tried here gives the same
    // text.
    EXPECT_STREQ(KInput::getControllerName(slot), "unknown2") << slot;
  }
  for (int button : {-1, 21, 22, INT_MIN, INT_MAX})
    EXPECT_FALSE(KInput::isControllerButtonDown(0, button)) << button;
  for (int stick : {-1, 2, 99})
    EXPECT_EQ(KInput::getControllerAxisX(0, stick), 32768) << stick;

  // Deleting the window closes the held pads; input stops being ready.
  delete window;
  // TearDown deletes window again, which does nothing on null but would be a double delete
  // otherwise.
  window = nullptr;
  EXPECT_FALSE(KInput::isReady());
  EXPECT_FALSE(KInput::isControllerButtonDown(0, SDL_CONTROLLER_BUTTON_A));
  // SDL finds only opened controllers this way, so null means the pad was closed although it is
  // still attached.
  EXPECT_EQ(SDL_GameControllerFromInstanceID(secondId), nullptr);
  // With the first pad gone, the second one has device index 0.
  SDL_JoystickDetachVirtual(0);
}
