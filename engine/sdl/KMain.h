#pragma once
// The program's body: SDL start, the joined command line, the application
// shell's start-up, the frame loop, the shell's shut-down and SDL's end.
// The shell's four operations and the clock are passed in so that the
// stand-in shell, the real one and the tests can each bring their own.
#include <cstdint>
#include <functional>

class KWindow;

struct KShell {
  // Gets the joined arguments; answers the opened engine window.
  std::function<KWindow *(const char *argText)> startUp;
  std::function<void()> runUpdateTick;
  std::function<void()> runDrawFrame;
  std::function<void()> shutDown;
};

// Milliseconds, wrapping like SDL_GetTicks.
typedef std::function<uint32_t()> KClock;

namespace KMain {

constexpr int kArgumentBufferSize = 1000;

// Runs the whole program; 1 when SDL cannot start or the shell opened no
// window, else 0.
int run(int argc, char **argv, const KShell &shell);
int run(int argc, char **argv, const KShell &shell, const KClock &clock);

// Each argument after the program's name followed by one blank, at most
// 999 characters (out holds kArgumentBufferSize bytes).
void joinArguments(int argc, char **argv, char *out);

// Runs passes until the window's quit flag is set after a pass.
void runFrameLoop(KWindow *window, const KShell &shell, const KClock &clock);

// Closes the audio device when it was opened and quits SDL_mixer and SDL.
void shutDownSdl();

} // namespace KMain
