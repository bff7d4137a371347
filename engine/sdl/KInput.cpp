/*
 * Holds the input state in file-level variables that the static methods share without a lock.
 * Initializing builds two tables that translate between engine keys and SDL scancodes, then opens
 * the controllers present. Key presses are pushed in through setKeyDown and read back by
 * isKeyDown, while mouse and controller values are asked of SDL when needed. Relative mouse motion
 * is the exception: updateRelativeMouse stores it, and the two getters repeat that stored value
 * until the next poll.
 */
#include "engine/sdl/KInput.h"

#include "engine/src/generic/KEvent.h"
#include "engine/sdl/KWindowSDL.h"

#include <cstring>

namespace {

KWindowSDL *g_window = nullptr;
// Engine key to SDL scancode; 0, SDL's unknown scancode, marks a key without one.
int32_t g_keyTable[K_VK_COUNT];
int32_t g_scancodeTable[SDL_NUM_SCANCODES];
uint8_t g_keyDown[256];
int g_relativeX = 0, g_relativeY = 0;
bool g_discardNextRelative = false;
// Each non-null entry owns one SDL open, given back by shutdown or by a rescan that finds the pad
// detached.
SDL_GameController *g_controllers[KInput::kMaxControllers];
bool g_ready = false;
// Stays true after shutdown, so key translation goes on working then.
bool g_tablesBuilt = false;

void buildKeyTable() {
  std::memset(g_keyTable, 0, sizeof g_keyTable);
  int32_t *t = g_keyTable;
  t[K_VK_LEFT] = SDL_SCANCODE_LEFT;
  t[K_VK_UP] = SDL_SCANCODE_UP;
  t[K_VK_DOWN] = SDL_SCANCODE_DOWN;
  t[K_VK_RIGHT] = SDL_SCANCODE_RIGHT;
  t[K_VK_SPACE] = SDL_SCANCODE_SPACE;
  t[K_VK_LSHIFT] = SDL_SCANCODE_LSHIFT;
  t[K_VK_RSHIFT] = SDL_SCANCODE_RSHIFT;
  t[K_VK_RETURN] = SDL_SCANCODE_RETURN;
  t[K_VK_RCONTROL] = SDL_SCANCODE_RCTRL;
  t[K_VK_LCONTROL] = SDL_SCANCODE_LCTRL;
  // The loops here need consecutive values in both enumerations: F1 + 11 must be F12 on either
  // side.
  for (int i = 0; i < 12; ++i)
    t[K_VK_F1 + i] = SDL_SCANCODE_F1 + i;
  t[K_VK_BACK] = SDL_SCANCODE_BACKSPACE;
  t[K_VK_TAB] = SDL_SCANCODE_TAB;
  t[K_VK_ESCAPE] = SDL_SCANCODE_ESCAPE;
  for (int i = 0; i < 26; ++i)
    t[K_VK_A + i] = SDL_SCANCODE_A + i;
  // Zero is set apart from the loop because SDL numbers it after 9, not before 1; the keypad
  // digits below follow the same order.
  t[K_VK_0] = SDL_SCANCODE_0;
  for (int i = 0; i < 9; ++i)
    t[K_VK_1 + i] = SDL_SCANCODE_1 + i;
  t[K_VK_NUM0] = SDL_SCANCODE_KP_0;
  for (int i = 0; i < 9; ++i)
    t[K_VK_NUM1 + i] = SDL_SCANCODE_KP_1 + i;
  t[K_VK_MULTIPLY] = SDL_SCANCODE_KP_MULTIPLY;
  t[K_VK_ADD] = SDL_SCANCODE_KP_PLUS;
  t[K_VK_SUBTRACT] = SDL_SCANCODE_KP_MINUS;
  t[K_VK_DECIMAL] = SDL_SCANCODE_KP_DECIMAL;
  t[K_VK_DIVIDE] = SDL_SCANCODE_KP_DIVIDE;
  t[K_VK_CLEAR] = SDL_SCANCODE_CLEAR;
  t[K_VK_MENU] = SDL_SCANCODE_MENU;
  t[K_VK_LWIN] = SDL_SCANCODE_LGUI;
  t[K_VK_RWIN] = SDL_SCANCODE_RGUI;
  t[K_VK_NUMLOCK] = SDL_SCANCODE_NUMLOCKCLEAR;
  t[K_VK_SCROLL] = SDL_SCANCODE_SCROLLLOCK;
  t[K_VK_COMMA] = SDL_SCANCODE_COMMA;
  t[K_VK_MINUS] = SDL_SCANCODE_MINUS;
  t[K_VK_PERIOD] = SDL_SCANCODE_PERIOD;
  t[K_VK_GRAVE] = SDL_SCANCODE_GRAVE;
  t[K_VK_END] = SDL_SCANCODE_END;
  t[K_VK_HOME] = SDL_SCANCODE_HOME;
  t[K_VK_DEL] = SDL_SCANCODE_DELETE;
  t[K_VK_INSERT] = SDL_SCANCODE_INSERT;
  t[K_VK_PRIOR] = SDL_SCANCODE_PRIOR;
  t[K_VK_EQUALS] = SDL_SCANCODE_EQUALS;
  t[K_VK_APOSTROPHE] = SDL_SCANCODE_APOSTROPHE;
  t[K_VK_SLASH] = SDL_SCANCODE_SLASH;
  t[K_VK_BACKSLASH] = SDL_SCANCODE_BACKSLASH;
  t[K_VK_SEMICOLON] = SDL_SCANCODE_SEMICOLON;
  t[K_VK_LBRACKET] = SDL_SCANCODE_LEFTBRACKET;
  t[K_VK_RBRACKET] = SDL_SCANCODE_RIGHTBRACKET;

  // Filled first, so that a scancode no key claims answers K_VK_ERROR rather than key 0.
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i)
    g_scancodeTable[i] = K_VK_ERROR;
  // Inverts the first table, skipping keys without a scancode. Should two keys share one, the
  // higher key code wins.
  for (int key = 0; key < K_VK_COUNT; ++key)
    if (g_keyTable[key] > 0 && g_keyTable[key] < SDL_NUM_SCANCODES)
      g_scancodeTable[g_keyTable[key]] = key;
  g_tablesBuilt = true;
}

