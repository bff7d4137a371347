// The physics world draws its bodies through Shapes: a small world with a
// box, a ball and a ground edge, seen through a view that doubles.
#include "gui/cheats/Cheats.h"
#include "gui/shapes/DebugDraw.h"
#include "tests/engine/GraphicTestSupport.h"
#include "gui/shapes/Shapes.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/TestViews.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>

using graphictest::Rgba;
using graphictest::Screen;

namespace {

const int W = 64, H = 48;

b2Vec2 metres(double x, double y) { return b2Vec2(float(x * 0.03), float(y * 0.03)); }

class PhysicsDebugDrawing : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    SDL_SetRenderDrawColor(window->getRenderer(), 0, 0, 0, 255);
    SDL_RenderClear(window->getRenderer());
    // Level (x, y) -> screen (2x + 4, 2y + 2).
    view = doublingView();
  }
  void TearDown() override {
    Shapes::destroy();
    EngineWindowTest::TearDown();
  }
  // The brightest value of one channel along a row between x1 and x2.
  static int brightest(const Screen &s, int y, int x1, int x2, uint8_t Rgba::*channel) {
    int best = 0;
    for (int x = x1; x <= x2; ++x)
      best = std::max(best, int(s.at(x, y).*channel));
    return best;
  }
  ViewTransform view;
  UserFolderSandbox sandbox;
};

} // namespace

TEST_F(PhysicsDebugDrawing, WorldShapesAreFilledAndOutlinedInLevelUnits) {
  b2World world(b2Vec2(0, 0));

  // A static box, level centre (8, 12), half size 4: screen x 12..28, y 18..34.
  b2BodyDef boxDef;
  boxDef.position = metres(8, 12);
  b2Body *box = world.CreateBody(&boxDef);
  b2PolygonShape square;
  square.SetAsBox(4 * 0.03f, 4 * 0.03f);
  box->CreateFixture(&square, 0);

  // A dynamic ball, level centre (22, 12), radius 5: screen (48, 26), radius 10.
  b2BodyDef ballDef;
  ballDef.type = b2_dynamicBody;
  ballDef.position = metres(22, 12);
  b2Body *ball = world.CreateBody(&ballDef);
  b2CircleShape circle;
  circle.m_radius = 5 * 0.03f;
  ball->CreateFixture(&circle, 1);

  // A ground edge along level y 22 (screen y 46): segments are not drawn.
  b2BodyDef groundDef;
  b2Body *ground = world.CreateBody(&groundDef);
  b2EdgeShape edge;
  edge.SetTwoSided(metres(0, 22), metres(28, 22));
  ground->CreateFixture(&edge, 0);

  HGUI::DebugDraw draw;
  EXPECT_EQ(draw.getView(), nullptr);
  draw.SetFlags(b2Draw::e_shapeBit | b2Draw::e_centerOfMassBit);
  draw.setView(&view);
  world.SetDebugDraw(&draw);
  world.DebugDraw();
  world.SetDebugDraw(nullptr);
  Screen s(window->getRenderer(), W, H, "debugdraw_world.png");

  // Static bodies are green: inside at alpha 0.4, the outline at full.
  EXPECT_NEAR(s.at(20, 26).g, 0.9 * 255 * 0.4, 3);
  EXPECT_NEAR(s.at(20, 26).r, 0.5 * 255 * 0.4, 3);
  EXPECT_NEAR(brightest(s, 26, 10, 14, &Rgba::g), 0.9 * 255, 3);
  EXPECT_NEAR(brightest(s, 26, 26, 30, &Rgba::g), 0.9 * 255, 3);
  EXPECT_EQ(brightest(s, 26, 0, 9, &Rgba::g), 0);

  // Awake dynamic bodies are pink: inside at alpha 0.5, the ring at full.
  EXPECT_NEAR(s.at(48, 26).r, 0.9 * 255 * 0.5, 3);
  EXPECT_NEAR(brightest(s, 26, 55, 60, &Rgba::r), 0.9 * 255, 3);
  EXPECT_NEAR(brightest(s, 26, 36, 41, &Rgba::r), 0.9 * 255, 3);
  EXPECT_EQ(brightest(s, 26, 61, 63, &Rgba::r), 0);

  // No axis, no transforms, no segments.
  for (int y = 40; y < H; ++y)
    EXPECT_EQ(brightest(s, y, 0, W - 1, &Rgba::g), 0) << "row " << y;
}

