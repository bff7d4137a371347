/*
 * Eases a shown fraction towards a target on each update and draws it as a grey fill in a black
 * box.
 */
#include "gui/widgets/ProgressBar.h"

#include <cmath>

#include "gui/time/FrameTimer.h"
#include "gui/util/NumberUtils.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

ProgressBar::ProgressBar() = default;
ProgressBar::~ProgressBar() = default;

void ProgressBar::setValue(double v) {
  // NaN would never settle; it counts as empty.
  target_ = std::isnan(v) ? 0.0 : v;
  clampDouble(&target_, 0.0, 1.0);
}

void ProgressBar::setValueImmediate(double v) {
  setValue(v);
  shown_ = target_;
}

int ProgressBar::getLength() { return getWidth(); }

int ProgressBar::getFillPixels() { return roundToInt(getLength() * shown_); }

void ProgressBar::update() {
  const double d = target_ - shown_;
  // A gap of 0.5 gives 2.1 per second, so a frame of 0.1 s moves the bar by 0.21.
  const double speed = d >= 0 ? 4 * d + 0.1 : 4 * d - 0.1;
  shown_ += FrameTimer::getInstance()->getFrameTime() * speed;
  // The target bounds the step, so a long frame lands on it. At the target the speed is still 0.1,
  // and this clamp undoes that step.
  if (speed > 0)
    clampDouble(&shown_, 0.0, target_);
  else
    clampDouble(&shown_, target_, 1.0);
  Window::update();
}

void ProgressBar::draw() {
  Shapes *shapes = Shapes::getInstance();
  const int L = getScreenLeft(), T = getScreenTop(), B = getScreenBottom();
  shapes->fillRect(nullptr, L, T, getScreenRight(), B, 0, 0, 0, 1);
  shapes->fillRect(nullptr, L + 1, T + 1, L + getFillPixels() + 1, B - 1, 0.5, 0.5, 0.5, 1);
}

} // namespace HGUI
