#pragma once
// Stand-in for the settings service until it exists: the display settings
// the Manager opens its window with, the run counter, the detail and cursor
// settings and whether controllers start enabled. Plain values with the
// defaults of a fresh settings file; nothing is read from or written to
// disk. Tests change them through the setters and reset() between cases.
#include <string>

namespace OptionsStandIn {

int getWidth();
int getScreenHeight();
// Bits per pixel; -1 when windowed.
int getFullscreenDepth();
bool getVsync();
bool isWindowed();
void setDisplay(int width, int height, int depth, bool windowed, bool vsync);

// The string table's "windowtitleasciisafe" when it has that key, else its
// "windowtitle"; the game's name when the table has neither.
std::string getWindowTitle();

// Replaces the display size in effect with a supported mode chosen from
// the desktop size (wide desktops try the wide sizes first), keeping the
// windowed flag.
void chooseDisplayMode();
// Here only logged and counted.
void writeXML();
int getWriteCount();

// 1 on a first run.
int getNumRuns();
void setNumRuns(int runs);
bool isHighDetail();
void setHighDetail(bool on);

// Whether the game draws its own mouse pointer (on by default).
bool isCustomCursor();
void setCustomCursor(bool on);

// Whether controllers are enabled when the input state is created.
bool isJoystickOnNew();
void setJoystickOnNew(bool on);

// Back to the start-up values.
void reset();

} // namespace OptionsStandIn