SDL_GameController *controllerAt(int slot) {
  if (slot < 0 || slot >= KInput::kMaxControllers)
    return nullptr;
  return g_controllers[slot];
}

// Shifts SDL's signed range of -32768 to 32767 to 0 to 65535, with the centre at 32768. A missing
// pad or a stick other than 0 and 1 reads as centred, so callers see no movement instead of a full
// deflection.
int axisValue(int slot, int stick, SDL_GameControllerAxis first, SDL_GameControllerAxis second) {
  SDL_GameController *pad = controllerAt(slot);
  if (pad == nullptr || (stick != 0 && stick != 1))
    return 32768;
  return SDL_GameControllerGetAxis(pad, stick == 0 ? first : second) + 32768;
}

} // namespace

void KInput::initialize(KWindowSDL *window) {
  g_window = window;
  buildKeyTable();
  std::memset(g_keyDown, 0, sizeof g_keyDown);
  // Must be set before the rescan below, which returns at once while input is not ready.
  g_ready = true;
  for (auto &pad : g_controllers)
    pad = nullptr;
  rescanControllers();
}

void KInput::shutdown() {
  for (auto &pad : g_controllers) {
    if (pad)
      SDL_GameControllerClose(pad);
    // Cleared so that later queries find an empty slot and not a closed handle.
    pad = nullptr;
  }
  g_ready = false;
  g_window = nullptr;
}

bool KInput::isReady() { return g_ready; }

KWindowSDL *KInput::getWindow() { return g_window; }

int16_t KInput::getMouseX() {
  int x = 0;
  SDL_GetMouseState(&x, nullptr);
  return static_cast<int16_t>(x);
}

int16_t KInput::getMouseY() {
  int y = 0;
  SDL_GetMouseState(nullptr, &y);
  return static_cast<int16_t>(y);
}

