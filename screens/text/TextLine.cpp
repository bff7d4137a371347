/*
 * Keeps a text with its layout settings and puts off measuring until draw. The setters for text,
 * font and alignment raise needsMeasuring_, and draw then has measure store the wrapped height and
 * the vertical offset. Wrap width and box height raise no flag, so set them before the draw that
 * measures.
 */
#include "screens/text/TextLine.h"

#include "gui/text/Font.h"

void TextLine::setText(const std::string &text) {
  text_ = text;
  needsMeasuring_ = true;
}

void TextLine::setFont(Font *font) {
  font_ = font;
  needsMeasuring_ = true;
}

void TextLine::setAlignment(int alignment) {
  alignment_ = alignment;
  needsMeasuring_ = true;
}

void TextLine::setVerticalAlignment(int alignment) {
  verticalAlignment_ = alignment;
  needsMeasuring_ = true;
}

void TextLine::setColour(float r, float g, float b, float a) {
  colour_[0] = r;
  colour_[1] = g;
  colour_[2] = b;
  colour_[3] = a;
}

// The two numberings differ: Centred is 1 here but 2 for the font, Right the reverse. Unknown
// codes count as left.
int TextLine::styleCode(int alignment) {
  switch (alignment) {
  case Centred:
    return 2;
  case Right:
    return 1;
  case Justified:
    return 3;
  default:
    return 0;
  }
}

void TextLine::measure() {
  measuredHeight_ =
      font_ ? font_->getMultilineHeight(text_, 0, boxWidth_, 0, styleCode(alignment_), 0, -1) : 0;
  switch (verticalAlignment_) {
  case Top:
    verticalOffset_ = 0;
    break;
  case Middle:
    // A text 40 high in a box of 100 starts 30 down; one taller than the box gets a negative
    // offset.
    verticalOffset_ = (boxHeight_ - measuredHeight_) / 2;
    break;
  case Bottom:
    verticalOffset_ = boxHeight_ - measuredHeight_;
    break;
  default:
    // An unknown code keeps the previous layout.
    break;
  }
  needsMeasuring_ = false;
}

void TextLine::draw(int x, int y) {
  if (needsMeasuring_)
    measure();
  if (!font_)
    return;
  font_->setColour(colour_[0], colour_[1], colour_[2], colour_[3] * alphaFactor_);
  font_->drawMultiline(text_, x, x + boxWidth_, y + verticalOffset_, styleCode(alignment_), 0,
                       font_->getHeight() + 2);
}
