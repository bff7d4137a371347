#pragma once
// The screen sizes the game may use: one list for full screen, one for a
// window, each in the order the platform reports them (the display window
// shows them so). Built once from the display source; the settings check
// their size against it and choose a new one when it is not listed.
#include <cstddef>
#include <vector>

// One size; a size offered at both colour depths is one entry.
struct DisplayMode {
  int width = 0;
  int height = 0;
  bool has16Bit = false;
  bool has32Bit = false;
};

class DisplayModes {
public:
  static constexpr size_t kMaxModes = 100;

  // Built from DisplaySource::current() on first use.
  static DisplayModes *getInstance();
  // The list, or null before the first getInstance.
  static DisplayModes *peekInstance();
  static void destroyInstance();

  // Whether the list for windowed (else full screen) holds that size at
  // that depth: -1 accepts either depth, 16 and 32 need that depth, any
  // other depth matches nothing.
  bool isSupported(int width, int height, int bitsPerPixel, bool windowed) const;

  const std::vector<DisplayMode> &getFullscreenModes() const { return fullscreen_; }
  const std::vector<DisplayMode> &getWindowedModes() const { return windowed_; }
  int getDesktopWidth() const { return desktopWidth_; }
  int getDesktopHeight() const { return desktopHeight_; }

private:
  DisplayModes();
  DisplayModes(const DisplayModes &) = delete;
  DisplayModes &operator=(const DisplayModes &) = delete;

  static void offer(std::vector<DisplayMode> &list, int width, int height, int bitsPerPixel, bool windowed);

  int desktopWidth_ = 0;
  int desktopHeight_ = 0;
  std::vector<DisplayMode> fullscreen_;
  std::vector<DisplayMode> windowed_;
};
