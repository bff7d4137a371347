/*
 * Draws primitives with one engine graphic object, converting level coordinates to screen pixels
 * when a view is given. Outlines, polygon fills and circle fills are broken down into single
 * lines, which pass through line and call. The queue methods store heap-allocated shapes that
 * drawQueue sends back through the public drawing methods, so one queue can serve several views
 * until clearQueue frees it.
 */
#include "gui/shapes/Shapes.h"

#include "gui/app/DebugFile.h"
#include "gui/shapes/DelayShape.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "gui/view/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace {

Shapes *g_instance = nullptr;

// Row-by-row fills stop this far off the screen: a huge debug circle under a
// close zoom must not cost millions of invisible lines, nor hand the renderer
// coordinates it cannot clip.
constexpr double kRowLimit = 16384;

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// An engine primitive taking two corners and a colour, as floats.
using Primitive = void (KGraphicSDL::*)(float, float, float, float, float, float, float, float);

void call(KGraphicSDL *picture, Primitive primitive, double x1, double y1, double x2, double y2,
          double r, double g, double b, double a) {
  // Without a picture the primitive is silently dropped, so callers need no test of their own.
  if (picture)
    (picture->*primitive)(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                          static_cast<float>(y2), static_cast<float>(r), static_cast<float>(g),
                          static_cast<float>(b), static_cast<float>(a));
}

Point toScreen(const ViewTransform *view, double x, double y) {
  if (!view)
    return Point(x, y);
  return Point(view->worldToScreenX(x), view->worldToScreenY(y));
}

// Overwrites its arguments in place. The radius uses only the horizontal scale, so a circle stays
// a circle on screen.
void circleToScreen(const ViewTransform &view, double &cx, double &cy, double &radius) {
  cx = view.worldToScreenX(cx);
  cy = view.worldToScreenY(cy);
  radius = view.worldToScreenLengthX(radius);
}

} // namespace

Shapes *Shapes::getInstance() {
  if (!g_instance)
    g_instance = new Shapes();
  return g_instance;
}

// Clearing the pointer lets a later getInstance build a new service, but pointers obtained before
// this call are dangling.
void Shapes::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

Shapes::Shapes() {
  DebugFile::getInstance()->write("CreateKGraphic in Shapes");
  graphic_ = KEngine::createGraphic();
}

Shapes::~Shapes() {
  clearQueue();
  delete graphic_;
}

// A radius of 40 gives 31 segments, 5 gives 3 and is raised to 10, and 200 gives 157 and is cut to
// 100.
int Shapes::circleSegments(double radius) {
  double n = std::trunc(radius * 3.14159265359 * 0.25);
  if (!(n >= 10)) // NaN too
    return 10;
  // The upper bound is tested before the cast, since converting a double too large for an int is
  // undefined.
  return n > 100 ? 100 : static_cast<int>(n);
}

KGraphicSDL *Shapes::picture() {
  // Made on first use when the service came up before any window.
  if (!graphic_)
    graphic_ = KEngine::createGraphic();
  return graphic_;
}

void Shapes::line(double x1, double y1, double x2, double y2, double r, double g, double b,
                  double a) {
  call(picture(), &KGraphicSDL::drawLine, x1, y1, x2, y2, r, g, b, a);
}

void Shapes::fillRect(const ViewTransform *view, double x1, double y1, double x2, double y2,
                      double r, double g, double b, double a) {
  (void)view; // the window's world view places rectangles
  call(picture(), &KGraphicSDL::fillRect, x1, y1, x2, y2, r, g, b, a);
}

void Shapes::drawLine(const ViewTransform *view, double x1, double y1, double x2, double y2,
                      double r, double g, double b, double a) {
  Point p = toScreen(view, x1, y1), q = toScreen(view, x2, y2);
  line(p.x, p.y, q.x, q.y, r, g, b, a);
}

