#include "services/display/DisplaySource.h"

#include "engine/sdl/KWindowSDL.h"

namespace {

// The engine window's display queries only ask SDL about the desktop, so an
// unopened window object answers them before the game's window exists.
class EngineDisplaySource : public DisplaySource {
public:
  int getDesktopWidth() override { return probe_.getDesktopWidth(); }
  int getDesktopHeight() override { return probe_.getDesktopHeight(); }
  bool fitsDesktop(int width, int height) override { return probe_.fitsDesktop(width, height); }

  std::vector<KDisplayMode> enumerateDisplayModes() override {
    // The engine's callback carries no context of its own.
    static std::vector<KDisplayMode> *collecting = nullptr;
    std::vector<KDisplayMode> modes;
    collecting = &modes;
    probe_.enumerateDisplayModes([](KDisplayMode *mode) {
      collecting->push_back(*mode);
      return true;
    });
    collecting = nullptr;
    return modes;
  }

private:
  // A test window: its destructor leaves the engine's globals alone.
  KWindowSDL probe_{true};
};

DisplaySource *g_installed = nullptr;

} // namespace

DisplaySource &DisplaySource::current() {
  if (g_installed)
    return *g_installed;
  static EngineDisplaySource engine;
  return engine;
}

void DisplaySource::install(DisplaySource *source) { g_installed = source; }
