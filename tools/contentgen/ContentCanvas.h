#pragma once
// An RGBA picture in memory with the few drawing operations our placeholder
// art is made of: flat fills, gradients, outlines, discs, rounded boxes,
// lines and polygons. Everything is clipped to the canvas and blended
// source-over; shapes with curved edges are anti-aliased by coverage.
#include <cstdint>
#include <utility>
#include <vector>

namespace contentgen {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Rgba() = default;
  constexpr Rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba &o) const { return !(*this == o); }
  // The same colour with another alpha.
  Rgba withAlpha(uint8_t alpha) const { return Rgba(r, g, b, alpha); }
  // Each channel moved towards white (amount > 0) or black (amount < 0),
  // amount in -1..1.
  Rgba shade(double amount) const;
  // t = 0 gives a, t = 1 gives b.
  static Rgba mix(const Rgba &a, const Rgba &b, double t);
};

class Canvas {
public:
  Canvas() = default;
  Canvas(int width, int height, Rgba fill = Rgba());

  int width() const { return width_; }
  int height() const { return height_; }
  // Transparent black outside the canvas.
  Rgba get(int x, int y) const;
  // Replaces a pixel (no blending); outside the canvas nothing happens.
  void set(int x, int y, Rgba c);
  // Source-over with the colour's alpha scaled by coverage (0..1).
  void blend(int x, int y, Rgba c, double coverage = 1.0);

  void fill(Rgba c);
  void fillRect(int x, int y, int w, int h, Rgba c);
  // From `from` at the top (or left) edge to `to` at the bottom (or right).
  void gradientRect(int x, int y, int w, int h, Rgba from, Rgba to, bool vertical = true);
  // A frame of the given thickness inside the rectangle.
  void outlineRect(int x, int y, int w, int h, Rgba c, int thickness = 1);
  // Light top-left and dark bottom-right edges: a raised (or sunken) bevel.
  void bevel(int x, int y, int w, int h, Rgba light, Rgba dark, int thickness = 1);
  void disc(double cx, double cy, double radius, Rgba c);
  // A circle outline whose stroke is centred on the radius.
  void ring(double cx, double cy, double radius, double thickness, Rgba c);
  // A box with rounded corners, filled and outlined (outline thickness 0
  // draws no outline).
  void roundedBox(int x, int y, int w, int h, double radius, Rgba fill, Rgba outline,
                  double outlineThickness = 1);
  // The same filled with a vertical gradient.
  void roundedGradientBox(int x, int y, int w, int h, double radius, Rgba top, Rgba bottom,
                          Rgba outline, double outlineThickness = 1);
  // A thick line with round ends.
  void line(double x1, double y1, double x2, double y2, double thickness, Rgba c);
  // A filled polygon (even-odd), points in pixel coordinates.
  void polygon(const std::vector<std::pair<double, double>> &points, Rgba c);
  // Draws src with its top-left corner at (x, y), blended.
  void blit(const Canvas &src, int x, int y);
  // Copies src unblended (replacing pixels).
  void copy(const Canvas &src, int x, int y);
  // Multiplies every pixel by the colour (a tint).
  void tint(Rgba c);

  // Pixels as bytes r, g, b, a, rows from the top.
  const std::vector<Rgba> &pixels() const { return pixels_; }
  // Whether any pixel is not fully transparent.
  bool hasAlpha() const;

private:
  // Coverage-based filling of a shape given by a signed distance (negative
  // inside), over the bounding box; anti-aliased over one pixel.
  template <typename Distance> void fillByDistance(double x0, double y0, double x1, double y1, Rgba c, Distance d);
  // Coverage of a pixel whose centre is at that signed distance.
  static double coverage(double distance);

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

} // namespace contentgen
