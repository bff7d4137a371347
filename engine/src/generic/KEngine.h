#pragma once
// The engine facade: logging, the window factory, the render-driver choice
// and hi-res picture names.

class KWindowSDL;
class KGraphicSDL;

class KEngine {
public:
  // printf-style; the text (at most 2047 characters) goes to SDL's log as
  // plain text, never as a format.
  static void log(const char *format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 1, 2)))
#endif
      ;

  // Asked before every log line of the calling thread; a gate answering
  // false drops the line. Lets the script host bound what the game's
  // functions log while one script call runs. Null: every line is kept.
  using LogGate = bool (*)();
  static void setLogGate(LogGate gate);

  // Verbose logging to a file is not provided; only logs that it was asked.
  static void enableLog(const char *path, const char *appName, const char *version, int flag);

  // A new, not yet opened engine window; none when flag is non-zero.
  // testWindow marks the temporary window of an acceleration test, which
  // leaves the process-wide window state alone.
  static KWindowSDL *createWindow(int flag = 0, unsigned char testWindow = 0);

  // True until the first engine window object exists; pictures cannot be
  // made before that.
  static bool noWindowYet();

  // A new empty picture; none while no engine window was ever created.
  static KGraphicSDL *createGraphic();

  // Whether a quit (the window closed, SIGTERM) waits in the event queue.
  // For long work between frames; the frame loop still takes the event.
  static bool isQuitPending();

  // 0 OpenGL, 1 Direct3D; other kinds do nothing.
  static void setRenderDriver(int kind);

  // out = folder part of path + "ipad3res_" + file name; at most 1023
  // characters (out must hold 1024 bytes).
  static void makeHiResImagePath(char *out, const char *path);
};
