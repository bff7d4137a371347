/*
 * Holds the text and box of the hover help: show() stores the text and has place() compute the
 * box, which draw() then uses until the next placement.
 */
#include "gui/window/Tooltip.h"

#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/window/WindowHost.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

void Tooltip::show(int x, int y, const std::string &text) {
  visible_ = true;
  text_ = text;
  place(x, y);
}

void Tooltip::place(int x, int y) {
  // Without a font the box keeps the size of an unloaded one.
  Font *font = getFont();
  width_ = (font ? font->getStringWidth(text_) : 1) + 2 * marginX_;
  height_ = (font ? font->getHeight() : 1) + 2 * marginY_;
  int sw = HGUI::screenWidth();
  int sh = HGUI::screenHeight();
  x_ = x > 5 ? x : 5;
  // Keeps 5 pixels free on the right: on an 800 wide screen, a 100 wide box asked for at 750 moves
  // to 695.
  if (x_ + width_ > sw - 5)
    x_ = sw - 5 - width_;
  y_ = y + 35;
  // Too close to the bottom: above the pointer instead.
  if (y_ + height_ > sh - 5)
    y_ = y - height_ - 6;
}

void Tooltip::hide() { visible_ = false; }

void Tooltip::draw() {
  if (!visible_)
    return;
  Shapes *shapes = Shapes::getInstance();
  shapes->fillRect(nullptr, x_ - 1, y_ - 1, x_ + width_ + 1, y_ + height_ + 1, 1.0, 0.96, 0.9, 1.0);
  if (Font *font = getFont()) {
    font->setColour(0.0, 0.0, 0.0, 1.0);
    font->drawCentered(text_, x_, x_ + width_, y_ + marginY_);
  }
  // Drawn last, so the outline lies on top of the fill's edge.
  shapes->drawRect(nullptr, x_ - 1, y_ - 1, x_ + width_ + 1, y_ + height_ + 1, 0.0, 0.0, 0.2, 1.0);
}

Font *Tooltip::getFont() {
  // A flag rather than a null test, so a null font given to setFont() is kept and not replaced by
  // the default.
  if (!fontChosen_) {
    font_ = Fonts::getInstance()->getFont(3);
    fontChosen_ = true;
  }
  return font_;
}

void Tooltip::setFont(Font *font) {
  font_ = font;
  fontChosen_ = true;
}

} // namespace HGUI
