#pragma once
// The devices the player's goo reads: keys by the engine's key index (0 left,
// 1 up, 2 down, 3 right arrow, 25..50 the letters A..Z), the mouse as the
// framework polled it this tick, and the game controllers' left stick and
// d-pad. The game reads the framework's input state; tests may install a
// source of their own for what they cannot set there.
#include "gui/util/Point.h"

class GooInput {
public:
  virtual ~GooInput() = default;

  virtual bool isKeyDown(int key) const;
  // While the console is open its keys are not the goo's.
  virtual bool isConsoleOpen() const;
  // Pixels moved since the last poll.
  virtual Point getMouseMotion() const;
  // Window pixels.
  virtual Point getMousePosition() const;
  virtual bool isLeftButtonDown() const;
  virtual bool isRightButtonDown() const;
  // Each component -1..1, y down.
  virtual Point getLeftStick(int slot) const;
  virtual bool isDpadLeft(int slot) const;
  virtual bool isDpadRight(int slot) const;
  virtual bool isDpadUp(int slot) const;
  virtual bool isDpadDown(int slot) const;

  // The installed source, or the framework's.
  static const GooInput &current();
  // Not owned; null restores the framework's.
  static void install(const GooInput *source);
};
