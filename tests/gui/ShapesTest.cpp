// Shapes drawn into a software-rendered window and read back; each case is
// saved as a PNG in the test output folder.
#include "gui/shapes/DelayShape.h"
#include "tests/engine/GraphicTestSupport.h"
#include "gui/shapes/Shapes.h"
#include "gui/util/BezierPath.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/TestViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

using graphictest::Rgba;
using graphictest::Screen;

namespace {

const int W = 64, H = 48;


class ShapesDrawing : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    clear();
  }
  void TearDown() override {
    Shapes::destroy(); // its picture goes before the renderer
    EngineWindowTest::TearDown();
  }
  void clear() {
    SDL_SetRenderDrawColor(window->getRenderer(), 0, 0, 0, 255);
    SDL_RenderClear(window->getRenderer());
  }
  Screen grab(const std::string &name) {
    return Screen(window->getRenderer(), W, H, "shapes_" + name + ".png");
  }
  // The pixels with any channel above 100.
  static std::set<std::pair<int, int>> lit(const Screen &s) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Rgba p = s.at(x, y);
        if (p.r > 100 || p.g > 100 || p.b > 100)
          out.insert({x, y});
      }
    return out;
  }
  static bool on(const Screen &s, int x, int y) {
    Rgba p = s.at(x, y);
    return p.r > 100 || p.g > 100 || p.b > 100;
  }
  Shapes *shapes() { return Shapes::getInstance(); }
  UserFolderSandbox sandbox;
};

} // namespace

TEST(ShapesSegments, CircleOutlineSegmentCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<double, int>> table = {
      {20, 15}, {4, 10}, {1000, 100}, {0, 10}, {-30, 10}, {12.8, 10}, {14, 10}, {15, 11}, {1e300, 100},
      {nan, 10}};
  for (const auto &row : table)
    EXPECT_EQ(Shapes::circleSegments(row.first), row.second) << "radius " << row.first;
}

TEST_F(ShapesDrawing, CreationIsLogged) {
  shapes();
  EXPECT_NE(sandbox.debugLog().find("CreateKGraphic in Shapes\n"), std::string::npos);
}

// Rows 8 to 11 around (10.5, 10.5): row 8 is outside the radius, row 9 is
// one pixel each side of the centre column, rows 10 and 11 two.
TEST_F(ShapesDrawing, FilledCircleRowsMatchTheRule) {
  shapes()->fillCircle(nullptr, 10.5, 10.5, 2, 1, 1, 1, 1);
  Screen s = grab("fill_circle_small");
  std::set<std::pair<int, int>> want;
  for (int x = 9; x <= 11; ++x)
    want.insert({x, 9});
  for (int y = 10; y <= 11; ++y)
    for (int x = 8; x <= 12; ++x)
      want.insert({x, y});
  EXPECT_EQ(lit(s), want);
}

TEST_F(ShapesDrawing, CircleOutlineAndFilledDiscThroughAView) {
  // Outline of radius 20 about the centre: on the ring, not inside it.
  shapes()->drawCircle(nullptr, 32, 24, 20, 1, 1, 1, 1);
  Screen ring = grab("circle_outline");
  for (auto p : std::vector<std::pair<int, int>>{{52, 24}, {12, 24}, {32, 4}, {32, 44}})
    EXPECT_TRUE(on(ring, p.first, p.second)) << p.first << "," << p.second;
  for (auto p : std::vector<std::pair<int, int>>{{32, 24}, {42, 24}, {32, 14}, {2, 2}, {60, 44}})
    EXPECT_FALSE(on(ring, p.first, p.second)) << p.first << "," << p.second;

  // Level circle (14, 11) radius 8 -> screen (32, 24) radius 16.
  clear();
  ViewTransform view = doublingView();
  shapes()->fillCircle(&view, 14, 11, 8, 0, 1, 0, 1);
  Screen disc = grab("circle_filled_view");
  EXPECT_EQ(disc.at(32, 24).g, 255);
  EXPECT_TRUE(on(disc, 32 - 15, 24));
  EXPECT_TRUE(on(disc, 32 + 15, 24));
  EXPECT_FALSE(on(disc, 32 - 18, 24));
  EXPECT_FALSE(on(disc, 32, 24 + 18));
  EXPECT_FALSE(on(disc, 32 + 12, 24 + 12)); // outside the disc, inside its square
}

