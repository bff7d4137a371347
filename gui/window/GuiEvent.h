#pragma once
// One input event as the window tree sees it: built from an engine event by
// the Manager and handed by pointer down to the focused windows.

struct KEvent;

struct GuiEvent {
  enum Kind {
    None = 0,
    MouseMoved = 1,
    MouseUp = 2,
    MouseDown = 3,
    Character = 4,
    KeyDown = 5,
    KeyUp = 6,
    WheelUp = 8,
    WheelDown = 9,
  };

  GuiEvent() = default;
  // The translation of an engine event: its kind from the engine type,
  // DEL typed as backspace, the key as an input key index, and the shift
  // and control keys as the input state sees them now.
  explicit GuiEvent(const KEvent &event);
  // The kind of an engine event type (a wheel event needs its delta).
  static int kindOf(int engineType, int wheelDelta);

  int kind = -1;
  int x = 0;
  int y = 0;
  unsigned char character = 0;
  // Input key index of the key (key events only); -1 when none maps to it.
  int key = -1;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // 1 left, 2 right, 3 middle for button events; 0 otherwise.
  int button = 0;
};
