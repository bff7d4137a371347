/*
 * Measures a finished picture, writes the measurements as one XML entry, and makes the shadow
 * pictures those entries name. A picture is measured first, and the result is handed to the entry
 * writer with the name of a shadow cell. Lengths are stored as fractions of the picture, so most
 * of an entry does not depend on its pixel size. The shadow pictures are plain black, with their
 * shape held in the alpha alone.
 */
#include "tools/contentgen/EntityShapes.h"

#include "tools/contentgen/EntityDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace contentgen {

// The picture must have at least one pixel, since its width and height are divisors below. The
// caller chooses round; it is only passed on, not worked out from the pixels.
Measure measure(const Canvas &picture, bool round) {
  Measure m;
  m.natW = picture.width();
  m.natH = picture.height();
  int x0, y0, x1, y1;
  // A picture with nothing showing is measured as if its whole frame were opaque.
  if (!bounds(picture, x0, y0, x1, y1))
    x0 = y0 = 0, x1 = m.natW - 1, y1 = m.natH - 1;
  int opaque = 0;
  for (const Rgba &p : picture.pixels())
    opaque += p.a > 8;
  // The share of the whole frame that shows, by the same alpha limit as the bounds, and at least
  // 0.05 even for an empty picture.
  m.coverage = std::max(0.05, double(opaque) / (double(m.natW) * m.natH));
  m.round = round;
  // The bounds are inclusive, hence the + 1. Opaque columns 20 to 59 of 100 have their middle at
  // 40, which is 10 left of centre, so middleX is -0.1.
  m.middleX = ((x0 + x1 + 1) / 2.0 - m.natW / 2.0) / m.natW;
  m.middleY =
      ((y0 + y1 + 1) / 2.0 - m.natH / 2.0) / m.natW; // in widths, as the shadow's offsets count
  m.partW = double(x1 - x0 + 1) / m.natW;
  m.partH = double(y1 - y0 + 1) / m.natH;
  const double side = std::max(m.natW, m.natH);
  const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
  // The outline does not follow the silhouette: it is eight points on an ellipse filling 90 % of
  // the opaque box, which keeps it convex whatever the picture looks like.
  const double rx = (x1 - x0 + 1) / 2.0 * 0.9, ry = (y1 - y0 + 1) / 2.0 * 0.9;
  for (int i = 0; i < 8; ++i) {
    const double t = 2 * kPi * i / 8;
    // Both axes are divided by the larger side so that the shape keeps its proportions. A fully
    // opaque 200 x 100 picture reaches 0.45 across but 0.225 down.
    m.outline.push_back({(cx + rx * std::cos(t) - m.natW / 2.0) / side,
                         (cy + ry * std::sin(t) - m.natH / 2.0) / side});
  }
  return m;
}

namespace {

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

} // namespace

const char kShadowCell[] = "entityshadow";

// Black, opaque in the middle and fading out to its rim.
Canvas shadowPicture() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Measured from the pixel's centre, so the disc is symmetric; d is 0 in the middle and 1 at
      // the rim.
      const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32) / 32;
      // The factor 2.2 keeps the disc fully black to about 0.55 of its radius before it fades: at
      // d = 0.75 the alpha is 140.
      if (d < 1)
        c.set(x, y, Rgba(0, 0, 0, uint8_t(255 * std::min(1.0, (1 - d) * 2.2))));
    }
  return c;
}