TEST_F(ShapesDrawing, OutlinesOffTheViewAreCulledAndEdgeCirclesKept) {
  ViewTransform view = doublingView();
  // Centre (-20, 11) -> screen x -36, radius 16: wholly left of the view.
  shapes()->drawCircle(&view, -20, 11, 8, 1, 1, 1, 1);
  // Level x 40 -> screen 84: right of the view.
  shapes()->drawCircle(&view, 40, 11, 8, 1, 1, 1, 1);
  EXPECT_TRUE(lit(grab("circle_culled")).empty());
  // Centre just left of the view: its right side shows.
  shapes()->drawCircle(&view, -4, 11, 8, 1, 1, 1, 1); // screen (-4, 24) radius 16
  Screen edge = grab("circle_at_edge");
  EXPECT_TRUE(on(edge, 12, 24));
}

TEST_F(ShapesDrawing, NonFiniteAndHugeCirclesAreHarmless) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  shapes()->drawCircle(nullptr, nan, 10, 5, 1, 1, 1, 1);
  shapes()->drawCircle(nullptr, 10, 10, inf, 1, 1, 1, 1);
  shapes()->fillCircle(nullptr, 10, nan, 5, 1, 1, 1, 1);
  shapes()->fillCircle(nullptr, 10, 10, nan, 1, 1, 1, 1);
  shapes()->fillPolygon(nullptr, {{0, 0}, {nan, 5}, {5, 5}}, 1, 1, 1, 1);
  EXPECT_TRUE(lit(grab("circle_nonfinite")).empty());
  // A disc far larger than the screen covers it, in bounded time.
  shapes()->fillCircle(nullptr, 32, 24, 1e12, 1, 1, 1, 1);
  Screen s = grab("circle_huge");
  EXPECT_TRUE(on(s, 0, 0));
  EXPECT_TRUE(on(s, W - 1, H - 1));
}

