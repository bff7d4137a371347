#pragma once
// The seam for the world's own untextured drawing (the out-of-bounds mask,
// and as debugging aids wall boxes and shapes, quadtree outlines, feeler
// rays): by default it all goes to the Shapes service; a test installs a sink
// to see what is asked for.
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

namespace WorldDraw {
// The sink in use (Shapes unless a test installed its own).
WorldDrawSink &sink();
// Not owned; null restores the Shapes sink.
void setSink(WorldDrawSink *sink);
} // namespace WorldDraw
