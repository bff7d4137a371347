/*
 * Draws simple shapes into a canvas of straight-alpha pixels stored row by row. Rectangles are
 * built from fillRect; discs, rings, lines and rounded boxes are given as a signed distance that
 * is turned into a coverage per pixel, and polygons count sample hits instead. All of these end in
 * blend, which clips and composites, so a later shape lies over an earlier one. fill, copy and
 * tint change the stored pixels without compositing.
 */
#include "tools/contentgen/ContentCanvas.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Clamps before converting, because an out-of-range value would not fit the byte; halves round up,
// so 127.5 gives 128.
uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

// Signed distance from a point to the box's edge, negative inside. fabs folds the four quarters
// onto one, and the radius is capped at half the shorter side. For a 10 x 10 box at the origin
// with radius 2, the point (5, 0.5) gives qx = -3 and qy = 1.5, so the result is 1.5 - 2 = -0.5.
double roundedBoxDistance(double px, double py, double x, double y, double w, double h, double radius) {
  const double hw = w / 2, hh = h / 2;
  const double r = std::min(radius, std::min(hw, hh));
  const double qx = std::fabs(px - (x + hw)) - (hw - r);
  const double qy = std::fabs(py - (y + hh)) - (hh - r);
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

} // namespace

// Alpha is kept. A channel of 100 shaded by 0.5 becomes 100 + 155 * 0.5 = 177.5, rounded to 178;
// shaded by -0.5 it becomes 50.
Rgba Rgba::shade(double amount) const {
  const double target = amount >= 0 ? 255.0 : 0.0;
  const double t = std::min(std::fabs(amount), 1.0);
  return Rgba(toByte(r + (target - r) * t), toByte(g + (target - g) * t), toByte(b + (target - b) * t), a);
}

Rgba Rgba::mix(const Rgba &a, const Rgba &b, double t) {
  auto m = [t](uint8_t x, uint8_t y) { return toByte(x + (double(y) - x) * t); };
  return Rgba(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

// Negative sizes become 0. pixels_ is sized from width_ and height_, so both must stay declared
// before it in the class.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * size_t(height_), fill) {}

Rgba Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Rgba();
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

void Canvas::blend(int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0)
    return;
  Rgba &d = pixels_[size_t(y) * size_t(width_) + size_t(x)];
  const double sa = c.a / 255.0 * std::min(coverage, 1.0);
  const double da = d.a / 255.0;
  // Colours are not premultiplied, so the weighted sum below is divided by the resulting alpha.
  // Over a fully transparent pixel oa equals sa and the source colour comes through unchanged.
  const double oa = sa + da * (1 - sa);
  // Nothing visible on either side: leaving here avoids a division by zero.
  if (oa <= 0) {
    d = Rgba();
    return;
  }
  auto ch = [&](uint8_t s, uint8_t dst) { return toByte((s * sa + dst * da * (1 - sa)) / oa); };
  d = Rgba(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), toByte(oa * 255.0));
}

void Canvas::fill(Rgba c) { std::fill(pixels_.begin(), pixels_.end(), c); }

// A zero or negative w or h draws nothing, so callers may pass sizes that have shrunk away.
void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx)
      blend(xx, yy, c);
}

void Canvas::gradientRect(int x, int y, int w, int h, Rgba from, Rgba to, bool vertical) {
  const int steps = vertical ? h : w;
  for (int i = 0; i < steps; ++i) {
    // Dividing by steps - 1 makes the last strip exactly `to`: 5 strips use t = 0, 0.25, 0.5, 0.75
    // and 1. A single strip takes `from`.
    const Rgba c = Rgba::mix(from, to, steps > 1 ? double(i) / (steps - 1) : 0.0);
    if (vertical)
      fillRect(x, y + i, w, 1, c);
    else
      fillRect(x + i, y, 1, h, c);
  }
}

void Canvas::outlineRect(int x, int y, int w, int h, Rgba c, int thickness) {
  const int t = std::min(thickness, std::min(w, h) / 2 + 1);
  fillRect(x, y, w, t, c);
  fillRect(x, y + h - t, w, t, c);
  // The sides leave out the rows of the top and bottom strips, so a translucent colour is not
  // blended twice in the corners.
  fillRect(x, y + t, t, h - 2 * t, c);
  fillRect(x + w - t, y + t, t, h - 2 * t, c);
}

// Each pass draws one ring, a pixel further in. The lengths are staggered to share out the
// corners: on a 4 x 4 box light takes 4 + 3 pixels and dark 3 + 2, which is the whole border of
// 12, with the top-right and bottom-left corners light.
void Canvas::bevel(int x, int y, int w, int h, Rgba light, Rgba dark, int thickness) {
  for (int i = 0; i < thickness; ++i) {
    fillRect(x + i, y + i, w - 2 * i, 1, light);
    fillRect(x + i, y + i + 1, 1, h - 2 * i - 1, light);
    fillRect(x + i + 1, y + h - 1 - i, w - 2 * i - 1, 1, dark);
    fillRect(x + w - 1 - i, y + i + 1, 1, h - 2 * i - 2, dark);
  }
}

// An edge through the pixel's centre gives 0.5; half a pixel inside gives 1 and half a pixel
// outside gives 0.
double Canvas::coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

template <typename Distance>
void Canvas::fillByDistance(double x0, double y0, double x1, double y1, Rgba c, Distance d) {
  // One pixel is added on each side because a pixel whose centre lies just outside the shape still
  // gets partial coverage.
  const int ix0 = std::max(int(std::floor(x0)) - 1, 0), iy0 = std::max(int(std::floor(y0)) - 1, 0);
  const int ix1 = std::min(int(std::ceil(x1)) + 1, width_), iy1 = std::min(int(std::ceil(y1)) + 1, height_);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x)
      blend(x, y, c, coverage(d(x + 0.5, y + 0.5)));
}