uint32_t KInput::updateRelativeMouse() {
  // SDL reports the motion since its previous call, so polling twice in a frame leaves only the
  // second part for the getters. The button mask is passed on unchanged.
  uint32_t buttons = SDL_GetRelativeMouseState(&g_relativeX, &g_relativeY);
  // The first poll after switching relative mode on holds the jump there.
  if (g_discardNextRelative) {
    g_relativeX = g_relativeY = 0;
    g_discardNextRelative = false;
  }
  return buttons;
}

int KInput::getRelativeMouseX() { return g_relativeX; }
int KInput::getRelativeMouseY() { return g_relativeY; }
void KInput::showCursor() { SDL_ShowCursor(1); }
void KInput::hideCursor() { SDL_ShowCursor(0); }

void KInput::setRelativeMouseMode(bool on) {
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  if (on)
    g_discardNextRelative = true;
}

bool KInput::getRelativeMouseMode() { return SDL_GetRelativeMouseMode() != 0; }

void KInput::centerMouse() {
  if (g_window == nullptr)
    return;
  SDL_WarpMouseInWindow(g_window->getSDLWindow(), g_window->getWindowWidth() / 2,
                        g_window->getWindowHeight() / 2);
}

bool KInput::isKeyDown(int key) {
  // Narrower than the 256 entries setKeyDown accepts: a code from 107 to 255 can be stored but
  // always reads as up here.
  if (key < 0 || key > 106)
    return false;
  return g_keyDown[key] != 0;
}

void KInput::startTextInput() { SDL_StartTextInput(); }
void KInput::stopTextInput() { SDL_StopTextInput(); }
bool KInput::isTextInputOn() { return SDL_IsTextInputActive() == SDL_TRUE; }

// Letters and digits are found by their offset from the first key of their run, so those key codes
// must be consecutive. K_VK_7 with shift is index 7 of the shifted row, '&'; keypad digits give
// the same symbols.
char KInput::keyToChar(int key, bool shift, bool *produced) {
  static const char kDigits[] = "0123456789";
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  char c = 0;
  if (key >= K_VK_A && key <= K_VK_Z)
    c = static_cast<char>((shift ? 'A' : 'a') + (key - K_VK_A));
  else if (key >= K_VK_0 && key <= K_VK_9)
    c = (shift ? kShiftedDigits : kDigits)[key - K_VK_0];
  else if (key >= K_VK_NUM0 && key <= K_VK_NUM9)
    c = (shift ? kShiftedDigits : kDigits)[key - K_VK_NUM0];
  else {
    switch (key) {
    case K_VK_SPACE: c = ' '; break;
    case K_VK_BACK: c = 8; break;
    case K_VK_PERIOD: c = shift ? '>' : '.'; break;
    case K_VK_COMMA: c = shift ? '<' : ','; break;
    case K_VK_MINUS: c = shift ? '_' : '-'; break;
    case K_VK_EQUALS: c = shift ? '+' : '='; break;
    case K_VK_APOSTROPHE: c = shift ? '"' : '\''; break;
    case K_VK_SLASH: c = shift ? '?' : '/'; break;
    case K_VK_BACKSLASH: c = shift ? '|' : '\\'; break;
    case K_VK_SEMICOLON: c = shift ? ':' : ';'; break;
    case K_VK_LBRACKET: c = shift ? '{' : '['; break;
    case K_VK_RBRACKET: c = shift ? '}' : ']'; break;
    default: break;
    }
  }
  // Zero stands for no character. Shift with the slash key also returns '?', so only the produced
  // flag, which may be null, tells the two cases apart.
  bool made = c != 0;
  if (produced)
    *produced = made;
  return made ? c : '?';
}

bool KInput::enableJoystick(int) { return false; }

bool KInput::isControllerButtonDown(int slot, int button) {
  SDL_GameController *pad = controllerAt(slot);
  if (pad == nullptr || button < 0 || button >= kControllerButtons)
    return false;
  return SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0;
}

