#pragma once
// A timed show, hide, slide or fade of one window, measured on the frame
// clock. When it ends the window takes its end visibility and is told; a
// chained transition is then handed to the Manager, which gives it to its
// own window at the next update tick.
//
// Types (main or secondary): 0 and 3 show, 4 hides, 1 shows and 2 hides
// without any slide or fade (they also suppress those of the other type
// field), 5 paints the colour over the parent growing to opaque and hides,
// 6 the same fading away and shows, 7 slides out along the angle and hides,
// 8 slides in and shows, 9 fades in, 10 fades out and hides.

namespace HGUI {

class Window;

class Transition {
public:
  enum Easing { EaseAuto = 0, EaseLinear = 1, EaseSquareRoot = 2, EaseSquare = 3 };

  Transition();
  Transition(const Transition &) = delete;
  Transition &operator=(const Transition &) = delete;
  // Passes a pending chained transition on to the Manager, so replacing or
  // deleting a transition early still shows the next window.
  virtual ~Transition();

  void setType(int type);
  void setSecondaryType(int type) { secondaryType_ = type; }
  void setEasing(int easing) { easing_ = easing; }
  void setAngle(double degrees) { angle_ = degrees; }
  void setColour(double r, double g, double b);
  // 0.05 s at least.
  void setDuration(double seconds);
  // Takes ownership; deletes a chained transition already held.
  void setNext(Transition *next);
  void setNextTarget(Window *window) { nextTarget_ = window; }

  // Called by Window::setTransition.
  void attach(Window *window);
  // Once per tick from the target's update while not finished.
  void update();
  void drawOverlay();
  void applyEndVisibility();

  bool isFinished() const { return finished_; }
  bool hidesWindowAtEnd() const { return !showing_; }
  bool isShowing() const { return showing_; }
  int getType() const { return type_; }
  int getSecondaryType() const { return secondaryType_; }
  double getProgress() const { return progress_; }
  double getDuration() const { return duration_; }
  Window *getTarget() const { return target_; }
  Transition *getNext() const { return next_; }
  Window *getNextTarget() const { return nextTarget_; }

  double ease(double p) const;
  // The speed that carries the target just off the root window in the
  // duration, along the angle.
  double getSlideSpeed() const;

  // A window is going away: every live transition forgets it, deleting a
  // chained transition meant for it.
  static void forgetWindow(Window *window);

private:
  bool hasType(int t) const { return type_ == t || secondaryType_ == t; }
  void handOverNext();
  // Moves the target from the start along the angle for that many seconds
  // of slide speed.
  void slide(double time);

  Window *target_ = nullptr;
  Transition *next_ = nullptr;
  Window *nextTarget_ = nullptr;
  int type_ = 1;
  int secondaryType_ = 0;
  int easing_ = EaseAuto;
  bool showing_ = true;
  double red_;
  double green_;
  double blue_;
  double angle_ = 0.0;
  int startX_ = 0;
  int startY_ = 0;
  bool capturePending_ = true;
  // Where a slide-in found the window before moving it out of sight.
  int placedX_ = 0;
  int placedY_ = 0;
  bool movedOutOfSight_ = false;
  double duration_ = 1.0;
  double elapsed_ = 0.0;
  double progress_ = 0.0;
  bool finished_ = false;
};

} // namespace HGUI
