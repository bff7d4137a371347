// Deadly-warning markers: which entities get one, where on the view's edge
// it is drawn and how it fades with the distance beyond the edge.
#include "gui/view/ViewTransform.h"
#include "screens/game/DeadlyWarnings.h"
#include "world/camera/GameCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DeadlyWarnings, OnlyEntitiesNearTheFirstCameraGetAMarkerAndClearKeepsStorage) {
  DeadlyWarnings warnings;
  const Point camera(100, 100);
  warnings.add(Point(100 + 1999, 100), camera);
  warnings.add(Point(100 + 2000, 100), camera);
  warnings.add(Point(100, 100 - 1999.5), camera);
  ASSERT_EQ(warnings.getMarkers().size(), 2u);
  const Point *storage = warnings.getMarkers().data();
  warnings.clear();
  EXPECT_TRUE(warnings.getMarkers().empty());
  // The next tick's markers go where the last ones were: no allocation.
  warnings.add(Point(0, 0), camera);
  warnings.add(Point(1, 0), camera);
  EXPECT_EQ(warnings.getMarkers().data(), storage);
}

TEST(DeadlyWarnings, MarkerSitsOnTheCrossedEdgeAndFadesWithDistance) {
  // An 800 x 600 view at zoom 1 over the world rectangle (-400..400, -300..300).
  GameCamera camera;
  camera.setPosition(Point(0, 0));
  camera.setZoom(1.0);
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 0, 0, 800, 600);
  struct Case {
    const char *name;
    Point marker;
    bool drawn;
    double x, y, alpha;
  };
  const Case cases[] = {
      {"inside", Point(100, 50), false, 0, 0, 0},
      {"just beyond the right", Point(410, 0), true, 800 - 8 - 10, 300, 0.2},
      {"beyond the top", Point(0, -300 - 50), true, 400, 3 + 10, 1.0},
      {"beyond the bottom, half faded", Point(0, 300 + 450), true, 400, 600 - 3 - 10, 0.5},
      {"850 beyond the left", Point(-400 - 850, 0), true, 8 + 10, 300, 0.0},
      // Up and left: the segment leaves through the top at x -266.7.
      {"above and to the left", Point(-800, -900), true, 400 - 800.0 / 3, 3 + 10,
       1 - (std::hypot(1600.0 / 3, 600.0) - 50) / 800},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Point at;
    double alpha = -1;
    ASSERT_EQ(DeadlyWarnings::place(view, c.marker, 20, 20, at, alpha), c.drawn);
    if (!c.drawn)
      continue;
    EXPECT_NEAR(at.x, c.x, 1e-6);
    EXPECT_NEAR(at.y, c.y, 1e-6);
    EXPECT_NEAR(alpha, c.alpha, 1e-9);
  }
}

} // namespace
