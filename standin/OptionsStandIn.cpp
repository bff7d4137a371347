/*
 * Holds all settings in one plain struct that the getters read and the setters change, so reset
 * only has to assign a fresh one. chooseDisplayMode asks DisplayModesStandIn about a fixed list of
 * sizes and stores the first supported one through setDisplay.
 */
#include "standin/OptionsStandIn.h"

#include "gui/app/DebugFile.h"
#include "standin/DisplayModesStandIn.h"
#include "gui/data/StringTable.h"

#include <SDL.h>

namespace {

struct Settings {
  int width = 1024;
  int height = 768;
  int depth = -1;
  bool windowed = true;
  bool vsync = true;
  int numRuns = 1;
  bool highDetail = false;
  bool customCursor = true;
  bool joystickOnNew = true;
  int writes = 0;
};

Settings g_settings;

struct Mode {
  int width, height;
};

} // namespace

namespace OptionsStandIn {

int getWidth() { return g_settings.width; }
int getScreenHeight() { return g_settings.height; }
// The stored depth survives while windowed, so it applies again once the windowed flag is cleared.
int getFullscreenDepth() { return g_settings.windowed ? -1 : g_settings.depth; }
bool getVsync() { return g_settings.vsync; }
bool isWindowed() { return g_settings.windowed; }

void setDisplay(int width, int height, int depth, bool windowed, bool vsync) {
  g_settings.width = width;
  g_settings.height = height;
  g_settings.depth = depth;
  g_settings.windowed = windowed;
  g_settings.vsync = vsync;
}

std::string getWindowTitle() {
  StringTable *table = StringTable::getInstance();
  if (table->contains("windowtitleasciisafe"))
    return table->getString("windowtitleasciisafe");
  if (table->contains("windowtitle"))
    return table->getString("windowtitle");
  return "Grey Goo";
}

void chooseDisplayMode() {
  SDL_DisplayMode desktop;
  // If SDL cannot report the desktop, the checks stop before its size is read and the desktop
  // counts as not wide. The limit includes 16:10: 1440 by 900 gives exactly 1.6 and is wide, while
  // 1280 by 1024 gives 1.25 and is not.
  bool wide = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.h > 0 &&
              static_cast<double>(desktop.w) / desktop.h >= 1.6;
  static const Mode kWide[] = {{1280, 800}, {1440, 900}, {1366, 768}, {1920, 1080}};
  static const Mode kAny[] = {{1024, 768}, {800, 600}};
  const int depths[] = {32, 16};
  bool windowed = g_settings.windowed;
  // Depth is the outer loop, so every size is tried at 32 bits before any at 16, and list order
  // decides within a depth. On a wide desktop with nothing marked unsupported, the result is 1280
  // by 800 at 32. A windowed query passes -1, yet the loop's depth is what gets stored.
  for (int depth : depths) {
    if (wide)
      for (const Mode &m : kWide)
        if (DisplayModesStandIn::isSupported(m.width, m.height, windowed ? -1 : depth, windowed)) {
          setDisplay(m.width, m.height, depth, windowed, g_settings.vsync);
          return;
        }
    for (const Mode &m : kAny)
      if (DisplayModesStandIn::isSupported(m.width, m.height, windowed ? -1 : depth, windowed)) {
        setDisplay(m.width, m.height, depth, windowed, g_settings.vsync);
        return;
      }
  }
  // Nothing reported as supported: the smallest layout the screens know.
  setDisplay(800, 600, 32, windowed, g_settings.vsync);
}

void writeXML() {
  DebugFile::getInstance()->write("Options->writeXML");
  ++g_settings.writes;
}
int getWriteCount() { return g_settings.writes; }

int getNumRuns() { return g_settings.numRuns; }
void setNumRuns(int runs) { g_settings.numRuns = runs; }
bool isHighDetail() { return g_settings.highDetail; }
void setHighDetail(bool on) { g_settings.highDetail = on; }

bool isCustomCursor() { return g_settings.customCursor; }
void setCustomCursor(bool on) { g_settings.customCursor = on; }

bool isJoystickOnNew() { return g_settings.joystickOnNew; }
void setJoystickOnNew(bool on) { g_settings.joystickOnNew = on; }

void reset() { g_settings = Settings(); }

} // namespace OptionsStandIn