void Shapes::drawRect(const ViewTransform *view, double x1, double y1, double x2, double y2,
                      double r, double g, double b, double a) {
  drawLine(view, x1, y1, x2, y1, r, g, b, a);
  drawLine(view, x1, y2, x2, y2, r, g, b, a);
  drawLine(view, x1, y1, x1, y2, r, g, b, a);
  drawLine(view, x2, y1, x2, y2, r, g, b, a);
}

void Shapes::fillFrame(const ViewTransform *view, double ox1, double oy1, double ox2, double oy2,
                       double ix1, double iy1, double ix2, double iy2, double r, double g,
                       double b, double a) {
  // The corners are converted here because fillRect does not apply the view it is given.
  if (view) {
    Point o1 = toScreen(view, ox1, oy1), o2 = toScreen(view, ox2, oy2);
    Point i1 = toScreen(view, ix1, iy1), i2 = toScreen(view, ix2, iy2);
    ox1 = o1.x, oy1 = o1.y, ox2 = o2.x, oy2 = o2.y;
    ix1 = i1.x, iy1 = i1.y, ix2 = i2.x, iy2 = i2.y;
  }
  // The side bands take the full outer height and the other two only the width between the inner
  // edges, so no corner is blended twice. With outer 0 to 100 and inner 10 to 90, left covers x 0
  // to 10 and top covers x 10 to 90.
  fillRect(nullptr, ox1, oy1, ix1, oy2, r, g, b, a); // left
  fillRect(nullptr, ix2, oy1, ox2, oy2, r, g, b, a); // right
  fillRect(nullptr, ix1, oy1, ix2, iy1, r, g, b, a); // top
  fillRect(nullptr, ix1, iy2, ix2, oy2, r, g, b, a); // bottom
}

void Shapes::drawPolygon(const ViewTransform *view, const std::vector<Point> &points, double r,
                         double g, double b, double a) {
  if (points.size() < 3)
    return;
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo closes the outline: with four points the last edge runs from point 3 to point 0.
    const Point &from = points[i], &to = points[(i + 1) % points.size()];
    drawLine(view, from.x, from.y, to.x, to.y, r, g, b, a);
  }
}

void Shapes::fillPolygon(const ViewTransform *view, const std::vector<Point> &points, double r,
                         double g, double b, double a) {
  if (points.size() < 3)
    return;
  std::vector<Point> screen;
  screen.reserve(points.size());
  double top = HUGE_VAL, bottom = -HUGE_VAL;
  for (const Point &p : points) {
    Point s = toScreen(view, p.x, p.y);
    // One NaN or infinite point abandons the whole polygon, as it would spoil the row range and
    // the ordering that the sort relies on.
    if (!finite(s.x, s.y))
      return;
    top = std::min(top, s.y);
    bottom = std::max(bottom, s.y);
    screen.push_back(s);
  }
  // Pixel rows whose centre lies inside, even-odd; each pixel of a row whose
  // centre is inside a span is drawn once.
  double firstRow = std::max(std::ceil(top - 0.5), -kRowLimit);
  // With top 10.2 and bottom 13.7 the rows are 10 to 13, whose centres 10.5 to 13.5 all lie
  // between the two.
  double lastRow = std::min(std::ceil(bottom - 0.5) - 1, kRowLimit);
  std::vector<double> crossings;
  for (double row = firstRow; row <= lastRow; ++row) {
    double yc = row + 0.5;
    crossings.clear();
    for (size_t i = 0; i < screen.size(); ++i) {
      const Point &p = screen[i], &q = screen[(i + 1) % screen.size()];
      // Each edge includes its upper end and excludes its lower one, so an outline passing through
      // a vertex on the row centre is counted once. Horizontal edges never match, which keeps the
      // division below from dividing by zero.
      if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
        crossings.push_back(p.x + (yc - p.y) / (q.y - p.y) * (q.x - p.x));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings are taken in pairs: 2, 5, 8 and 11 fill 2 to 5 and 8 to 11 and leave the
    // gap between them empty.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      double x1 = std::max(std::ceil(crossings[i] - 0.5), -kRowLimit);
      double x2 = std::min(std::ceil(crossings[i + 1] - 0.5) - 1, kRowLimit);
      // A span holding no pixel centre ends up reversed and is skipped: 3.6 to 4.4 gives x1 = 4
      // and x2 = 3.
      if (x1 <= x2)
        line(x1, row, x2, row, r, g, b, a);
    }
  }
}

