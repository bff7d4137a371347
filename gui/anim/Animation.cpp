/*
 * Turns elapsed game time into a current frame of a definition it only points at. Each update
 * moves the clock on, wraps or ends it against the total time, then walks forward frame by frame
 * from where the last tick stopped, while setTime searches from the first frame again. Both keep
 * the frame index and that frame's start time in step, because getFrameState hands their
 * difference from the clock to the definition for blending. The remaining getters read the current
 * frame and fall back to neutral values without a definition.
 */
#include "gui/anim/Animation.h"

#include "gui/anim/AnimationDef.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/Listener.h"

#include <algorithm>

namespace {

// However fast an animation plays, one tick moves it on by at most this many
// frames; it catches up over the following ticks.
constexpr int kMaxFramesPerTick = 30;

} // namespace

Animation::Animation(HGUI::Listener *listener, const AnimationDef *definition, double speed)
    : listener_(listener), definition_(definition), speed_(speed) {}

// Gives -1 without a definition or without frames, so callers raise it to 0 before clamping, as
// std::clamp needs its low bound not above its high one.
int Animation::lastFrame() const { return definition_ ? definition_->getFrameCount() - 1 : -1; }

void Animation::update() {
  if (!playing_ || !definition_)
    return;
  time_ += speed_ * g_gameStep;

  const double total = definition_->getTime();
  bool justFinished = false;
  if (time_ >= total) {
    if (definition_->isLooping()) {
      // The overshoot is kept so a loop holds its rhythm: with a total of 1.0, a clock of 1.05
      // goes on from 0.05.
      time_ -= total;
      frame_ = 0;
      frameStart_ = 0.0;
    } else {
      time_ = total;
      // The clock stays at the total, so this branch runs again every later tick; the old flag
      // limits the listener call to the first.
      justFinished = !finished_;
      finished_ = true;
    }
  }

  const int last = lastFrame();
  if (finished_) {
    frame_ = std::max(last, 0);
  } else {
    for (int step = 0; step < kMaxFramesPerTick; ++step) {
      frame_ = std::clamp(frame_, 0, std::max(last, 0));
      double end = frameStart_ + definition_->getFrameDuration(frame_);
      // A clock exactly on the boundary moves on. With two frames of 0.5 s, time 0.5 shows frame 1
      // here, while setTime(0.5) stops on frame 0.
      if (time_ < end)
        break;
      ++frame_;
      frameStart_ = end;
    }
    frame_ = std::clamp(frame_, 0, std::max(last, 0));
  }

  // Last: the listener may delete this animation.
  if (justFinished && listener_)
    listener_->onAnimationFinished(this);
}

void Animation::setTime(double t) {
  time_ = t;
  if (!definition_)
    return;
  if (t >= definition_->getTime() && definition_->isLooping())
    time_ = t - definition_->getTime();

  frame_ = 0;
  frameStart_ = 0.0;
  const int count = definition_->getFrameCount();
  for (int i = 0; i < count; ++i) {
    double end = frameStart_ + definition_->getFrameDuration(i);
    if (time_ <= end) {
      frame_ = i;
      return;
    }
    frameStart_ = end;
  }
  // Past the end: the last frame, its start left at the end of the list.
  frame_ = std::max(count - 1, 0);
}

int Animation::getCellIndex() const {
  const AnimationFrame *frame = definition_ ? definition_->getFrame(frame_) : nullptr;
  return frame ? frame->cell : 0;
}

ImageMap *Animation::getImageMap() const { return definition_ ? definition_->getFrameImageMap(frame_) : nullptr; }

bool Animation::isFlippedX() const {
  const AnimationFrame *frame = definition_ ? definition_->getFrame(frame_) : nullptr;
  return frame && frame->flipX;
}

bool Animation::isFlippedY() const {
  const AnimationFrame *frame = definition_ ? definition_->getFrame(frame_) : nullptr;
  return frame && frame->flipY;
}

int Animation::getPriority() const {
  if (!definition_)
    return 0;
  const AnimationFrame *frame = definition_->getFrame(frame_);
  // A frame priority of -1 means unset, so that value can't be used as a real frame priority.
  return frame && frame->priority != -1 ? frame->priority : definition_->getPriority();
}

void Animation::getFrameState(bool &flipX, bool &flipY, float &scale, float &angle, float &opacity,
                              Point &offset) const {
  // Without a definition, the neutral values of a frame that does not exist.
  static const AnimationDef none;
  (definition_ ? *definition_ : none)
      .interpolate(frame_, static_cast<float>(time_ - frameStart_), flipX, flipY, scale, angle, opacity, offset);
}
