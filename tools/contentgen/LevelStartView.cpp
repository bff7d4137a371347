#include "tools/contentgen/LevelStartView.h"

#include <cmath>

namespace contentgen {

const int kMealsInStartView = 4;

namespace {

// A lone goo is seen at 0.8 level units a pixel on an 800 x 600 screen, the
// smallest view the game opens: 640 x 480 units. A wider screen shows more.
const double kViewHalfW = 320, kViewHalfH = 240;
// What lies this far inside the edges is seen whole; a danger, often
// larger, need only show its middle.
const double kViewMargin = 40;
const double kDangerMargin = 10;
// The gap a danger leaves a fresh goo, in goo widths: a player sees it
// coming and turns away, and a hunter, whose eyes reach about 200 units
// and more, still finds a goo that does nothing.
const double kSafeGapInGoos = 3.3;
// Two players sharing one view are seen at 1.2 units a pixel as a level
// starts, on an 800 x 600 screen 960 x 720 units; the view zooms out from
// there as they part. A goo nearer an edge than the margin is held back.
const double kSharedHalfW = 480, kSharedHalfH = 360;
const double kSharedMargin = 100;

// A goo's width.
double gooWidth(double area) { return 1.75 * std::sqrt(area); }

} // namespace

double outlineReach(double area) { return std::sqrt(area); }

StartViewBox startView(double startX, double startY) {
  return {startX, startY, kViewHalfW - kViewMargin, kViewHalfH - kViewMargin};
}

StartViewBox startViewForDangers(double startX, double startY) {
  return {startX, startY, kViewHalfW - kDangerMargin, kViewHalfH - kDangerMargin};
}

double safeDangerDistance(double startArea, double dangerArea) {
  return outlineReach(startArea) + outlineReach(dangerArea) + kSafeGapInGoos * gooWidth(startArea);
}

bool inOneSharedView(double dx, double dy, double gooArea) {
  const double r = outlineReach(gooArea);
  return std::fabs(dx) <= 2 * (kSharedHalfW - kSharedMargin - r) &&
         std::fabs(dy) <= 2 * (kSharedHalfH - kSharedMargin - r);
}

std::vector<ViewSpot> dangerSpots(const StartViewBox &view, double distance, double seedAngle) {
  // The seed picks a side and a tilt of up to 30 degrees off level; then
  // the other side, and steeper and flatter tilts.
  const double side = std::cos(seedAngle) >= 0 ? 0 : M_PI;
  const double tilt = std::asin(std::sin(seedAngle)) / 3;
  std::vector<double> angles = {side + tilt, side + M_PI - tilt};
  for (double turn : {0.0, M_PI / 12, M_PI / 8, M_PI / 6, M_PI / 5, M_PI / 4, M_PI / 3, M_PI / 2})
    for (double a : {side + turn, side + M_PI - turn, side - turn, side + M_PI + turn})
      angles.push_back(a);
  std::vector<ViewSpot> spots;
  for (double a : angles) {
    const ViewSpot at{view.cx + distance * std::cos(a), view.cy + distance * std::sin(a)};
    if (view.holds(at.x, at.y))
      spots.push_back(at);
  }
  return spots;
}

} // namespace contentgen
