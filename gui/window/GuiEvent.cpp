/*
 * Translates an engine event into the form the windows read, first its kind and then the fields
 * that depend on it. Modifier keys are not taken from the event but asked of the input singleton
 * during construction.
 */
#include "gui/window/GuiEvent.h"

#include "gui/input/Input.h"
#include "engine/src/generic/KEvent.h"

int GuiEvent::kindOf(int engineType, int wheelDelta) {
  switch (engineType) {
  case 0: return None;
  case K_EVENT_MOUSEMOVE: return MouseMoved;
  case K_EVENT_MOUSEUP: return MouseUp;
  case K_EVENT_MOUSEDOWN: return MouseDown;
  case K_EVENT_CHAR: return Character;
  case K_EVENT_KEYDOWN: return KeyDown;
  case K_EVENT_KEYUP: return KeyUp;
  case 8: return 7;
  // A wheel event without movement becomes None, not a scroll in either direction.
  case K_EVENT_WHEEL: return wheelDelta > 0 ? WheelUp : wheelDelta < 0 ? WheelDown : None;
  case 13: return 13;
  case 14: return 14;
  case 100: return 15;
  case 101: return 16;
  // Maps 103 to 106 onto 17 to 20, following on from the 15 and 16 above.
  case 103: case 104: case 105: case 106: return engineType - 86;
  default: return -1;
  }
}

GuiEvent::GuiEvent(const KEvent &event) {
  kind = kindOf(event.type, event.wheel);
  x = event.x;
  y = event.y;
  character = static_cast<unsigned char>(event.character);
  if (character == 127)
    character = 8;
  HGUI::Input *input = HGUI::Input::getInstance();
  if (kind == KeyDown || kind == KeyUp)
    key = input->keyIndexOf(event.key);
  shift = input->isKeyDown(HGUI::Input::kKeyLeftShift) || input->isKeyDown(HGUI::Input::kKeyRightShift);
  ctrl = input->isKeyDown(HGUI::Input::kKeyLeftControl) || input->isKeyDown(HGUI::Input::kKeyRightControl);
  alt = false;
  // Other button numbers leave the field at 0.
  if ((kind == MouseUp || kind == MouseDown) && event.button >= 1 && event.button <= 3)
    button = event.button;
}
