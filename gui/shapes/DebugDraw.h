#pragma once
// Lets the physics world draw its bodies through Shapes: physics metres
// become level units (1 / 0.03 per metre) and then go through the view.
#include <box2d/box2d.h>

class ViewTransform;

namespace HGUI {

class DebugDraw : public b2Draw {
public:
  // Level units per physics metre.
  static constexpr double kUnitsPerMetre = 1.0 / 0.03;

  DebugDraw() = default;
  // The view through which the next debug draw is shown (not owned).
  void setView(const ViewTransform *view) { view_ = view; }
  const ViewTransform *getView() const { return view_; }

  // Draws the physics bodies while the developer "physics shapes" flag is
  // on, nothing otherwise. True when that changed the drawer's flags: the
  // world must then be given the drawer again.
  bool followPhysicsShapesFlag();

  void DrawPolygon(const b2Vec2 *vertices, int32 vertexCount, const b2Color &color) override;
  // Fill at alpha 0.4, outline at 1.
  void DrawSolidPolygon(const b2Vec2 *vertices, int32 vertexCount, const b2Color &color) override;
  void DrawCircle(const b2Vec2 &center, float radius, const b2Color &color) override;
  // Fill at alpha 0.5, outline at 1; the axis is not drawn.
  void DrawSolidCircle(const b2Vec2 &center, float radius, const b2Vec2 &axis,
                       const b2Color &color) override;
  // Segments, transforms and points are not drawn.
  void DrawSegment(const b2Vec2 &p1, const b2Vec2 &p2, const b2Color &color) override;
  void DrawTransform(const b2Transform &xf) override;
  void DrawPoint(const b2Vec2 &p, float size, const b2Color &color) override;

private:
  const ViewTransform *view_ = nullptr;
};

} // namespace HGUI