Canvas shadowOf(const Canvas &picture) {
  // Small: a shadow is soft and never looked at closely.
  const int largest = 48, pad = 3;
  // Only ever shrinks: 128 x 64 gets scale 0.375 and becomes 48 x 24, while a picture of 48 or
  // less keeps its size. The inner max avoids dividing by zero.
  const double scale =
      std::min(1.0, double(largest) / std::max(1, std::max(picture.width(), picture.height())));
  const int w = std::max(1, int(std::lround(picture.width() * scale))),
            h = std::max(1, int(std::lround(picture.height() * scale)));
  // The empty border gives the blur room: two passes spread the shape by 2 pixels, within the 3
  // added on each side.
  std::vector<double> alpha(size_t((w + 2 * pad) * (h + 2 * pad)), 0.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The mean opacity of the source pixels under this one.
      const int sx0 = int(x / scale), sx1 = std::max(sx0 + 1, int((x + 1) / scale));
      // At scale 0.375 row 0 averages source rows 0 and 1, and row 1 averages rows 2 to 4. The max
      // keeps at least one row in the block, so the division below is never by zero.
      const int sy0 = int(y / scale), sy1 = std::max(sy0 + 1, int((y + 1) / scale));
      double sum = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx)
          sum += picture.get(sx, sy).a;
      alpha[size_t((y + pad) * (w + 2 * pad) + x + pad)] =
          sum / ((sx1 - sx0) * (sy1 - sy0)) / 255.0;
    }
  // Softened twice by a 3 x 3 box.
  const int W = w + 2 * pad, H = h + 2 * pad;
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass writes to a second buffer, as blurring in place would mix already softened
    // neighbours into the sum.
    std::vector<double> soft(alpha.size(), 0.0);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        double sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < W && y + dy < H)
              sum += alpha[size_t((y + dy) * W + x + dx)];
        // Dividing by 9 even at the border treats what lies outside as transparent.
        soft[size_t(y * W + x)] = sum / 9;
      }
    alpha.swap(soft);
  }
  Canvas out(W, H);
  // Opacity is raised by 1.3 to offset the softening and capped at full: 0.5 becomes 0.65, and 0.8
  // becomes 1.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      out.set(
          x, y,
          Rgba(0, 0, 0, uint8_t(std::lround(std::min(1.0, alpha[size_t(y * W + x)] * 1.3) * 255))));
  return out;
}

std::string intersectionEntry(const std::string &name, const Measure &m,
                              const std::string &shadowCell) {
  std::ostringstream out;
  // A soft dark oval under the thing's opaque part, lower than the thing
  // and a little down and to the right, so that it reads as a shadow on the
  // floor and never as a second thing. The offsets count in widths of the
  // thing.
  const std::string shadowOffset = number(0.06);
  // A 30 x 40 picture gives ar 1.3333 and natdiam 50.0000. The shadow's size comes from the opaque
  // part, so transparent margins do not widen it.
  out << "  <entitydef name=\"" << name << "\" coverage=\"" << number(m.coverage)
      << "\" natwidth=\"" << m.natW << "\" natheight=\"" << m.natH << "\" ar=\""
      << number(double(m.natH) / m.natW) << "\" natdiam=\""
      << number(std::sqrt(double(m.natW) * m.natW + double(m.natH) * m.natH))
      << "\" shadowtype=\"shape\" shadowshape=\"" << shadowCell
      << "\" shadopacity=\"0.5500\" shadsourceoffx=\"" << number(m.middleX)
      << "\" shadsourceoffy=\"" << number(m.middleY) << "\" shadoffx=\"" << shadowOffset
      << "\" shadoffy=\"" << shadowOffset << "\" shadwidth=\"" << number(0.9 * m.partW)
      << "\" shadheight=\"" << number(0.55 * m.partH) << "\">\n";
  if (m.round) {
    // The radius uses the outline's unit, the larger side: 100 x 50 gives 0.45 * 50 / 100 = 0.225,
    // a circle that fits the shorter side.
    out << "    <shape type=\"circle\" x=\"0\" y=\"0\" radius=\""
        << number(0.45 * std::min(m.natW, m.natH) / std::max(m.natW, m.natH)) << "\"/>\n";
  } else {
    out << "    <shape type=\"poly\">";
    for (const auto &p : m.outline)
      out << "<p x=\"" << number(p.first) << "\" y=\"" << number(p.second) << "\"/>";
    out << "</shape>\n";
  }
  out << "  </entitydef>\n";
  return out.str();
}

// Words match anywhere in the name, so "palmtree" is round through "tree". The underscore in
// "star_" keeps "starfish" out.
bool roundKind(const std::string &name) {
  static const char *const kRound[] = {
      "planet",   "earth",   "sun",  "asteroid", "galaxy", "nebula", "cluster", "amoeba",
      "bacteria", "pollen",  "egg",  "grape",    "raisin", "pebble", "oak",     "maple",
      "birch",    "redwood", "tree", "galactic", "star_",  "goo"};
  return hasAny(name, kRound);
}

} // namespace contentgen
