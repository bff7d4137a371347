#pragma once
// One per goo: picks the goo's best prey nearby, draws an arrow from the
// goo towards it and a four-cornered reticle around it, and gives the goo's
// eyes a point to look at (the prey, else a point wandering nearby).
#include <boost/shared_ptr.hpp>

#include <memory>

#include "gui/util/Point.h"

class ElementEntity;
class HudHost;
class Sprite;
class ViewTransform;

class HelperArrow {
public:
  using EntityPtr = boost::shared_ptr<ElementEntity>;

  explicit HelperArrow(HudHost *game);
  ~HelperArrow();
  HelperArrow(const HelperArrow &) = delete;
  HelperArrow &operator=(const HelperArrow &) = delete;

  // Resets, then follows the goo.
  void setGoo(const EntityPtr &goo);
  void reset();
  // Once per play step.
  void update();
  void draw(const ViewTransform &view);
  void drawReticle(const ViewTransform &view, double alpha);
  // Where the goo's eyes look.
  Point getTarget() const { return lookPoint; }

  // Where the arrow goes: its point (world), direction (degrees, screen),
  // width (pixels) and how far it shows by the gap to the prey (0..1).
  struct Placement {
    Point point;
    double angle = 0.0;
    double size = 20.0;
    double closeness = 0.0;
  };
  static Placement place(const Point &gooPosition, double gooHalfDiagonal, double gooArea,
                         const Point &targetPosition, double targetArea);
  // The arrow's width in pixels for prey of that area next to a goo of
  // that area.
  static double arrowSize(double targetArea, double gooArea);
  // The reticle corners' size in pixels for a target of that half diagonal.
  static double reticleSize(double halfDiagonal);

  const EntityPtr &getGoo() const { return goo; }
  const EntityPtr &getShown() const { return shown; }
  const EntityPtr &getCandidate() const { return candidate; }
  double getAlpha() const { return alpha; }
  double getCloseness() const { return closeness; }
  bool isLocked() const { return locked; }
  bool isFadingIn() const { return fadingIn; }
  bool isFadingOut() const { return fadingOut; }
  Point getTargetPosition() const { return targetPosition; }

private:
  void search();
  void copyShown();

  HudHost *game;
  EntityPtr goo;
  EntityPtr shown;
  EntityPtr candidate;
  Point targetPosition;
  double targetArea = 0.0;
  double targetHalfDiagonal = 0.0;
  float targetColour[4] = {1, 1, 1, 1};
  double targetWidth = 10.0;
  double targetHeight = 10.0;
  double targetAngle = 0.0;
  Point targetVelocity;
  double targetAngularVelocity = 0.0;
  bool fadingIn = false;
  bool fadingOut = false;
  double alpha = 0.0;
  double closeness = 0.0;
  double searchTimer = 1000.0;
  bool locked = false;
  Point lookPoint;
  double wanderTimer = 0.0;
  double wanderInterval = 1.0;
  Point wanderPoint;
  std::unique_ptr<Sprite> reticle;
};
