/*
 * Sorts the modes of the display source into a windowed and a full-screen list, merging the colour
 * depths of one size into one entry. The constructor does this once, on the first getInstance, and
 * isSupported then only searches the finished lists. A change of display source shows only after
 * destroyInstance and a new getInstance.
 */
#include "services/display/DisplayModes.h"

#include "services/display/DisplaySource.h"
#include "services/options/Options.h"

namespace {
DisplayModes *g_instance = nullptr;
}

DisplayModes *DisplayModes::getInstance() {
  if (!g_instance)
    g_instance = new DisplayModes();
  return g_instance;
}

DisplayModes *DisplayModes::peekInstance() { return g_instance; }

void DisplayModes::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

DisplayModes::DisplayModes() {
  DisplaySource &source = DisplaySource::current();
  desktopWidth_ = source.getDesktopWidth();
  desktopHeight_ = source.getDesktopHeight();
  for (const KDisplayMode &mode : source.enumerateDisplayModes()) {
    offer(windowed_, mode.width, mode.height, mode.bitsPerPixel, true);
    offer(fullscreen_, mode.width, mode.height, mode.bitsPerPixel, false);
  }
  // Full screen always has one size to fall back on.
  if (fullscreen_.empty()) {
    DisplayMode fallback;
    // Both sides must be large enough: a 1280x720 desktop fails on its height and gets 800x600.
    bool big = desktopWidth_ >= 1024 && desktopHeight_ >= 768;
    fallback.width = big ? 1024 : 800;
    fallback.height = big ? 768 : 600;
    fallback.has32Bit = true;
    fullscreen_.push_back(fallback);
  }
}

void DisplayModes::offer(std::vector<DisplayMode> &list, int width, int height, int bitsPerPixel, bool windowed) {
  for (DisplayMode &mode : list) {
    if (mode.width == width && mode.height == height) {
      if (bitsPerPixel == 16)
        mode.has16Bit = true;
      else if (bitsPerPixel == 32)
        mode.has32Bit = true;
      // A size already listed ends here whatever its depth, so no size is entered twice.
      return;
    }
  }
  if (bitsPerPixel != 16 && bitsPerPixel != 32)
    return;
  // The limit counts sizes, not reported modes: a size already in a full list can still gain a
  // depth above.
  if (list.size() >= kMaxModes || !Options::isValidResolution(width, height, windowed))
    return;
  DisplayMode mode;
  mode.width = width;
  mode.height = height;
  mode.has16Bit = bitsPerPixel == 16;
  mode.has32Bit = bitsPerPixel == 32;
  list.push_back(mode);
}

bool DisplayModes::isSupported(int width, int height, int bitsPerPixel, bool windowed) const {
  for (const DisplayMode &mode : windowed ? windowed_ : fullscreen_) {
    if (mode.width != width || mode.height != height)
      continue;
    switch (bitsPerPixel) {
    case -1:
      return mode.has16Bit || mode.has32Bit;
    case 16:
      return mode.has16Bit;
    case 32:
      return mode.has32Bit;
    default:
      return false;
    }
  }
  return false;
}