void Canvas::disc(double cx, double cy, double radius, Rgba c) {
  fillByDistance(cx - radius, cy - radius, cx + radius, cy + radius, c,
                 [&](double px, double py) { return std::hypot(px - cx, py - cy) - radius; });
}

void Canvas::ring(double cx, double cy, double radius, double thickness, Rgba c) {
  const double outer = radius + thickness / 2;
  fillByDistance(cx - outer, cy - outer, cx + outer, cy + outer, c, [&](double px, double py) {
    return std::fabs(std::hypot(px - cx, py - cy) - radius) - thickness / 2;
  });
}

void Canvas::roundedBox(int x, int y, int w, int h, double radius, Rgba fillColour, Rgba outline,
                        double outlineThickness) {
  fillByDistance(x, y, x + w, y + h, fillColour,
                 [&](double px, double py) { return roundedBoxDistance(px, py, x, y, w, h, radius); });
  if (outlineThickness > 0)
    fillByDistance(x, y, x + w, y + h, outline, [&](double px, double py) {
      const double d = roundedBoxDistance(px, py, x, y, w, h, radius);
      // Keeps only a band from the edge inwards: with thickness 2, d = -1 gives -1 (in the band)
      // and d = -3 gives 1 (beyond its inner side).
      return std::max(d, -d - outlineThickness);
    });
}

void Canvas::roundedGradientBox(int x, int y, int w, int h, double radius, Rgba top, Rgba bottom, Rgba outline,
                                double outlineThickness) {
  for (int yy = std::max(y - 1, 0); yy < std::min(y + h + 1, height_); ++yy) {
    // The loop also visits the row above and the row below the box, so t is clamped to keep the
    // end colours there.
    const Rgba c = Rgba::mix(top, bottom, h > 1 ? std::clamp(double(yy - y) / (h - 1), 0.0, 1.0) : 0.0);
    for (int xx = std::max(x - 1, 0); xx < std::min(x + w + 1, width_); ++xx)
      blend(xx, yy, c, coverage(roundedBoxDistance(xx + 0.5, yy + 0.5, x, y, w, h, radius)));
  }
  // The gradient is already drawn, so roundedBox gets a fully transparent fill, which leaves it as
  // it is.
  if (outlineThickness > 0)
    roundedBox(x, y, w, h, radius, Rgba(), outline, outlineThickness);
}

void Canvas::line(double x1, double y1, double x2, double y2, double thickness, Rgba c) {
  const double r = thickness / 2;
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  fillByDistance(std::min(x1, x2) - r, std::min(y1, y2) - r, std::max(x1, x2) + r, std::max(y1, y2) + r, c,
                 [&](double px, double py) {
                   double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0.0;
                   // Stopping at the segment's ends is what makes them round; a segment of zero
                   // length keeps t = 0 and becomes a disc.
                   t = std::clamp(t, 0.0, 1.0);
                   return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy)) - r;
                 });
}

void Canvas::polygon(const std::vector<std::pair<double, double>> &points, Rgba c) {
  if (points.size() < 3)
    return;
  double minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
  for (const auto &p : points) {
    minX = std::min(minX, p.first);
    maxX = std::max(maxX, p.first);
    minY = std::min(minY, p.second);
    maxY = std::max(maxY, p.second);
  }
  auto inside = [&](double px, double py) {
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto &a = points[i], &b = points[j];
      // Counts the edges crossed to the right of the point. An edge counts only if its ends lie on
      // different sides of py, so the division never meets a horizontal edge.
      if ((a.second > py) != (b.second > py) &&
          px < (b.first - a.first) * (py - a.second) / (b.second - a.second) + a.first)
        in = !in;
    }
    return in;
  };
  // 4 x 4 samples per pixel smooth the edges.
  const int x0 = std::max(int(std::floor(minX)), 0), x1 = std::min(int(std::ceil(maxX)), width_);
  const int y0 = std::max(int(std::floor(minY)), 0), y1 = std::min(int(std::ceil(maxY)), height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      blend(x, y, c, hits / 16.0);
    }
}

void Canvas::blit(const Canvas &src, int x, int y) {
  for (int yy = 0; yy < src.height_; ++yy)
    for (int xx = 0; xx < src.width_; ++xx)
      blend(x + xx, y + yy, src.get(xx, yy));
}

// Fully transparent source pixels overwrite the target too, whereas blit leaves it visible through
// them.
void Canvas::copy(const Canvas &src, int x, int y) {
  for (int yy = 0; yy < src.height_; ++yy)
    for (int xx = 0; xx < src.width_; ++xx)
      set(x + xx, y + yy, src.get(xx, yy));
}

// Alpha is multiplied as well, and the division truncates: 200 tinted by 128 gives 100. Opaque
// white changes nothing.
void Canvas::tint(Rgba c) {
  for (Rgba &p : pixels_)
    p = Rgba(uint8_t(p.r * c.r / 255), uint8_t(p.g * c.g / 255), uint8_t(p.b * c.b / 255), uint8_t(p.a * c.a / 255));
}

// True as soon as one pixel is less than fully opaque; an empty canvas gives false.
bool Canvas::hasAlpha() const {
  return std::any_of(pixels_.begin(), pixels_.end(), [](const Rgba &p) { return p.a != 255; });
}

} // namespace contentgen
