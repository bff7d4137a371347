#pragma once
// Where the display facts come from: the desktop size, whether a window of
// a size fits on the desktop, and the modes the screen offers. The game asks
// the engine; tests install a fixed screen. These are read before the
// engine window is opened, so nothing here needs one.
#include "engine/src/generic/KWindow.h"

#include <vector>

class DisplaySource {
public:
  virtual ~DisplaySource() = default;

  virtual int getDesktopWidth() = 0;
  virtual int getDesktopHeight() = 0;
  // Width fits the desktop and height leaves room for a title bar.
  virtual bool fitsDesktop(int width, int height) = 0;
  // The modes of the first display in the order the platform lists them;
  // 24-bit modes come as 32-bit.
  virtual std::vector<KDisplayMode> enumerateDisplayModes() = 0;

  // The installed source, else the engine's.
  static DisplaySource &current();
  // Not owned; null returns to the engine's.
  static void install(DisplaySource *source);
};
