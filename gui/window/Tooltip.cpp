#include "Tooltip.h"

#include "Manager.h"

namespace HGUI {

namespace {
// PENDING fonts/shapes merge
int textWidth(Font *, const std::string &) { return 1; }
int fontHeight(Font *) { return 1; }
Font *tableFont(int) { return nullptr; }
void drawBox(int, int, int, int, Font *, const std::string &, int) {}
} // namespace

void Tooltip::show(int x, int y, const std::string &text) {
  visible_ = true;
  text_ = text;
  place(x, y);
}

void Tooltip::place(int x, int y) {
  Font *font = getFont();
  width_ = textWidth(font, text_) + 2 * marginX_;
  height_ = fontHeight(font) + 2 * marginY_;
  Manager *m = Manager::getInstance();
  int sw = m->getScreenWidth();
  int sh = m->getScreenHeight();
  x_ = x > 5 ? x : 5;
  if (x_ + width_ > sw - 5)
    x_ = sw - 5 - width_;
  y_ = y + 35;
  // Too close to the bottom: above the pointer instead.
  if (y_ + height_ > sh - 5)
    y_ = y - height_ - 6;
}

void Tooltip::hide() { visible_ = false; }

void Tooltip::draw() {
  if (visible_)
    drawBox(x_, y_, width_, height_, getFont(), text_, marginY_);
}

Font *Tooltip::getFont() {
  if (!fontChosen_) {
    font_ = tableFont(3);
    fontChosen_ = true;
  }
  return font_;
}

void Tooltip::setFont(Font *font) {
  font_ = font;
  fontChosen_ = true;
}

} // namespace HGUI
