#pragma once
// Stand-in for the drawing the level world does only as a debugging aid
// (wall boxes and shapes, quadtree outlines, feeler rays) and for the
// physics debug drawer, until the primitive-drawing service lands. Nothing
// is drawn by default; a test installs a sink to see what would be.
#include <box2d/box2d.h>

class ShapeDef;
class ViewTransform;

class WorldDrawSink {
public:
  virtual ~WorldDrawSink() = default;
  virtual void fillRect(const ViewTransform *view, double x1, double y1, double x2, double y2,
                        double r, double g, double b, double a) {}
  virtual void drawRect(const ViewTransform *view, double x1, double y1, double x2, double y2,
                        double r, double g, double b, double a) {}
  virtual void drawLine(const ViewTransform *view, double x1, double y1, double x2, double y2,
                        double r, double g, double b, double a) {}
  // Shapes queued during the tick and drawn later over every view.
  virtual void queueLine(double x1, double y1, double x2, double y2, double r, double g, double b,
                         double a) {}
  virtual void queueCircle(int cx, int cy, int radius, double r, double g, double b, double a) {}
  // One shape of a set, filled, placed at (x, y), turned and scaled.
  virtual void drawShape(const ViewTransform *view, const ShapeDef &shape, double x, double y,
                         double angle, double scale, bool flipY, double r, double g, double b,
                         double a) {}
};

namespace WorldDrawStandIn {
// The sink in use (a do-nothing one unless a test installed its own).
WorldDrawSink &sink();
// Not owned; null restores the do-nothing sink.
void setSink(WorldDrawSink *sink);
} // namespace WorldDrawStandIn

// The physics debug drawer: receives the view to draw through and draws
// nothing yet.
class DebugDrawStandIn : public b2Draw {
public:
  void setView(const ViewTransform *view) { view_ = view; }
  const ViewTransform *getView() const { return view_; }
  // Counts DrawDebugData calls that reached the drawer with shapes on.
  int shapeCalls = 0;

  void DrawPolygon(const b2Vec2 *, int32, const b2Color &) override { ++shapeCalls; }
  void DrawSolidPolygon(const b2Vec2 *, int32, const b2Color &) override { ++shapeCalls; }
  void DrawCircle(const b2Vec2 &, float, const b2Color &) override { ++shapeCalls; }
  void DrawSolidCircle(const b2Vec2 &, float, const b2Vec2 &, const b2Color &) override {
    ++shapeCalls;
  }
  void DrawSegment(const b2Vec2 &, const b2Vec2 &, const b2Color &) override {}
  void DrawTransform(const b2Transform &) override {}
  void DrawPoint(const b2Vec2 &, float, const b2Color &) override {}

private:
  const ViewTransform *view_ = nullptr;
};
