/*
 * Runs a timed effect on a window: attach() prepares the window, update() turns elapsed time into
 * progress from 0 to 1 and moves or fades the window by it, and drawOverlay() paints the colour
 * effects over the parent's area. The type number chooses the effect and also whether
 * applyEndVisibility() leaves the window shown. A transition owns its chained successor until it
 * hands it to the window host, on finishing or on destruction. A list of live transitions lets
 * forgetWindow() clear pointers to a window that is going away.
 */
#include "gui/window/Transition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "gui/time/FrameTimer.h"
#include "gui/window/WindowHost.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/Point.h"
#include "gui/shapes/Shapes.h"
#include "gui/window/Window.h"

namespace HGUI {

namespace {

// Every transition alive, so a window going away can be forgotten by all.
std::vector<Transition *> &liveTransitions() {
  static std::vector<Transition *> list;
  return list;
}

// Out of sight above any screen until the first update lays the window out.
constexpr int kOutOfSightY = -2000;

bool alignsVertically(Window *w) {
  int v = w->getVerticalAlignment();
  return v == Window::AlignTop || v == Window::AlignBottom || v == Window::AlignCentre;
}

} // namespace

Transition::Transition() {
  WindowHost *m = WindowHost::current();
  red_ = m ? m->getDefaultRed() : 0.0;
  green_ = m ? m->getDefaultGreen() : 0.0;
  blue_ = m ? m->getDefaultBlue() : 0.0;
  liveTransitions().push_back(this);
}

Transition::~Transition() {
  auto &live = liveTransitions();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // Hands the successor over if that has not happened yet; what is left in next_ afterwards had no
  // target and is deleted here.
  handOverNext();
  delete next_;
}

void Transition::handOverNext() {
  if (!next_ || !nextTarget_)
    return;
  Transition *next = next_;
  Window *target = nextTarget_;
  // Cleared before the handover, so ownership leaves this object once and the destructor cannot
  // delete a queued transition.
  next_ = nullptr;
  nextTarget_ = nullptr;
  if (WindowHost *m = WindowHost::current())
    m->queueTransition(next, target);
  else
    delete next;
}

void Transition::forgetWindow(Window *window) {
  // Copied: deleting a chained transition changes the live list.
  std::vector<Transition *> live = liveTransitions();
  for (Transition *t : live) {
    // An earlier round may have deleted this entry of the copy, so it is looked up in the real
    // list before it is touched.
    if (std::find(liveTransitions().begin(), liveTransitions().end(), t) ==
        liveTransitions().end())
      continue;
    if (t->target_ == window)
      t->target_ = nullptr;
    if (t->nextTarget_ == window) {
      t->nextTarget_ = nullptr;
      Transition *next = t->next_;
      t->next_ = nullptr;
      delete next;
    }
  }
}

void Transition::setType(int type) {
  type_ = type;
  // These types end with the window hidden; the others leave it visible.
  showing_ = !(type == 2 || type == 4 || type == 5 || type == 7 || type == 10);
}

void Transition::setColour(double r, double g, double b) {
  red_ = r;
  green_ = g;
  blue_ = b;
}

void Transition::setDuration(double seconds) {
  // Also catches NaN, so progress never divides by zero or NaN.
  duration_ = seconds > 0.05 ? seconds : 0.05;
}

void Transition::setNext(Transition *next) {
  // Setting the same successor again must not delete the object about to be kept.
  if (next == next_)
    return;
  delete next_;
  next_ = next;
}

void Transition::attach(Window *window) {
  target_ = window;
  if (!window)
    return;
  window->setVisible(true);
  // Starts transparent, so the window does not flash at full strength before the first update.
  if (hasType(9))
    window->setEffectiveAlpha(0.0);
  if (hasType(8)) {
    placedX_ = window->getX();
    placedY_ = window->getY();
    movedOutOfSight_ = true;
    window->setY(kOutOfSightY);
  }
}

void Transition::update() {
  double frameTime = FrameTimer::getInstance()->getFrameTime();
  elapsed_ += frameTime;
  progress_ = elapsed_ / duration_;
  if (progress_ < 0.0)
    progress_ = 0.0;
  if (progress_ > 1.0)
    progress_ = 1.0;
  if (progress_ >= 1.0) {
    // The successor is handed over only on the tick that finishes, and even when the target has
    // gone, since the target is checked later.
    bool wasFinished = finished_;
    finished_ = true;
    if (!wasFinished)
      handOverNext();
  }
  if (!target_)
    return;
  if (capturePending_) {
    capturePending_ = false;
    // The layout brings an aligned window back from out of sight; any other
    // window would stay there, so it slides in to where it was.
    if (movedOutOfSight_ && !alignsVertically(target_))
      target_->setY(placedY_);
    // Taken once, on the first update with a target; later ticks measure from this fixed point, so
    // rounding errors do not add up.
    startX_ = target_->getX();
    startY_ = target_->getY();
  }
  if (hasType(1) || hasType(2))
    return;

  // Speed is distance divided by duration, so the eased time covers an eased share of the way. For
  // 600 pixels in 2 seconds with automatic easing, half progress gives 0.25 * 2 = 0.5 seconds at
  // 300 pixels a second, or 150 pixels.
  if (hasType(7))
    slide(ease(progress_) * duration_);
  // Runs the same path backwards: the full distance away at progress 0, the captured position at
  // 1.
  if (hasType(8))
    slide((1.0 - ease(progress_)) * duration_);
  if (hasType(9))
    target_->setEffectiveAlpha(target_->getAlpha() * progress_);
  else if (hasType(10))
    target_->setEffectiveAlpha(target_->getAlpha() - target_->getAlpha() * progress_);
}

void Transition::slide(double time) {
  double a = angle_ * kDegreesToRadians;
  double travelled = getSlideSpeed() * time;
  target_->setX(roundToInt(startX_ + std::cos(a) * travelled));
  // Screen y grows downwards, so the sine is subtracted and 90 degrees moves the window up.
  target_->setY(roundToInt(startY_ - std::sin(a) * travelled));
}

double Transition::ease(double p) const {
  // Written as a negation so that NaN also becomes 0.
  if (!(p > 0.0))
    p = 0.0;
  if (p > 1.0)
    p = 1.0;
  double e;
  switch (easing_) {
  case EaseAuto:
    // Slides out accelerate; everything else decelerates.
    e = hasType(7) ? p * p : std::sqrt(p);
    break;
  case EaseLinear:
    e = p;
    break;
  case EaseSquareRoot:
    e = std::sqrt(p);
    break;
  case EaseSquare:
    e = p * p;
    break;
  default:
    e = 0.0;
    break;
  }
  return e < 0.0 ? 0.0 : (e > 1.0 ? 1.0 : e);
}

double Transition::getSlideSpeed() const {
  if (!target_)
    return 0.0;
  WindowHost *host = WindowHost::current();
  Window *root = host ? host->getRootWindow() : nullptr;
  if (!root)
    return 0.0;
  double rx = root->getX();
  double ry = root->getY();
  double rw = root->getWidth();
  double rh = root->getHeight();
  double w = target_->getWidth();
  double h = target_->getHeight();
  const double huge = std::numeric_limits<double>::max();

  // The distance that takes the window wholly past the root's edge on the side the angle points
  // to.
  double dx = std::fabs(angleDifference(angle_, 0.0)) < 90.0 ? rx + rw - startX_
                                                             : rx - (startX_ + w);
  double dy = std::fabs(angleDifference(angle_, 90.0)) < 90.0 ? ry - (startY_ + h)
                                                              : ry + rh - startY_;
  double a = angle_ * kDegreesToRadians;
  double c = std::cos(a);
  double s = -std::sin(a);
  // Path length needed to leave sideways, and below it vertically; the shorter one wins. In an 800
  // wide root at 0, a window at x 200 moving at angle 0 needs 600 pixels, while the vertical
  // length counts as huge.
  double tx = c == 0.0 ? huge : std::fabs(dx / c);
  double ty = s == 0.0 ? huge : std::fabs(dy / s);
  double distance;
  if (ty > tx)
    distance = dx / c;
  else
    distance = std::sin(a) == 0.0 ? huge : dy / std::sin(a);
  // The sign is dropped because slide() takes the direction from the angle.
  return std::fabs(distance / duration_);
}

void Transition::drawOverlay() {
  if (!target_)
    return;
  double alpha;
  // Type 5 covers the area with the colour as it progresses, type 6 clears it again.
  if (hasType(5))
    alpha = progress_;
  else if (hasType(6))
    alpha = 1.0 - progress_;
  else
    return;
  int x = target_->getParentX();
  int y = target_->getParentY();
  Shapes::getInstance()->fillRect(nullptr, x, y, x + target_->getParentWidth(),
                                  y + target_->getParentHeight(), red_, green_, blue_, alpha);
}

void Transition::applyEndVisibility() {
  if (target_)
    target_->setVisible(showing_);
}

} // namespace HGUI
