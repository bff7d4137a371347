/*
 * Turns Box2D's debug-draw callbacks into Shapes calls. Vertices, centres and radii are scaled by
 * kUnitsPerMetre and drawn through view_, so the view must be set first and outlive the drawing;
 * while it is null, Shapes takes the scaled numbers as screen pixels. followPhysicsShapesFlag
 * decides through the drawer's flags whether Box2D asks for shapes.
 */
#include "gui/shapes/DebugDraw.h"

#include "gui/cheats/Cheats.h"
#include "gui/shapes/Shapes.h"

#include <vector>

namespace HGUI {

namespace {

// A null array or a count below 1 gives an empty list, which the polygon methods of Shapes ignore.
// A vertex at (0.3, 0.6) becomes about (10, 20).
std::vector<Point> toLevel(const b2Vec2 *vertices, int32 count) {
  std::vector<Point> points;
  if (!vertices || count <= 0)
    return points;
  points.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; ++i)
    points.emplace_back(vertices[i].x * DebugDraw::kUnitsPerMetre,
                        vertices[i].y * DebugDraw::kUnitsPerMetre);
  return points;
}

} // namespace

void DebugDraw::DrawPolygon(const b2Vec2 *vertices, int32 vertexCount, const b2Color &color) {
  Shapes::getInstance()->drawPolygon(view_, toLevel(vertices, vertexCount), color.r, color.g,
                                     color.b, 1.0);
}

void DebugDraw::DrawSolidPolygon(const b2Vec2 *vertices, int32 vertexCount, const b2Color &color) {
  std::vector<Point> points = toLevel(vertices, vertexCount);
  Shapes *shapes = Shapes::getInstance();
  // The fill comes first so that the opaque outline lies on top of it.
  shapes->fillPolygon(view_, points, color.r, color.g, color.b, 0.4);
  shapes->drawPolygon(view_, points, color.r, color.g, color.b, 1.0);
}

void DebugDraw::DrawCircle(const b2Vec2 &center, float radius, const b2Color &color) {
  Shapes::getInstance()->drawCircle(view_, center.x * kUnitsPerMetre, center.y * kUnitsPerMetre,
                                    radius * kUnitsPerMetre, color.r, color.g, color.b, 1.0);
}

void DebugDraw::DrawSolidCircle(const b2Vec2 &center, float radius, const b2Vec2 &axis,
                                const b2Color &color) {
  (void)axis;
  const double x = center.x * kUnitsPerMetre, y = center.y * kUnitsPerMetre;
  const double r = radius * kUnitsPerMetre;
  Shapes *shapes = Shapes::getInstance();
  shapes->fillCircle(view_, x, y, r, color.r, color.g, color.b, 0.5);
  shapes->drawCircle(view_, x, y, r, color.r, color.g, color.b, 1.0);
}

void DebugDraw::DrawSegment(const b2Vec2 &, const b2Vec2 &, const b2Color &) {}

void DebugDraw::DrawTransform(const b2Transform &) {}

void DebugDraw::DrawPoint(const b2Vec2 &, float, const b2Color &) {}

bool DebugDraw::followPhysicsShapesFlag() {
  uint32 wanted = Cheats::physicsShapesOn() ? e_shapeBit : 0;
  // Switching the cheat on changes 0 to e_shapeBit and returns true once; later calls return false
  // until it is switched off.
  if (GetFlags() == wanted)
    return false;
  SetFlags(wanted);
  return true;
}

} // namespace HGUI
