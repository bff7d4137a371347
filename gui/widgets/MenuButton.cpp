/*
 * Draws a button as a filled rectangle with a doubled border and one line of text, taking all
 * three colours from the table row of the current button state. Setting the text also resizes the
 * button while auto-size is on, provided a font is available at that moment. The window's own
 * drawing comes last, on top of these.
 */
#include "gui/widgets/MenuButton.h"

#include "gui/text/Font.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

MenuButton::MenuButton() = default;
MenuButton::~MenuButton() = default;

void MenuButton::set(int state, int part, float r, float g, float b, float a) {
  float *c = colours_[state][part];
  c[0] = r;
  c[1] = g;
  c[2] = b;
  c[3] = a;
}

void MenuButton::setText(const std::string &text) {
  text_ = text;
  fitToText();
}

void MenuButton::fitToText() {
  Font *font = getFont();
  if (!fitText_ || !font)
    return;
  // Measured with a dash so the box keeps some room after the last letter.
  setSize(font->getStringWidth(text_ + "-") + 20, font->getHeight());
}

void MenuButton::draw() {
  static const float kNone[3][4] = {};
  // A state outside 0..3 picks an all-zero row, so everything is drawn with alpha 0 instead of
  // reading beyond the table.
  const float(*c)[4] = state_ >= 0 && state_ <= 3 ? colours_[state_] : kNone;
  double alpha = getEffectiveAlpha();
  int l = getScreenLeft(), t = getScreenTop(), r = getScreenRight(), b = getScreenBottom();
  Font *font = getFont();
  if (font)
    font->setColour(c[kText][0], c[kText][1], c[kText][2], c[kText][3] * alpha);
  Shapes *shapes = Shapes::getInstance();
  const float *bg = c[kBackground];
  shapes->fillRect(nullptr, l, t, r, b, bg[0], bg[1], bg[2], bg[3] * alpha);
  const float *border = c[kBorder];
  shapes->drawRect(nullptr, l, t, r, b, border[0], border[1], border[2], border[3] * alpha);
  shapes->drawRect(nullptr, l + 1, t + 1, r - 1, b - 1, border[0], border[1], border[2], border[3] * alpha);
  if (font) {
    int x = leftAligned_ ? l + 10 : l + (getWidth() - font->getStringWidth(text_)) / 2;
    int y = t + (getHeight() - font->getHeight()) / 2;
    font->drawLeft(text_, x, y);
  }
  Window::draw();
}

} // namespace HGUI
