#pragma once
// The entries of entityintersections.xml: natural size, coverage, aspect
// ratio, shadow and outline of a thing, measured from its picture.
#include "tools/contentgen/ContentCanvas.h"

#include <string>
#include <utility>
#include <vector>

namespace contentgen {

struct Measure {
  int natW = 0, natH = 0;
  double coverage = 0.5;
  bool round = false;
  // The opaque part's middle and size, in widths and heights of the picture.
  double middleX = 0, middleY = 0, partW = 1, partH = 1;
  // Convex outline in units of the larger side, centred.
  std::vector<std::pair<double, double>> outline;
};

Measure measure(const Canvas &picture, bool round);

// The shadow cell every thing casts unless it has its own.
extern const char kShadowCell[];
Canvas shadowPicture();
// A silhouette's soft shadow: black where the picture is, blurred.
Canvas shadowOf(const Canvas &picture);

std::string intersectionEntry(const std::string &name, const Measure &m,
                              const std::string &shadowCell = kShadowCell);
bool roundKind(const std::string &name);

} // namespace contentgen
