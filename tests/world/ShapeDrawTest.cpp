// Debug drawing of shapes and walls reaching the screen through Shapes:
// placement (flip, turn, scale, move), fill, vertex handles, wall boxes.
#include "gui/cheats/Cheats.h"
#include "world/walls/ElementWall.h"
#include "tests/gui/PictureTestSupport.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "tests/gui/TestViews.h"
#include "standin/WorldServicesStandIn.h"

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
    WorldServicesStandIn::reset();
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
