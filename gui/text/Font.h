#pragma once
// One TrueType font of the font table: the engine's text renderer with the
// file it came from and a character spacing (kerning) that every draw and
// measure call passes on.
#include <string>

class KTrueText;
class Font;

// Where a draw call put a text: the box its line, or its wrapped lines,
// cover on the screen.
struct DrawnText {
  const Font *font = nullptr;
  std::string text;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Told of every text drawn while it is installed, so that the layout of a
// window's texts can be checked.
class TextDrawWatcher {
public:
  virtual ~TextDrawWatcher() = default;
  virtual void textDrawn(const DrawnText &text) = 0;
};

class Font {
public:
  // Null stops telling.
  static void setDrawWatcher(TextDrawWatcher *watcher);

  Font() = default;
  ~Font();
  Font(const Font &) = delete;
  Font &operator=(const Font &) = delete;

  // Renders every character of the string table into the font's glyph
  // pages, then opens the file. A missing or unreadable file still yields a
  // renderer (with no face): sizes answer their minimum and drawing does
  // nothing.
  void loadTrueTypeFont(const std::string &path, float kerning);

  void setHeight(int pixels);
  // The line height in pixels; never below 1 (callers divide by it).
  int getHeight() const;
  // The size given to setHeight (the line height is a little more); 0
  // before a renderer exists.
  int getSize() const;
  void setColour(double r, double g, double b, double a);
  // Stored as floor(value).
  void setKerning(float value);
  float getKerning() const { return static_cast<float>(kerning_); }
  const std::string &getFileName() const { return fileName_; }

  // From now on only the characters of this text are drawn (and measured;
  // others as missing ones), each exactly as before, from a far smaller
  // glyph page: for a font that only ever shows one text.
  void limitToText(const std::string &text);

  // Truncated pixel width; 1 before a renderer exists.
  int getStringWidth(const std::string &text) const;
  // The text starts at x.
  void drawLeft(const std::string &text, int x, int y) const;
  // The text ends at x.
  void drawRight(const std::string &text, int x, int y) const;
  // Centred between x1 and x2.
  void drawCentered(const std::string &text, int x1, int x2, int y) const;
  // Wrapped between x1 and x2 from y down. style 0..5 selects the alignment
  // (anything else draws as 0); a negative lineHeight means the font's own.
  void drawMultiline(const std::string &text, int x1, int x2, int y, int style, float spacing,
                     int lineHeight) const;
  // The height drawMultiline with the same arguments covers; 0 before a
  // renderer exists.
  int getMultilineHeight(const std::string &text, int x1, int x2, int y, int style, float spacing,
                         int lineHeight) const;

  // The renderer, or null before loadTrueTypeFont.
  KTrueText *getTrueText() const { return text_; }

private:
  void tellDrawn(const std::string &text, int left, int top, int right, int bottom) const;

  KTrueText *text_ = nullptr;
  std::string fileName_;
  int kerning_ = 0;
};
