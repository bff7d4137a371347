#pragma once
// The engine's text interface: measuring and drawing one font. Coordinates
// are window pixels of the line's top-left unless said otherwise; spacing is
// added after every character; encoding -1 means the glyph set's encoding.
#include <cstdint>

class KTextFace;

// Called by drawStringInRect around the character with the asked index:
// phase 0 before its glyph, 1 after it, 2 at the end of the text when the
// index lies beyond the last character. The box is the character's cell.
typedef void (*KTextCharCallback)(KTextFace *face, void *user, int phase, float left, float top,
                                  float right, float bottom);

class KTextFace {
public:
  virtual ~KTextFace() {}

  virtual int getEncoding() = 0;
  virtual int getHeightPix() = 0;
  virtual float getStringWidth(const char *text, float spacing = 0, float scale = 1,
                               int encoding = -1) = 0;
  virtual float getNCharWidth(const char *text, int count, float spacing = 0, float scale = 1) = 0;
  virtual float getCharWidth(uint32_t codePoint, float spacing = 0) = 0;
  virtual float getZeroMetric(uint32_t codePoint) = 0;
  virtual void setColor(float r, float g, float b, float a) = 0;
  virtual void setColorB(float r, float g, float b, float a) = 0;
  virtual void setAlpha(float alpha) = 0;
  virtual void setBlendMode(int mode) = 0;

  virtual void drawNumberLeft(long number, int x, int y, float spacing = 0) = 0;
  virtual void drawStringLeft(const char *text, int x, int y, float spacing = 0, int encoding = -1) = 0;
  virtual void drawNumberRight(long number, int rightX, int y, float spacing = 0) = 0;
  virtual void drawStringRight(const char *text, int rightX, int y, float spacing = 0) = 0;
  virtual void drawNumberCentered(long number, int x1, int x2, int y, float spacing = 0) = 0;
  virtual void drawStringCentered(const char *text, int x1, int x2, int y, float spacing = 0) = 0;
  virtual void drawStringInRect(const char *text, int x1, int y1, int x2, int y2, int xOffset,
                                int yOffset, float spacing = 0, int charIndex = -1,
                                KTextCharCallback callback = nullptr, void *user = nullptr,
                                int encoding = -1) = 0;
  virtual bool getCharacterSpan(const char *text, int x, int y, int xOffset, float spacing, int index,
                                int *outX1, int *outX2, int encoding = -1) = 0;
  virtual int getCharacterIndexAt(const char *text, int x, int y, int xOffset, float spacing,
                                  int pixelX, bool clamp, int encoding = -1) = 0;

  virtual void drawNumberLeftF(long number, float x, float y, float spacing = 0) = 0;
  // scale multiplies every advance (and the space extra) but not the glyphs.
  virtual void drawStringLeftF(const char *text, float x, float y, float spacing = 0,
                               int encoding = -1, float scale = 1) = 0;
  virtual void drawNumberRightF(long number, float rightX, float y, float spacing = 0) = 0;
  virtual void drawStringRightF(const char *text, float rightX, float y, float spacing = 0) = 0;
  virtual void drawNumberCenteredF(long number, float x1, float x2, float y, float spacing = 0) = 0;
  virtual void drawStringCenteredF(const char *text, float x1, float x2, float y, float spacing = 0) = 0;
  virtual void drawStringInRectF(const char *text, float x1, float y1, float x2, float y2,
                                 float xOffset, float yOffset, float spacing = 0, int charIndex = -1,
                                 KTextCharCallback callback = nullptr, void *user = nullptr,
                                 int encoding = -1) = 0;
  virtual bool getCharacterSpanF(const char *text, float x, float y, float xOffset, float spacing,
                                 int index, float *outX1, float *outX2, int encoding = -1) = 0;
  virtual int getCharacterIndexAtF(const char *text, float x, float y, float xOffset, float spacing,
                                   float pixelX, bool clamp, int encoding = -1) = 0;

  virtual bool hasCharacter(uint32_t codePoint) = 0;
  virtual float getLineSpacing() = 0;
  virtual void setLineSpacing(float spacing) = 0;
  virtual void setSpaceExtra(float extra) = 0;

  // Multi-line text between x1 and x2 from y down. Alignment: 0 left,
  // 1 right, 2 centred, 3 justified, 4 justified breaking anywhere, 5 as 4
  // keeping blanks at line ends. A negative lineHeight means getHeightPix().
  virtual int drawMultiline(const char *text, int x1, int x2, int y, int alignment, float spacing,
                            int lineHeight) = 0;
  // The widest line's width.
  virtual int multilineOp5(const char *text, int x1, int x2, int y, int alignment, float spacing,
                           int lineHeight) = 0;
  // The height of the laid-out text.
  virtual int multilineOp0(const char *text, int x1, int x2, int y, int alignment, float spacing,
                           int lineHeight) = 0;
  // Draws inside the clip rectangle, lines starting at (x1 + xOffset,
  // y1 + yOffset); the character index and callback as drawStringInRect.
  virtual int multilineOp2(const char *text, int x1, int y1, int x2, int y2, int xOffset, int yOffset,
                           int alignment, float spacing, int lineHeight, int charIndex,
                           KTextCharCallback callback, void *user) = 0;
  // The cell of the character with the given index; false when not found.
  virtual bool multilineOp3(const char *text, int x1, int x2, int y, int alignment, float spacing,
                            int lineHeight, int charIndex, int *left, int *top, int *right,
                            int *bottom) = 0;
  // The index of the character at a point; -1 when no line holds it.
  virtual int multilineOp4(const char *text, int x1, int x2, int y, int alignment, float spacing,
                           int lineHeight, int pointX, int pointY) = 0;
  virtual int getLineHeight() = 0;
};