TEST_F(ShapesDrawing, FramesAndRectangles) {
  shapes()->fillFrame(nullptr, 4, 4, 60, 44, 12, 12, 52, 36, 1, 0, 0, 1);
  Screen frame = grab("frame");
  for (auto p : std::vector<std::pair<int, int>>{{8, 24}, {56, 24}, {32, 8}, {32, 40}, {5, 5}, {58, 42}})
    EXPECT_EQ(frame.at(p.first, p.second).r, 255) << p.first << "," << p.second;
  for (auto p : std::vector<std::pair<int, int>>{{32, 24}, {13, 13}, {50, 34}, {2, 2}, {62, 46}})
    EXPECT_FALSE(on(frame, p.first, p.second)) << p.first << "," << p.second;

  // The hole the size of the frame leaves nothing.
  clear();
  shapes()->fillFrame(nullptr, 4, 4, 60, 44, 4, 4, 60, 44, 1, 0, 0, 1);
  EXPECT_TRUE(lit(grab("frame_empty")).empty());

  // Corners given the other way round fill the same area.
  shapes()->fillRect(nullptr, 30, 30, 20, 20, 1, 0, 0, 1);
  Screen reversed = grab("rect_reversed");
  EXPECT_EQ(lit(reversed).size(), 100u);
  EXPECT_TRUE(on(reversed, 20, 20));
  EXPECT_TRUE(on(reversed, 29, 29));

  // Through the view every corner is converted: level (2, 2)..(28, 21) ->
  // screen (8, 6)..(60, 44), hole (6, 6)..(24, 17) -> (16, 14)..(52, 36).
  clear();
  ViewTransform view = doublingView();
  shapes()->fillFrame(&view, 2, 2, 28, 21, 6, 6, 24, 17, 0, 0, 1, 1);
  Screen viewed = grab("frame_view");
  EXPECT_TRUE(on(viewed, 9, 7));
  EXPECT_TRUE(on(viewed, 58, 42));
  EXPECT_FALSE(on(viewed, 6, 4));
  EXPECT_FALSE(on(viewed, 32, 24));
  EXPECT_FALSE(on(viewed, 17, 15));

  // Outline: the edges, not the inside.
  clear();
  shapes()->drawRect(nullptr, 10, 10, 50, 40, 1, 1, 1, 1);
  Screen rect = grab("rect_outline");
  for (auto p : std::vector<std::pair<int, int>>{{10, 10}, {50, 10}, {10, 40}, {50, 40}, {30, 10}, {30, 40},
                                                 {10, 25}, {50, 25}})
    EXPECT_TRUE(on(rect, p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FALSE(on(rect, 30, 25));
  EXPECT_EQ(lit(rect).size(), size_t(2 * 41 + 2 * 29));
}

TEST_F(ShapesDrawing, LinesGoThroughTheViewAndHalfAlphaBlends) {
  ViewTransform view = doublingView();
  shapes()->drawLine(&view, 2, 5, 20, 5, 1, 1, 1, 0.5); // screen y 12, x 8..44
  shapes()->drawLine(nullptr, 2, 5, 20, 5, 1, 1, 1, 1); // screen y 5, x 2..20
  Screen s = grab("lines");
  EXPECT_NEAR(s.at(20, 12).r, 128, 2);
  EXPECT_EQ(s.at(10, 5).r, 255);
  EXPECT_FALSE(on(s, 50, 12));
  EXPECT_FALSE(on(s, 24, 5));
}

// Control points (3, 10) and (27, 10) with handles that keep the curve
// straight: through the doubling view the curve runs along screen row 22
// from x 10 to 58. Squares and handle lines are in screen pixels.
TEST_F(ShapesDrawing, BezierPathDrawsHandlesThenTheCurve) {
  auto point = [](double x, double y, double inX, double inY, double outX, double outY) {
    BezierPoint p;
    p.position = Point(x, y);
    p.inTangent = Point(inX, inY);
    p.outTangent = Point(outX, outY);
    return p;
  };
  BezierPath path;
  path.addPoint(point(3, 10, 0, -5, 5, 0));
  path.addPoint(point(27, 10, -5, 0, 0, 5));
  ViewTransform view = doublingView();
  path.draw(view, 1, 1, 1, 1); // not rebuilt before: draw does it
  Screen s = grab("bezier_path");
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, grey{128, 128, 128, 255},
      white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const struct {
    int x, y;
    Rgba colour;
  } expected[] = {
      {7, 19, red},    // first point (10, 22)
      {61, 19, red},   // last point (58, 22)
      {7, 9, blue},    // first point's in-handle end (10, 12)
      {18, 19, blue},  // its out-handle end (20, 22)
      {55, 34, blue},  // last point's out-handle end (58, 32)
      {10, 19, grey},  // handle line over the red square
      {58, 25, grey},  // handle line over the last point's red square
      {34, 22, white}, // the curve
      {12, 22, white}, // the curve over the first point's squares
      {34, 30, black},
  };
  for (const auto &e : expected) {
    Rgba p = s.at(e.x, e.y);
    EXPECT_NEAR(p.r, e.colour.r, 2) << e.x << "," << e.y;
    EXPECT_NEAR(p.g, e.colour.g, 2) << e.x << "," << e.y;
    EXPECT_NEAR(p.b, e.colour.b, 2) << e.x << "," << e.y;
  }
  // The steps stop below fraction 1: here the curve's last line ends near
  // level x 23 (screen 50), short of the end point.
  EXPECT_EQ(s.at(52, 22).b, 255); // the last point's in-handle square
  EXPECT_EQ(s.at(52, 22).g, 0);

  // One control point: its squares, no curve.
  SDL_SetRenderDrawColor(window->getRenderer(), 0, 0, 0, 255);
  SDL_RenderClear(window->getRenderer());
  BezierPath single;
  single.addPoint(point(3, 10, 0, 0, 0, 0));
  single.draw(view, 1, 1, 1, 1);
  Screen one = grab("bezier_single");
  EXPECT_EQ(one.at(10, 22).b, 255); // the handle squares drawn over the red one
  EXPECT_FALSE(on(one, 34, 22));
}

TEST_F(ShapesDrawing, PolygonOutlinesAndFills) {
  // Two points are no polygon.
  shapes()->drawPolygon(nullptr, {{5, 5}, {40, 40}}, 1, 1, 1, 1);
  shapes()->fillPolygon(nullptr, {{5, 5}, {40, 40}}, 1, 1, 1, 1);
  EXPECT_TRUE(lit(grab("polygon_two_points")).empty());

  // A triangle: its three edges, closed back to the first point.
  const std::vector<Point> triangle = {{4, 4}, {60, 4}, {4, 44}};
  shapes()->drawPolygon(nullptr, triangle, 1, 1, 1, 1);
  Screen outline = grab("polygon_outline");
  EXPECT_TRUE(on(outline, 30, 4));  // first to second
  EXPECT_TRUE(on(outline, 32, 24)); // second to third
  EXPECT_TRUE(on(outline, 4, 30));  // closed: last back to first
  EXPECT_FALSE(on(outline, 15, 15));

  // A U shape filled: the arms and the base, not the notch.
  clear();
  ViewTransform view = doublingView();
  const std::vector<Point> u = {{0, 0}, {8, 0}, {8, 12}, {20, 12}, {20, 0}, {28, 0}, {28, 20}, {0, 20}};
  shapes()->fillPolygon(&view, u, 1, 1, 0, 1); // screen (4, 2)..(60, 42), notch x 20..44, y ..26
  Screen fill = grab("polygon_fill_u");
  EXPECT_TRUE(on(fill, 10, 10));
  EXPECT_TRUE(on(fill, 55, 10));
  EXPECT_TRUE(on(fill, 32, 35));
  EXPECT_FALSE(on(fill, 32, 10));
  EXPECT_FALSE(on(fill, 2, 30));
  // Each pixel once: a half-alpha fill is even.
  clear();
  shapes()->fillPolygon(nullptr, triangle, 1, 1, 1, 0.5);
  Screen half = grab("polygon_fill_half");
  EXPECT_NEAR(half.at(10, 10).r, 128, 2);
  EXPECT_NEAR(half.at(20, 20).r, 128, 2);
  EXPECT_NEAR(half.at(5, 30).r, 128, 2);
}

TEST_F(ShapesDrawing, QueueIsDrawnPerViewUntilCleared) {
  ViewTransform view = doublingView();
  shapes()->queueLine(true, 2, 5, 20, 5, 1, 1, 1, 0.5);     // through the view: y 12
  shapes()->queueLine(false, 2, 30, 20, 30, 1, 1, 1, 0.5);  // screen pixels: y 30
  shapes()->queueFilledCircle(true, 22, 16, 2.5, 0, 1, 0, 1); // screen (48, 34) radius 5
  shapes()->queueCircle(false, 10, 40, 4, 0, 0, 1, 1);
  EXPECT_EQ(shapes()->getQueueSize(), 4u);

  shapes()->drawQueue(&view);
  Screen once = grab("queue_once");
  EXPECT_NEAR(once.at(20, 12).r, 128, 2);
  EXPECT_NEAR(once.at(10, 30).r, 128, 2);
  EXPECT_EQ(once.at(48, 34).g, 255);
  EXPECT_EQ(once.at(14, 40).b, 255);
  EXPECT_FALSE(on(once, 10, 40));

  // A second view draws the same shapes again: half alpha twice.
  shapes()->drawQueue(&view);
  Screen twice = grab("queue_twice");
  EXPECT_NEAR(twice.at(20, 12).r, 191, 2);
  EXPECT_NEAR(twice.at(10, 30).r, 191, 2);
  EXPECT_EQ(shapes()->getQueueSize(), 4u);

  shapes()->clearQueue();
  EXPECT_EQ(shapes()->getQueueSize(), 0u);
  clear();
  shapes()->drawQueue(&view);
  EXPECT_TRUE(lit(grab("queue_cleared")).empty());

  // Queued shapes still waiting at shut-down go with the service.
  shapes()->queueLine(false, 0, 0, 5, 5, 1, 1, 1, 1);
}

// An in-view shape drawn without a view falls back to screen pixels.
TEST_F(ShapesDrawing, QueuedInViewShapeWithoutAView) {
  HGUI::DelayShapeLine line(true, 2, 5, 20, 5, 1, 1, 1, 1);
  line.draw(nullptr);
  Screen s = grab("queue_no_view");
  EXPECT_TRUE(on(s, 10, 5));
  HGUI::DelayShape base;
  base.draw(nullptr); // draws nothing
}
