#pragma once
// Process-wide input state: engine key codes and their SDL scancodes, the
// key-down state, US-layout characters, the mouse, and up to 16 game
// controllers packed to the front of their slots.
#include <SDL.h>
#include <cstdint>

class KWindowSDL;

class KInput {
public:
  static constexpr int kMaxControllers = 16;
  static constexpr int kControllerButtons = 21;

  // Builds the key tables, clears the key state and scans for controllers.
  static void initialize(KWindowSDL *window);
  // Closes every held controller; input is not ready afterwards.
  static void shutdown();
  static bool isReady();
  // The window given to initialize, while input is ready.
  static KWindowSDL *getWindow();

  static int16_t getMouseX();
  static int16_t getMouseY();
  static uint32_t updateRelativeMouse();
  static int getRelativeMouseX();
  static int getRelativeMouseY();
  static void showCursor();
  static void hideCursor();
  static void setRelativeMouseMode(bool on);
  static bool getRelativeMouseMode();
  static void centerMouse();

  // False for every code outside the engine's keys (0..106).
  static bool isKeyDown(int key);
  // The US-layout character of a key; '?' with produced false when the key
  // types nothing.
  static char keyToChar(int key, bool shift, bool *produced);
  // While text input is on, typed characters come from the platform's text
  // events (so every keyboard layout types what its keys show) and key
  // presses give only the backspace; off (the default), key presses give
  // the US-layout characters above.
  static void startTextInput();
  static void stopTextInput();
  static bool isTextInputOn();

  static bool enableJoystick(int index);
  static bool isControllerButtonDown(int slot, int button);
  static int getControllerAxisX(int slot, int stick);
  static int getControllerAxisY(int slot, int stick);
  static void rescanControllers();
  static const char *getControllerName(int slot);
  static const char *getControllerCompanyName(int slot);

  // Used by the event pump.
  static int scancodeToKey(int scancode);
  static int keyToScancode(int key);
  static void setKeyDown(int key, bool down);
};
