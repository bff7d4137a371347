#pragma once
// The one gate between shape data and Box2D. Box2D's asserts are live, so
// every circle, polygon and body placement is checked here before Box2D
// sees it; whatever fails is refused with a reason instead of aborting.
//
// Lengths here are physics metres (level units x 0.03).
#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace PhysicsShapeAdapter {

// Points closer than this are one point (Box2D's own welding distance).
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
// A usable polygon encloses more than this (FLT_EPSILON, with a margin for
// rounding).
constexpr float kMinArea = 4.0f * b2_epsilon;
// No shape reaches further than this from its body, and no body lies
// further than kMaxPosition from the world origin.
constexpr double kMaxExtent = 1.0e4;
constexpr double kMaxPosition = 1.0e5;

struct Vertex {
  double x, y;
};

// A circle of at least the welding distance in radius, finite and in range.
bool makeCircle(double centreX, double centreY, double radius, b2CircleShape &out,
                std::string *reason);

// A convex polygon from any points: points are merged when closer than the
// welding distance, at least three must remain, their hull must have at most
// b2_maxPolygonVertices corners, non-zero edges and an area above kMinArea.
// The points handed to b2PolygonShape::Set are re-checked exactly as Box2D
// will see them.
bool makePolygon(const std::vector<Vertex> &points, b2PolygonShape &out, std::string *reason);
// Whether makePolygon would make a shape of these points, without making it.
bool polygonUsable(const std::vector<Vertex> &points, std::string *reason);

// Finite position within kMaxPosition and a finite angle.
bool checkPlacement(double x, double y, double angle, std::string *reason);

// Mass properties of shapes as Box2D will sum them (density 1), in double.
struct MassSum {
  double mass = 0;
  double centreX = 0, centreY = 0; // mass-weighted sums
  double inertiaAtOrigin = 0;
  void add(const b2Shape &shape);
  // Whether Box2D can take the rotational inertia about the centre of mass
  // without float cancellation driving it to zero or below (it asserts on that).
  bool rotationIsSafe() const;
};

} // namespace PhysicsShapeAdapter
