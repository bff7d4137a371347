/*
 * Turns names into repeatable colours, builds rounded and star shapes as point lists for
 * Canvas::polygon, and cuts pictures down to what shows. Nothing here keeps state, so the helpers
 * can be called in any order. The cutting relies on the search for opaque bounds, which counts a
 * pixel as showing only when its alpha is above 8.
 */
#include "tools/contentgen/EntityDrawing.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

const double kPi = 3.14159265358979323846;
// Stable across runs and platforms, unlike std::hash.
uint32_t nameHash(const std::string &text) {
  // The 32-bit FNV-1a hash: xor the byte in, then multiply, wrapping modulo 2^32. Reading bytes as
  // unsigned char gives the same hash whether plain char is signed or not. A change here recolours
  // whatever takes its colour from its name.
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

bool has(const std::string &name, const char *word) { return name.find(word) != std::string::npos; }

Rgba hashColour(const std::string &name) {
  const uint32_t h = nameHash(name);
  // Each channel lands in 70 to 219, so a hashed colour is neither near black nor near white.
  return Rgba(uint8_t(70 + h % 150), uint8_t(70 + (h >> 8) % 150), uint8_t(70 + (h >> 16) % 150));
}

Rgba hexColour(const std::string &hex, const std::string &fallbackName) {
  // Exactly six hex digits are required, so stoul cannot throw: "ff8000" gives 255, 128, 0, while
  // an empty string or "#ff8000" falls back to the name's hash.
  if (hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return Rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  }
  return hashColour(fallbackName);
}

void ellipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour, double angle) {
  std::vector<std::pair<double, double>> points;
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < 32; ++i) {
    const double t = 2 * kPi * i / 32;
    // The point is scaled to the radii first and turned by the angle (in radians) afterwards; the
    // other order would skew the ellipse.
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    points.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
  }
  c.polygon(points, colour);
}

// An ellipse with a darker rim and a light spot: reads as a rounded body.
void shadedEllipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour,
                   double angle) {
  ellipse(c, cx, cy, rx, ry, colour.shade(-0.45), angle);
  // The rim is what this smaller ellipse leaves uncovered, 1.2 wide. The floor of 1.0 keeps the
  // radii from going negative on tiny shapes.
  ellipse(c, cx, cy, std::max(1.0, rx - 1.2), std::max(1.0, ry - 1.2), colour, angle);
  ellipse(c, cx - rx * 0.25, cy - ry * 0.3, rx * 0.35, ry * 0.3, colour.shade(0.35).withAlpha(150),
          angle);
}

void star(Canvas &c, double cx, double cy, double outer, double inner, int points, Rgba colour) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < points * 2; ++i) {
    // Even points lie on the outer radius and odd ones on the inner; the quarter turn back puts
    // the first tip at the top, as y grows downwards.
    const double r = i % 2 ? inner : outer, t = kPi * i / points - kPi / 2;
    p.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  c.polygon(p, colour);
}

// The opaque bounds of a picture; false when it is empty.
bool bounds(const Canvas &c, int &x0, int &y0, int &x1, int &y1) {
  // The bounds start inside out, so the first showing pixel sets all four; x1 still at -1 means
  // none was found.
  x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.get(x, y).a > 8) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  return x1 >= 0;
}

// The picture cut to its opaque part, with its place in the full frame.
Canvas trimmed(const Canvas &full, CellFrame &frame) {
  int x0, y0, x1, y1;
  // Without this fallback an empty picture's inside-out bounds would give a negative size; it
  // yields a 2 x 2 piece instead.
  if (!bounds(full, x0, y0, x1, y1))
    x0 = y0 = 0, x1 = y1 = 1;
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      out.set(x - x0, y - y0, full.get(x, y));
  // Opaque columns 20 to 59 of a frame 100 wide give a piece 40 wide with offset 20 and original
  // width 100.
  frame.cropOffsetX = x0;
  frame.cropOffsetY = y0;
  frame.origWidth = full.width();
  frame.origHeight = full.height();
  return out;
}

} // namespace contentgen
