#pragma once
// How well a drawn text reads: the same box read back with the text and
// without it; the pixels the text covers fully are those it changed the
// most, and each is compared (relative luminance) with what lay under it.
#include "tests/engine/GraphicTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace textcontrast {

inline double channel(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(const graphictest::Rgba &p) {
  return 0.2126 * channel(p.r) + 0.7152 * channel(p.g) + 0.0722 * channel(p.b);
}

inline double contrast(const graphictest::Rgba &a, const graphictest::Rgba &b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
  size_t covered = 0; // pixels the text covers fully
  double median = 0;  // their median contrast with what lay under them
};

inline Reading read(const std::vector<graphictest::Rgba> &with, const std::vector<graphictest::Rgba> &without) {
  Reading out;
  if (with.size() != without.size())
    return out;
  std::vector<int> change(with.size());
  int most = 0;
  for (size_t i = 0; i < with.size(); ++i) {
    change[i] = std::abs(with[i].r - without[i].r) + std::abs(with[i].g - without[i].g) +
                std::abs(with[i].b - without[i].b);
    most = std::max(most, change[i]);
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < with.size(); ++i)
    if (most > 0 && change[i] * 10 >= most * 8)
      ratios.push_back(contrast(with[i], without[i]));
  if (ratios.empty())
    return out;
  std::sort(ratios.begin(), ratios.end());
  out.covered = ratios.size();
  out.median = ratios[ratios.size() / 2];
  return out;
}

} // namespace textcontrast
