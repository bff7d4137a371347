/*
 * Routes the world's untextured drawing through one replaceable sink. Callers take sink() and draw
 * on it; the default forwards rectangles, lines and circles to Shapes with their arguments
 * unchanged and lets a ShapeDef draw itself. The choice is one process-wide pointer, so setSink
 * affects every later caller.
 */
#include "world/draw/WorldDraw.h"

#include "world/shapes/ShapeDef.h"
#include "gui/shapes/Shapes.h"

namespace WorldDraw {

namespace {

// Everything goes to the framework's Shapes service; queued shapes are in
// level units, drawn through whichever view draws the queue.
class ShapesSink : public WorldDrawSink {
public:
  void fillRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a) override {
    // The service is looked up on each call, so no pointer to it is kept between draws.
    Shapes::getInstance()->fillRect(view, x1, y1, x2, y2, r, g, b, a);
  }
  void drawRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a) override {
    Shapes::getInstance()->drawRect(view, x1, y1, x2, y2, r, g, b, a);
  }
  void drawLine(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a) override {
    Shapes::getInstance()->drawLine(view, x1, y1, x2, y2, r, g, b, a);
  }
  void queueLine(double x1, double y1, double x2, double y2, double r, double g, double b,
                 double a) override {
    Shapes::getInstance()->queueLine(true, x1, y1, x2, y2, r, g, b, a);
  }
  void queueCircle(int cx, int cy, int radius, double r, double g, double b, double a) override {
    Shapes::getInstance()->queueCircle(true, cx, cy, radius, r, g, b, a);
  }
  void drawShape(const ViewTransform *view, const ShapeDef &shape, double x, double y,
                 double angle, double scale, bool flipY, double r, double g, double b,
                 double a) override {
    shape.draw(view, x, y, angle, scale, flipY, r, g, b, a, true);
  }
};

ShapesSink shapesSink;
WorldDrawSink *current = &shapesSink;

} // namespace

WorldDrawSink &sink() { return *current; }
// Null maps to the default, so sink() can always dereference current. An installed sink must
// outlive its use here: call setSink(nullptr) before destroying it.
void setSink(WorldDrawSink *s) { current = s ? s : &shapesSink; }

} // namespace WorldDraw
