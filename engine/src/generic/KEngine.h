#pragma once
// The engine facade: logging (and, as the engine grows, the window and
// picture factories).

class KEngine {
public:
  // printf-style; the text (at most 2047 characters) goes to SDL's log as
  // plain text, never as a format.
  static void log(const char *format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 1, 2)))
#endif
      ;
};
