#pragma once
// A block of text in one font, wrapped to a box width and aligned inside the
// box. The wrapped height is measured lazily, on the first draw after the
// text, the font or an alignment changed.
#include <string>

class Font;

class TextLine {
public:
  // Horizontal alignment codes.
  enum { Left = 0, Centred = 1, Right = 2, Justified = 3 };
  // Vertical alignment codes.
  enum { Top = 0, Middle = 1, Bottom = 2 };

  void setText(const std::string &text);
  void setFont(Font *font);
  void setAlignment(int alignment);
  void setVerticalAlignment(int alignment);
  void setColour(float r, float g, float b, float a);
  void setAlphaFactor(float factor) { alphaFactor_ = factor; }
  // Callers set these together with the text; they do not re-measure.
  void setWrapWidth(int width) { boxWidth_ = width; }
  void setBoxHeight(int height) { boxHeight_ = height; }

  void draw(int x, int y);

  const std::string &getText() const { return text_; }
  int getMeasuredHeight() const { return measuredHeight_; }
  int getVerticalOffset() const { return verticalOffset_; }
  bool needsMeasuring() const { return needsMeasuring_; }
  // The font's style code for a horizontal alignment.
  static int styleCode(int alignment);

private:
  void measure();

  int verticalOffset_ = 0;
  std::string text_;
  Font *font_ = nullptr;
  int alignment_ = Left;
  int verticalAlignment_ = Top;
  float colour_[4] = {0, 0, 0, 1};
  float alphaFactor_ = 1;
  int boxWidth_ = -1;
  int boxHeight_ = -1;
  int measuredHeight_ = 0;
  bool needsMeasuring_ = true;
};
