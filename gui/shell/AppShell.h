#pragma once
// The application shell between the program entry and the game: reads the
// command-line switches, chooses the render driver, runs the game's
// start-up and shut-down hooks and hands the frame loop the Manager's
// update tick and draw.
#include <string>

#include "engine/sdl/KMain.h"

class KWindowSDL;

namespace AppShell {

// What the joined command line asks for. Each switch is found as a plain
// substring anywhere in the text.
struct Switches {
  bool verbose = false;
  bool openGL = false;
  bool direct3D = false;
  bool metal = false;
  bool mipmaps = true;
  // The render driver the engine is told: Direct3D unless only OpenGL was
  // asked for.
  bool useDirect3D() const { return direct3D || !openGL; }
};
Switches parseSwitches(const std::string &arguments);

// The switches of the running program (start-up values until startUp).
const Switches &getSwitches();
// Image loading reads this: off after "-nomipmaps".
bool mipmapsEnabled();
void setMipmapsEnabled(bool on);
// Back to the start-up values (tests).
void resetSwitches();

// The four operations the frame loop calls.
KWindowSDL *startUp(const char *arguments);
void runUpdateTick();
void runDrawFrame();
void shutDown();

// The four operations bundled for KMain::run.
KShell make();

} // namespace AppShell