int KInput::getControllerAxisX(int slot, int stick) {
  return axisValue(slot, stick, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_RIGHTX);
}

int KInput::getControllerAxisY(int slot, int stick) {
  return axisValue(slot, stick, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTY);
}

// Works in three passes: drop detached pads, open new ones, then close the gaps. A pad's slot
// number can therefore change here, and callers should not keep one across a rescan.
void KInput::rescanControllers() {
  if (!g_ready)
    return;
  // Done first, so that a slot freed here can take a new pad in the same scan.
  for (auto &pad : g_controllers)
    if (pad && !SDL_GameControllerGetAttached(pad)) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index))
      continue;
    SDL_GameController *pad = SDL_GameControllerOpen(index);
    if (pad == nullptr)
      continue;
    bool held = false;
    // SDL returns the same pointer for a controller that is already open, so comparing pointers
    // finds it.
    for (auto *slot : g_controllers)
      held = held || slot == pad;
    if (held) {
      // SDL counts opens; drop the one just taken so a single close frees it.
      SDL_GameControllerClose(pad);
      continue;
    }
    bool stored = false;
    for (auto &slot : g_controllers)
      if (slot == nullptr) {
        slot = pad;
        stored = true;
        break;
      }
    // With all 16 slots taken nobody would own this handle, so it is closed again.
    if (!stored)
      SDL_GameControllerClose(pad);
  }
  // Moves pads down while keeping their order: pads in slots 0 and 2 end in 0 and 1.
  int to = 0;
  for (int from = 0; from < kMaxControllers; ++from)
    if (g_controllers[from]) {
      SDL_GameController *pad = g_controllers[from];
      // Cleared before the store, because from and to may be the same slot and the pad would
      // otherwise be lost.
      g_controllers[from] = nullptr;
      g_controllers[to++] = pad;
    }
}

// An empty or invalid slot gives the same text as a type not listed here, while a pad SDL cannot
// identify gives "unknown".
const char *KInput::getControllerName(int slot) {
  SDL_GameController *pad = controllerAt(slot);
  if (pad == nullptr)
    return "unknown2";
  switch (SDL_GameControllerGetType(pad)) {
  case SDL_CONTROLLER_TYPE_UNKNOWN: return "unknown";
  case SDL_CONTROLLER_TYPE_XBOX360: return "XBOX360";
  case SDL_CONTROLLER_TYPE_XBOXONE: return "XBOXONE";
  case SDL_CONTROLLER_TYPE_PS3: return "PS3";
  case SDL_CONTROLLER_TYPE_PS4: return "PS4";
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return "NintendoSwitchPro";
  case SDL_CONTROLLER_TYPE_VIRTUAL: return "Virtual";
  case SDL_CONTROLLER_TYPE_PS5: return "PS5";
  case SDL_CONTROLLER_TYPE_AMAZON_LUNA: return "AmazonLuna";
  case SDL_CONTROLLER_TYPE_GOOGLE_STADIA: return "GoogleStadia";
  case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return "NvidiaShield";
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return "NintendoSwitchJoyconLeft";
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return "NintendoSwitchJoyconRight";
  case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return "NintendoSwitchJoyconPair";
  default: return "unknown2";
  }
}

const char *KInput::getControllerCompanyName(int) { return "unknown"; }

int KInput::scancodeToKey(int scancode) {
  // Before the tables are built the array is all zeros, which would name key 0 for each scancode.
  if (!g_tablesBuilt || scancode < 0 || scancode >= SDL_NUM_SCANCODES)
    return K_VK_ERROR;
  return g_scancodeTable[scancode];
}

// Needs no check that the tables are built: the zeros of an unbuilt table already mean no
// scancode.
int KInput::keyToScancode(int key) {
  if (key < 0 || key >= K_VK_COUNT)
    return 0;
  return g_keyTable[key];
}

void KInput::setKeyDown(int key, bool down) {
  // Codes outside the array are dropped, so no key value can write past its end.
  if (key >= 0 && key < 256)
    g_keyDown[key] = down ? 1 : 0;
}
