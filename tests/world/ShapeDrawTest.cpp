// Debug drawing of shapes and walls reaching the screen through Shapes:
// placement (flip, turn, scale, move), fill, vertex handles, wall boxes.
#include "gui/cheats/Cheats.h"
#include "world/walls/ElementWall.h"
#include "world/path/ElementPath.h"
#include "world/draw/WorldDraw.h"
#include "tests/gui/PictureTestSupport.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "tests/gui/TestViews.h"
#include "tests/support/world/WorldTestServices.h"

using namespace picturetest;

namespace {

// The view maps level (x, y) to screen (2x, 2y).
class ShapeDrawing : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    view.setup(FixedCamera(40, 35, 0.5), 1, 1, 0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    Cheats::getInstance()->setDebugDrawing(false);
    Cheats::getInstance()->setDebugLines(false);
    WorldDraw::setSink(nullptr);
    WorldTestServices::reset();
    PictureTest::TearDown();
  }
  ViewTransform view;
};

} // namespace

TEST_F(ShapeDrawing, CircleCentreIsFlippedTurnedScaledAndMoved) {
  struct Case {
    double px, py, angle;
    bool flipY;
    int sx, sy; // expected centre on screen
  };
  // Drawn at (20, 20), scale 2: the local centre ends 10 level units away.
  const Case cases[] = {
      {0, 5, 0, false, 40, 60},  {0, 5, 0, true, 40, 20},   {5, 0, 90, false, 40, 20},
      {5, 0, -90, false, 40, 60}, {5, 0, 0, false, 60, 40},  {0, 5, 90, true, 20, 40},
  };
  int n = 0;
  for (const Case &c : cases) {
    clear();
    ShapeDefCircle circle;
    circle.setPosition(Point(c.px, c.py));
    circle.setRadius(3); // 6 units, 12 pixels
    circle.draw(&view, 20, 20, c.angle, 2, c.flipY, 0, 1, 0, 1, true);
    expectScreen("shape_circle_" + std::to_string(n++) + ".png",
                 {{c.sx, c.sy, kGreen}, {c.sx + 9, c.sy, kGreen}, {c.sx + 16, c.sy, kBlack},
                  {c.sx, c.sy - 16, kBlack}});
  }
}

TEST_F(ShapeDrawing, PolygonFillsAndMarksItsVertices) {
  ShapeDefConPoly square;
  for (Point p : {Point(-5, -5), Point(5, -5), Point(5, 5), Point(-5, 5)})
    square.addVertex(p, false);
  square.draw(&view, 50, 40, 0, 1, false, 1, 0, 0, 1, true);
  // Vertex (45, 35): a black box from (44, 34) to (48, 38), under a half
  // white one from (43, 33) to (47, 37): screen (86, 66) to (94, 74).
  const Rgba halfWhite{128, 128, 128, 255};
  expectScreen("shape_polygon.png", {{100, 80, kRed},
                                     {104, 82, kRed},
                                     {114, 80, kBlack},
                                     {86, 70, halfWhite},
                                     {90, 66, halfWhite}},
               16);
}

TEST_F(ShapeDrawing, WallsShowTheirBoxAndShapesOnlyWhileDebugDrawing) {
  boost::shared_ptr<ElementWall> wall(new ElementWall());
  wall->setPosition(Point(40, 35));
  wall->setWidth(20);
  wall->setHeight(20);
  wall->setWallType(ElementWall::GooOnly);
  boost::shared_ptr<ShapeDefConPoly> square(new ShapeDefConPoly());
  for (Point p : {Point(-0.5, -0.5), Point(0.5, -0.5), Point(0.5, 0.5), Point(-0.5, 0.5)})
    square->addVertex(p, false);
  wall->getShapes().shapes.push_back(square);
  wall->draw(view);
  expectScreen("wall_hidden.png", {{80, 70, kBlack}});
  Cheats::getInstance()->setDebugDrawing(true);
  wall->draw(view);
  // The blue shape at 0.3 through the view; the grey box at a quarter goes
  // through the window's world view, here none, so it lands on level units.
  expectScreen("wall_debug.png",
               {{80, 70, {0, 0, 76, 255}}, {80, 90, kBlack}, {40, 35, {32, 32, 32, 255}}});
}

// A straight curve along level y 30 from x 10 to 60 (screen row 60, x 20 to
// 120) in a box of 60 x 30 about (35, 30).
TEST_F(ShapeDrawing, PathsShowBoxAndCurveOnlyWithTheDebugLines) {
  struct Boxes : WorldDrawSink {
    std::vector<std::vector<double>> rects;
    void fillRect(const ViewTransform *, double x1, double y1, double x2, double y2, double r,
                  double, double, double a) override {
      rects.push_back({x1, y1, x2, y2, r, a});
    }
  } boxes;
  WorldDraw::setSink(&boxes);
  boost::shared_ptr<ElementPath> path(new ElementPath());
  path->setPositionOnly(Point(35, 30));
  path->setWidth(60);
  path->setHeight(30);
  auto point = [](double x, double y, Point in, Point out) {
    BezierPoint p;
    p.position = Point(x, y);
    p.inTangent = in;
    p.outTangent = out;
    return p;
  };
  path->getCurve().addPoint(point(10, 30, Point(0, -10), Point(10, 0)));
  path->getCurve().addPoint(point(60, 30, Point(-10, 0), Point(0, 10)));
  path->getCurve().rebuild();

  // Debug drawing alone is not the flag paths follow.
  Cheats::getInstance()->setDebugDrawing(true);
  path->draw(view);
  EXPECT_TRUE(boxes.rects.empty());
  expectScreen("path_hidden.png", {{70, 60, kBlack}, {17, 57, kBlack}});

  Cheats::getInstance()->setDebugDrawing(false);
  Cheats::getInstance()->setDebugLines(true);
  path->draw(view);
  ASSERT_EQ(boxes.rects.size(), 1u);
  EXPECT_EQ(boxes.rects[0], (std::vector<double>{5, 15, 65, 45, 0.5, 0.25}));
  expectScreen("path_debug_lines.png",
               {{70, 60, kWhite}, {17, 57, kRed}, {17, 37, kBlue}, {20, 50, kGrey}, {70, 70, kBlack}});

  // The editor's aid draws the curve in green at 0.35 whatever the flags.
  clear();
  Cheats::getInstance()->setDebugLines(false);
  path->drawEditorAids(view);
  expectScreen("path_editor_aids.png", {{70, 60, {0, 89, 0, 255}}, {17, 57, kRed}});
  EXPECT_EQ(boxes.rects.size(), 1u);
}
