#include "Scrollable.h"

#include <algorithm>

#include "Shapes.h"

namespace HGUI {

Scrollable::Scrollable() = default;
Scrollable::~Scrollable() = default;

void Scrollable::update() {
  Window::update();
  layoutScroll();
}

void Scrollable::layoutScroll() {
  viewWidth_ = getWidth();
  viewHeight_ = getHeight();
  setScrollX(scrollX_);
  setScrollY(scrollY_);
}

void Scrollable::draw() {
  if (backgroundA_ > 0.01f)
    Shapes::getInstance()->fillRect(nullptr, getScreenLeft(), getScreenTop(), getScreenRight(), getScreenBottom(),
                                    backgroundR_, backgroundG_, backgroundB_, backgroundA_ * getEffectiveAlpha());
  Window::draw();
}

void Scrollable::setScrollX(int x) { scrollX_ = std::clamp(x, 0, std::max(0, contentWidth_ - viewWidth_)); }
void Scrollable::setScrollY(int y) { scrollY_ = std::clamp(y, 0, std::max(0, contentHeight_ - viewHeight_)); }
void Scrollable::setReservedFlag(bool flag) { reservedFlag_ = flag; }
void Scrollable::setKeyScrolling(bool on) { keyScrolling_ = on; }
void Scrollable::setWheelScrolling(bool on) { wheelScrolling_ = on; }

void Scrollable::setBackgroundColour(float r, float g, float b, float a) {
  backgroundR_ = r;
  backgroundG_ = g;
  backgroundB_ = b;
  backgroundA_ = a;
}

void Scrollable::setContentHeight(int h) { contentHeight_ = h; }
void Scrollable::setContentWidth(int w) { contentWidth_ = w; }
int Scrollable::getContentHeight() { return contentHeight_; }
int Scrollable::getContentWidth() { return contentWidth_; }
void Scrollable::scrollToTop() { setScrollY(0); }

} // namespace HGUI
