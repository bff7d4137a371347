#pragma once
// Small drawing helpers the entity pictures share: stable name hashes and
// colours, ellipses and stars, and cutting a picture to its opaque part.
#include "tools/contentgen/Content.h"
#include "tools/contentgen/ContentCanvas.h"

#include <cstdint>
#include <string>

namespace contentgen {

extern const double kPi;

// Stable across runs and platforms, unlike std::hash.
uint32_t nameHash(const std::string &text);
bool has(const std::string &name, const char *word);
template <size_t N> bool hasAny(const std::string &name, const char *const (&words)[N]) {
  for (const char *w : words)
    if (has(name, w))
      return true;
  return false;
}
Rgba hashColour(const std::string &name);
// "rrggbb", or the name's hash colour.
Rgba hexColour(const std::string &hex, const std::string &fallbackName);

void ellipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour, double angle = 0);
// An ellipse with a darker rim and a light spot: reads as a rounded body.
void shadedEllipse(Canvas &c, double cx, double cy, double rx, double ry, Rgba colour,
                   double angle = 0);
void star(Canvas &c, double cx, double cy, double outer, double inner, int points, Rgba colour);

// The opaque bounds of a picture; false when it is empty.
bool bounds(const Canvas &c, int &x0, int &y0, int &x1, int &y1);
// The picture cut to its opaque part, with its place in the full frame.
Canvas trimmed(const Canvas &full, CellFrame &frame);

} // namespace contentgen