void Shapes::drawCircle(const ViewTransform *view, double cx, double cy, double radius, double r,
                        double g, double b, double a) {
  if (view) {
    circleToScreen(*view, cx, cy, radius);
    // The bounds are in screen pixels, so this test must follow the conversion. A NaN makes all
    // four comparisons false and is caught by the finite test below.
    if (cx + radius < view->getScreenX() || cy + radius < view->getScreenY() ||
        cx - radius > view->getScreenRight() || cy - radius > view->getScreenBottom())
      return;
  }
  if (!finite(cx, cy) || !std::isfinite(radius))
    return;
  // The count comes from the converted radius, so zooming in gives a smoother outline, up to the
  // limit.
  const int n = circleSegments(radius);
  const double step = 360.0 / n;
  for (int i = 0; i < n; ++i) {
    // Both ends are turned from the same starting point instead of from the previous end, so
    // rounding errors do not build up around the circle.
    Point from(radius, 0), to(radius, 0);
    from.rotate(i * step);
    to.rotate((i + 1) * step);
    line(from.x + cx, from.y + cy, to.x + cx, to.y + cy, r, g, b, a);
  }
}

void Shapes::fillCircle(const ViewTransform *view, double cx, double cy, double radius, double r,
                        double g, double b, double a) {
  if (view)
    circleToScreen(*view, cx, cy, radius);
  if (!finite(cx, cy) || !std::isfinite(radius))
    return;
  // With cy = 20 and radius 5 the rows are 15 to 24. Row 17 has d = 25 - 9 = 16, so it reaches 4
  // pixels to either side of icx.
  const double icx = std::floor(cx), icy = std::floor(cy), ir = std::floor(radius);
  const double firstRow = std::max(icy - ir, -kRowLimit);
  const double lastRow = std::min(icy + ir - 1, kRowLimit);
  for (double y = firstRow; y <= lastRow; ++y) {
    double d = ir * ir - (cy - y) * (cy - y);
    // A fractional centre can put the first row further away than ir: with cy = 20.5 and ir = 5,
    // row 15 gives 25 - 30.25. The square root of that would be NaN.
    if (d < 0)
      continue;
    double half = std::floor(std::sqrt(d) + 0.5);
    line(std::max(icx - half, -kRowLimit), y, std::min(icx + half, kRowLimit), y, r, g, b, a);
  }
}

void Shapes::queueCircle(bool inView, int cx, int cy, int radius, double r, double g, double b,
                         double a) {
  // The queue owns the new object from here until clearQueue.
  queue_.push_back(new HGUI::DelayShapeCircle(inView, Point(cx, cy), radius, r, g, b, a, false));
}

void Shapes::queueFilledCircle(bool inView, double cx, double cy, double radius, double r,
                               double g, double b, double a) {
  queue_.push_back(new HGUI::DelayShapeCircle(inView, Point(cx, cy), radius, r, g, b, a, true));
}

void Shapes::queueLine(bool inView, double x1, double y1, double x2, double y2, double r,
                       double g, double b, double a) {
  queue_.push_back(new HGUI::DelayShapeLine(inView, x1, y1, x2, y2, r, g, b, a));
}

void Shapes::drawQueue(const ViewTransform *view) {
  // The shapes' draw methods only call drawing functions and never change queue_, so the iterators
  // stay valid.
  for (HGUI::DelayShape *shape : queue_)
    shape->draw(view);
}

void Shapes::clearQueue() {
  for (HGUI::DelayShape *shape : queue_)
    delete shape;
  // The pointers are dangling after the loop and must go before the next drawQueue.
  queue_.clear();
}
