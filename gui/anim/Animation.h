#pragma once
// One playing instance of an animation definition. It owns the clock,
// advanced by the game step times its speed, finds the current frame, wraps
// a looping definition and stops a non-looping one on its last frame,
// telling its listener once.
#include "gui/util/Point.h"

class AnimationDef;
class ImageMap;

namespace HGUI {
class Listener;
}

class Animation {
public:
  // Plays from its first frame at once. Neither the listener nor the
  // definition is owned.
  Animation(HGUI::Listener *listener, const AnimationDef *definition, double speed);
  // A copy shares the definition and listener and continues from the same
  // time and frame.
  Animation(const Animation &) = default;
  Animation &operator=(const Animation &) = default;
  ~Animation() { definition_ = nullptr; }

  // One update tick. When this tick finishes a non-looping animation the
  // listener is told last of all, so it may delete or replace this
  // animation from inside the call.
  void update();
  // Seeks to t seconds; the finished flag stays as it was.
  void setTime(double t);
  void setSpeed(double speed) { speed_ = speed; }
  double getSpeed() const { return speed_; }
  double getTime() const { return time_; }
  bool isFinished() const { return finished_; }
  const AnimationDef *getDefinition() const { return definition_; }
  int getFrameIndex() const { return frame_; }

  // Values of the current frame; a definition without frames gives cell 0,
  // no map and no flips.
  int getCellIndex() const;
  ImageMap *getImageMap() const;
  bool isFlippedX() const;
  bool isFlippedY() const;
  // The current frame's priority, or the definition's when the frame has
  // none of its own (or there is no frame).
  int getPriority() const;
  // The current frame's values at the current time, eased.
  void getFrameState(bool &flipX, bool &flipY, float &scale, float &angle, float &opacity, Point &offset) const;

private:
  int lastFrame() const;

  HGUI::Listener *listener_;
  const AnimationDef *definition_;
  double time_ = 0.0;
  int frame_ = 0;
  double frameStart_ = 0.0;
  bool finished_ = false;
  bool playing_ = true;
  double speed_;
};
