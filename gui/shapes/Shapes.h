#pragma once
// Untextured primitives: filled and outlined rectangles, frames, lines,
// circles and polygons. Every operation takes an optional view: with one the
// coordinates are level units converted to screen pixels, without one (null)
// they are screen pixels. Colours are r, g, b, a from 0 to 1.
//
// Debug shapes made during the update tick are queued and drawn later, once
// per view, until clearQueue.
#include "gui/util/Point.h"

#include <cstddef>
#include <vector>

class KGraphicSDL;
class ViewTransform;

namespace HGUI {
class DelayShape;
}

class Shapes {
public:
  // Created on first use. Drawing does nothing while no engine window was
  // ever made (there is no picture to draw with).
  static Shapes *getInstance();
  // Deletes the picture, every queued shape and the service.
  static void destroy();

  // The corners go through the window's world view, not through the view.
  void fillRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a);
  void drawLine(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a);
  // Four lines: top, bottom, left, right.
  void drawRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a);
  // The outer rectangle less the inner one, as four filled bands.
  void fillFrame(const ViewTransform *view, double ox1, double oy1, double ox2, double oy2,
                 double ix1, double iy1, double ix2, double iy2, double r, double g, double b,
                 double a);
  // Closed outline; fewer than 3 points draw nothing.
  void drawPolygon(const ViewTransform *view, const std::vector<Point> &points, double r, double g,
                   double b, double a);
  // Even-odd fill, one line per pixel row; fewer than 3 points draw nothing.
  void fillPolygon(const ViewTransform *view, const std::vector<Point> &points, double r, double g,
                   double b, double a);
  // 10 to 100 segments; with a view, skipped when wholly off the view.
  void drawCircle(const ViewTransform *view, double cx, double cy, double radius, double r,
                  double g, double b, double a);
  // One line per pixel row.
  void fillCircle(const ViewTransform *view, double cx, double cy, double radius, double r,
                  double g, double b, double a);

  // inView: drawn through the view given to drawQueue, else in screen pixels.
  void queueCircle(bool inView, int cx, int cy, int radius, double r, double g, double b, double a);
  void queueFilledCircle(bool inView, double cx, double cy, double radius, double r, double g,
                         double b, double a);
  void queueLine(bool inView, double x1, double y1, double x2, double y2, double r, double g,
                 double b, double a);
  // Draws every queued shape in order; they stay queued.
  void drawQueue(const ViewTransform *view);
  void clearQueue();
  size_t getQueueSize() const { return queue_.size(); }

  // Segments of a circle outline of this pixel radius: radius x pi / 4,
  // truncated, clamped to 10..100.
  static int circleSegments(double radius);

private:
  Shapes();
  ~Shapes();
  Shapes(const Shapes &) = delete;
  Shapes &operator=(const Shapes &) = delete;

  KGraphicSDL *picture();
  void line(double x1, double y1, double x2, double y2, double r, double g, double b, double a);

  KGraphicSDL *graphic_ = nullptr;
  std::vector<HGUI::DelayShape *> queue_;
};