TEST_F(PhysicsDebugDrawing, OutlinesWithoutAViewAndTheQuietOperations) {
  HGUI::DebugDraw draw;
  const b2Color white(1, 1, 1);
  // Without a view, level units are screen pixels: (0.3 m, 0.3 m) -> (10, 10).
  const b2Vec2 triangle[3] = {b2Vec2(0.3f, 0.3f), b2Vec2(1.5f, 0.3f), b2Vec2(0.3f, 1.2f)};
  draw.DrawPolygon(triangle, 3, white);
  draw.DrawCircle(b2Vec2(1.5f, 1.2f), 0.15f, white); // (50, 40) radius 5
  draw.DrawPolygon(nullptr, 0, white);
  draw.DrawSolidPolygon(triangle, 2, white);
  draw.DrawSegment(b2Vec2(0, 0), b2Vec2(1.8f, 1.4f), white);
  draw.DrawPoint(b2Vec2(0.9f, 0.9f), 5, white);
  b2Transform xf;
  xf.SetIdentity();
  xf.p = b2Vec2(0.9f, 0.3f);
  draw.DrawTransform(xf);
  Screen s(window->getRenderer(), W, H, "debugdraw_outlines.png");

  EXPECT_EQ(s.at(30, 10).r, 255); // top edge of the triangle
  EXPECT_EQ(s.at(10, 30).r, 255); // left edge
  EXPECT_EQ(s.at(14, 14).r, 0);   // outline only
  EXPECT_EQ(brightest(s, 40, 53, 56, &Rgba::r), 255);
  EXPECT_EQ(s.at(50, 40).r, 0);
  EXPECT_EQ(s.at(30, 30).r, 0); // the segment and the point are not drawn
  EXPECT_EQ(s.at(2, 2).r, 0);
  EXPECT_EQ(s.at(27, 9).r, 0);  // nor the transform's axes above the edge
  EXPECT_EQ(s.at(27, 11).r, 0);
}

namespace {

// Counts what the world asks to draw instead of drawing it.
class CountingDebugDraw : public HGUI::DebugDraw {
public:
  void DrawSolidPolygon(const b2Vec2 *, int32, const b2Color &) override { ++polygons; }
  int polygons = 0;
};

} // namespace

TEST(PhysicsDebugDrawFlag, FollowsTheDeveloperPhysicsShapesFlag) {
  b2World world(b2Vec2(0, 0));
  b2BodyDef def;
  b2Body *body = world.CreateBody(&def);
  b2PolygonShape square;
  square.SetAsBox(1, 1);
  body->CreateFixture(&square, 0);
  CountingDebugDraw drawer;
  drawer.SetFlags(0);
  world.SetDebugDraw(&drawer);

  // No cheat object: nothing drawn, nothing changed.
  EXPECT_FALSE(drawer.followPhysicsShapesFlag());
  world.DebugDraw();
  EXPECT_EQ(drawer.polygons, 0);

  Cheats::getInstance()->setPhysicsShapes(true);
  EXPECT_TRUE(drawer.followPhysicsShapesFlag());
  EXPECT_FALSE(drawer.followPhysicsShapesFlag());
  world.DebugDraw();
  EXPECT_EQ(drawer.polygons, 1);

  // Other debug flags do not draw the bodies.
  Cheats::getInstance()->setPhysicsShapes(false);
  Cheats::getInstance()->setDebugDrawing(true);
  Cheats::getInstance()->setQuadTreeOutlines(true);
  EXPECT_TRUE(drawer.followPhysicsShapesFlag());
  world.DebugDraw();
  EXPECT_EQ(drawer.polygons, 1);
  Cheats::destroy();
}
