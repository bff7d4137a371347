#pragma once
// The engine's event record and key codes.
#include <cstdint>

enum KEventType {
  K_EVENT_MOUSEMOVE = 1,
  K_EVENT_MOUSEUP = 2,
  K_EVENT_MOUSEDOWN = 3,
  K_EVENT_CHAR = 5,
  K_EVENT_KEYDOWN = 6,
  K_EVENT_KEYUP = 7,
  K_EVENT_WHEEL = 11,
};

// Filled for one event and lent to the callback for the call's duration;
// fields an event type does not use are zero.
struct KEvent {
  int32_t type = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t button = 0; // 1 left, 2 right, 3 middle, 0 other
  int16_t wheel = 0;
  char character = 0;
  int32_t scancode = 0;
  int32_t key = 0; // KKey
};

// The result is ignored.
typedef bool (*KEventCallback)(KEvent *event);

// Engine key codes; the numbering is fixed (saved control settings use it).
enum KKey {
  K_VK_LEFT = 0, K_VK_UP, K_VK_DOWN, K_VK_RIGHT, K_VK_SPACE, K_VK_LSHIFT, K_VK_RSHIFT,
  K_VK_RETURN, K_VK_RCONTROL, K_VK_LCONTROL,
  K_VK_F1 = 10, K_VK_F2, K_VK_F3, K_VK_F4, K_VK_F5, K_VK_F6, K_VK_F7, K_VK_F8, K_VK_F9,
  K_VK_F10, K_VK_F11, K_VK_F12,
  K_VK_BACK = 22, K_VK_TAB, K_VK_ESCAPE,
  K_VK_A = 25, K_VK_B, K_VK_C, K_VK_D, K_VK_E, K_VK_F, K_VK_G, K_VK_H, K_VK_I, K_VK_J,
  K_VK_K, K_VK_L, K_VK_M, K_VK_N, K_VK_O, K_VK_P, K_VK_Q, K_VK_R, K_VK_S, K_VK_T, K_VK_U,
  K_VK_V, K_VK_W, K_VK_X, K_VK_Y, K_VK_Z,
  K_VK_0 = 51, K_VK_1, K_VK_2, K_VK_3, K_VK_4, K_VK_5, K_VK_6, K_VK_7, K_VK_8, K_VK_9,
  K_VK_NUM0 = 61, K_VK_NUM1, K_VK_NUM2, K_VK_NUM3, K_VK_NUM4, K_VK_NUM5, K_VK_NUM6,
  K_VK_NUM7, K_VK_NUM8, K_VK_NUM9,
  K_VK_MULTIPLY = 71, K_VK_ADD, K_VK_SUBTRACT, K_VK_DECIMAL, K_VK_DIVIDE,
  K_VK_CLEAR = 76, K_VK_MENU, K_VK_LWIN, K_VK_RWIN, K_VK_NUMLOCK, K_VK_SCROLL,
  K_VK_COMMA = 84, K_VK_MINUS = 85, K_VK_PERIOD = 86,
  K_VK_GRAVE = 88,
  K_VK_END = 93, K_VK_HOME, K_VK_DEL, K_VK_INSERT,
  K_VK_PRIOR = 98,
  K_VK_EQUALS = 100, K_VK_APOSTROPHE, K_VK_SLASH, K_VK_BACKSLASH, K_VK_SEMICOLON,
  K_VK_LBRACKET, K_VK_RBRACKET,
  K_VK_ERROR = 107, // no key
};

constexpr int K_VK_COUNT = 108;
