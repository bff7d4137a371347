#pragma once
// Lets a goo wedged between walls squeeze back along the way it came: it
// keeps a trail of where it was and how wide, and when the goo is pressed
// between two walls toward a gap it came through, its body is rebuilt at
// 80 % of its width until it has moved on or turned away.
#include "gui/util/Point.h"

#include <vector>

class ElementEntity;

class SqueezeTracker {
public:
  static constexpr int kTrailSize = 6000;

  SqueezeTracker();

  // Once per tick while the owner has a body.
  void update(ElementEntity &owner);
  // The direction the player asks for, every tick.
  void setInputDirection(double x, double y) { inputDirection = Point(x, y); }
  bool isSqueezing() const { return squeezing; }
  double getSqueezeArea() const { return squeezeArea; }
  Point getSqueezeStart() const { return squeezeStart; }
  double getSqueezeDirection() const { return squeezeDirection; }
  int getCount() const { return count; }
  // The trail's storage exists once a sample was recorded.
  bool hasTrail() const { return !trail.empty(); }
  // The i-th sample, newest first.
  Point getSamplePosition(int i) const;
  double getSampleWidth(int i) const;

  // Whether, going back in time from p, the path runs from just behind p
  // through the region ahead along direction d into the region beyond it,
  // never narrower than half of w.
  bool trailTest(const Point &p, double d, double r, double w) const;

private:
  struct Sample {
    Point position;
    double width = 0.0;
  };
  // Walking forward from newest goes back in time.
  int index(int i) const { return (newest + i) % kTrailSize; }
  void record(const Point &p, double w);
  // The squeeze direction for the midpoint angle m between two walls.
  Point chooseDirection(const Point &p, double m);
  void setSqueezing(ElementEntity &owner, bool on);

  std::vector<Sample> trail;
  int newest = 0;
  int count = 0;
  Point lastDirection{1.0, 0.0};
  Point inputDirection;
  bool squeezing = false;
  double squeezeArea = 0.0;
  Point squeezeStart;
  double squeezeDirection = 0.0;
};
