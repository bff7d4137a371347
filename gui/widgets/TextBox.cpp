/*
 * Shows a text wrapped to the window's width and keeps the content height equal to the wrapped
 * text's height, from which the scrollable derives its vertical bar. The height is asked for on
 * every update but measured anew only when something it depends on has changed.
 */
#include "gui/widgets/TextBox.h"

#include "gui/text/Font.h"

namespace HGUI {

TextBox::TextBox(int horizontalAlignment, int verticalAlignment)
    : horizontalAlignment_(horizontalAlignment), verticalAlignment_(verticalAlignment) {
  if (Font *font = getFont()) {
    arrowStep_ = font->getHeight();
    keyStep_ = font->getHeight();
  }
}

TextBox::~TextBox() = default;

void TextBox::setText(const std::string &text) {
  text_ = text;
  rewrap_ = true;
}

void TextBox::setLineSpacing(int pixels) { lineSpacing_ = pixels; }

int TextBox::wrapStyle() const {
  switch (horizontalAlignment_) {
  case AlignRight:
    return 1;
  case AlignCentre:
    return 2;
  default:
    return 0;
  }
}

int TextBox::lineHeight(Font *font) const { return font->getHeight() + lineSpacing_; }

int TextBox::measureHeight() {
  Font *font = getFont();
  if (!font)
    return 0;
  const void *face = font->getTrueText();
  const int x1 = getScreenLeft(), x2 = getScreenRight(), style = wrapStyle(), line = lineHeight(font);
  Measure &m = measure_;
  // The cache key holds each input that can alter the wrapping or the line height; a new input to
  // the measurement must be added here too, or a stale height is returned.
  if (!m.valid || m.text != text_ || m.face != face || m.x1 != x1 || m.x2 != x2 || m.style != style ||
      m.lineHeight != line) {
    m.valid = true;
    m.text = text_;
    m.face = face;
    m.x1 = x1;
    m.x2 = x2;
    m.style = style;
    m.lineHeight = line;
    m.height = font->getMultilineHeight(text_, x1, x2, getScreenTop(), style, 0.0f, line);
  }
  return m.height;
}

void TextBox::update() {
  Window::update();
  if (rewrap_) {
    setContentHeight(measureHeight());
    rewrap_ = false;
  }
  // A width of 0 rules out a horizontal bar, as lines wrap at the window's edges.
  setContentWidth(0);
  setContentHeight(measureHeight());
  layoutScroll();
}

void TextBox::draw() {
  Scrollable::draw();
  Font *font = getFont();
  if (!font)
    return;
  int y = getScreenTop();
  // Text 40 high in a box of 100 starts 30 pixels down.
  if (verticalAlignment_ == AlignCentre)
    y += (getHeight() - getContentHeight()) / 2;
  font->setColour(0.0, 0.0, 0.0, getEffectiveAlpha());
  font->drawMultiline(text_, getScreenLeft(), getScreenRight(), y, wrapStyle(), 0.0f, lineHeight(font));
}

void TextBox::setScrollY(int y) { setScrollYInSteps(y, fontLineHeight()); }

} // namespace HGUI
