#include "gui/cheats/Cheats.h"
#include "gui/time/FrameTimer.h"
#include "world/camera/GameCamera.h"
#include "gui/view/ViewTransform.h"
#include "gui/data/XmlDocument.h"
#include "world/layer/Layer.h"
#include "tests/support/world/WorldTestServices.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

class CameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    WorldTestServices::reset();
    savedStep = g_gameStep;
    g_gameStep = 0.016;
    WorldTestServices::setViewportSize(800, 600);
  }
  void TearDown() override {
    WorldTestServices::reset();
    Cheats::destroy();
    g_gameStep = savedStep;
  }
  double savedStep = 0;

  // A level much larger than the view, no followed box.
  void tick(GameCamera &c, double l = -100000, double r = 100000, double t = -100000,
            double b = 100000) {
    c.update(l, r, t, b, false, 0, 0, 0, 0, 0, 1);
  }
};

struct Attachment : ViewAttachment {};

} // namespace

TEST(ViewTransform, MapsWorldToScreenAndBack) {
  GameCamera camera;
  camera.setPosition(Point(100, 50));
  camera.setZoom(2.0);
  camera.setFade(0.25);
  camera.getAttachments().push_back(boost::make_shared<Attachment>());
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 10, 20, 800, 600);
  EXPECT_DOUBLE_EQ(-700, view.getWorldLeft());
  EXPECT_DOUBLE_EQ(900, view.getWorldRight());
  EXPECT_DOUBLE_EQ(-550, view.getWorldTop());
  EXPECT_DOUBLE_EQ(650, view.getWorldBottom());
  EXPECT_DOUBLE_EQ(0.5, view.getScaleX());
  EXPECT_DOUBLE_EQ(-360, view.getOffsetX()); // -700 x 0.5 - 10
  EXPECT_DOUBLE_EQ(10, view.worldToScreenX(-700));
  EXPECT_DOUBLE_EQ(410, view.worldToScreenX(100)); // centre of the screen rectangle
  EXPECT_DOUBLE_EQ(320, view.worldToScreenY(50));
  EXPECT_DOUBLE_EQ(100, view.screenToWorldX(410));
  EXPECT_DOUBLE_EQ(50, view.screenToWorldY(320));
  for (double x : {-1234.5, 0.0, 77.25}) {
    EXPECT_NEAR(x, view.screenToWorldX(view.worldToScreenX(x)), 1e-9);
    EXPECT_NEAR(x, view.screenToWorldY(view.worldToScreenY(x)), 1e-9);
    // world-to-screen is scale x value - offset
    EXPECT_NEAR(view.getScaleX() * x - view.getOffsetX(), view.worldToScreenX(x), 1e-9);
    EXPECT_NEAR(view.getScaleY() * x - view.getOffsetY(), view.worldToScreenY(x), 1e-9);
  }
  EXPECT_DOUBLE_EQ(15, view.worldToScreenLengthX(30));
  EXPECT_DOUBLE_EQ(60, view.screenToWorldLength(30));
  EXPECT_DOUBLE_EQ(60, view.screenToWorldLengthY(30));
  EXPECT_EQ(810, view.getScreenRight());
  EXPECT_EQ(620, view.getScreenBottom());
  EXPECT_DOUBLE_EQ(0.25, view.getFade());
  EXPECT_EQ(1u, view.getAttachments().size());
  EXPECT_EQ(camera.getAttachments()[0], view.getAttachments()[0]);

  // Parallax scales the camera position only; a layer gives its own.
  view.setup(camera, 0.5, 0.0, 0, 0, 800, 600);
  EXPECT_DOUBLE_EQ(50 - 800, view.getWorldLeft());
  EXPECT_DOUBLE_EQ(-600, view.getWorldTop());
  Layer layer(nullptr);
  XmlDocument doc;
  doc.parse("<layer parx=\"0.25\" pary=\"2\"/>");
  XmlElement attributes = doc.getRootElement();
  layer.readXml(attributes, nullptr);
  view.setupForLayer(camera, layer, 0, 0, 800, 600);
  EXPECT_DOUBLE_EQ(25 - 800, view.getWorldLeft());
  EXPECT_DOUBLE_EQ(100 - 600, view.getWorldTop());

  ViewTransform fresh;
  EXPECT_DOUBLE_EQ(1.0, fresh.getScaleX());
  EXPECT_DOUBLE_EQ(1.0, fresh.getOffsetY());
  EXPECT_DOUBLE_EQ(1.0, fresh.getFade());
}

TEST_F(CameraTest, KeepsTheGameWindowsStateUntouched) {
  GameCamera camera;
  const GameCamera::WindowState &state = camera.getWindowState();
  EXPECT_FALSE(state.flag1 || state.flag2);
  EXPECT_EQ(0.0, state.point.x + state.point.y + state.value1 + state.value3);
  EXPECT_EQ(10.0, state.value2);
  camera.getWindowState().point = Point(3, 4);
  camera.getWindowState().value2 = 0.5;
  camera.setVelocity(Point(500, 500));
  camera.setZoomTarget(2.0);
  tick(camera);
  EXPECT_EQ(3.0, state.point.x);
  EXPECT_EQ(0.5, state.value2);
}

TEST_F(CameraTest, ModesAndZoomAcceleration) {
  GameCamera plain;
  EXPECT_EQ(0, plain.getMode());
  EXPECT_DOUBLE_EQ(0.2, plain.getZoomAcceleration());
  EXPECT_DOUBLE_EQ(1.0, plain.getZoom());
  EXPECT_DOUBLE_EQ(1.0, plain.getZoomTarget());
  GameCamera shared(1);
  EXPECT_EQ(1, shared.getMode());
  EXPECT_DOUBLE_EQ(0.3, shared.getZoomAcceleration());
  EXPECT_DOUBLE_EQ(0.3, shared.getShrinkRate());

  shared.setZoomAcceleration(3.0); // a part switch
  EXPECT_EQ(1, shared.applyModeMargin());
  EXPECT_DOUBLE_EQ(0.3, shared.getZoomAcceleration());
  shared.setMode(7); // other modes change only the mode
  EXPECT_DOUBLE_EQ(0.3, shared.getZoomAcceleration());
  shared.setZoomAcceleration(3.0);
  EXPECT_EQ(7, shared.applyModeZoomRate());
  EXPECT_DOUBLE_EQ(3.0, shared.getZoomAcceleration());
  shared.setMode(0);
  EXPECT_DOUBLE_EQ(0.2, shared.getZoomAcceleration());
}

TEST_F(CameraTest, SlowsNearLevelEdgesAndStopsAtThem) {
  GameCamera c;
  // View 800 wide at zoom 1: its left edge 100 units inside a level edge at 0.
  c.setPosition(Point(500, 1000));
  c.setVelocity(Point(-5000, 0));
  tick(c, 0, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(-600, c.getVelocity().x);
  EXPECT_NEAR(500 - 600 * 0.016, c.getPosition().x, 1e-9);

  c.setPosition(Point(400, 1000)); // touching
  c.setVelocity(Point(-5000, 0));
  tick(c, 0, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(0, c.getVelocity().x);
  EXPECT_DOUBLE_EQ(400, c.getPosition().x);

  // Far from every edge the speed is capped at 1200; away from an edge free.
  c.setPosition(Point(5000, 5000));
  c.setVelocity(Point(5000, -5000));
  tick(c, 0, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(1200, c.getVelocity().x);
  EXPECT_DOUBLE_EQ(-1200, c.getVelocity().y);
  c.setVelocity(Point(-30, 40));
  tick(c, 0, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(-30, c.getVelocity().x);
  EXPECT_DOUBLE_EQ(40, c.getVelocity().y);

  // A view outside the level is pulled back in.
  c.setPosition(Point(-300, 9900));
  c.setVelocity(Point(0, 0));
  tick(c, 0, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(400, c.getPosition().x);
  EXPECT_DOUBLE_EQ(10000 - 300, c.getPosition().y);
}

TEST_F(CameraTest, ZoomEasingBranches) {
  GameCamera c;
  c.setZoomTarget(2.0);
  tick(c);
  EXPECT_NEAR(0.0032, c.getZoomVelocity(), 1e-15);
  EXPECT_NEAR(1.0000512, c.getZoom(), 1e-12);
  EXPECT_FALSE(c.isBraking());
  EXPECT_FALSE(c.isZoomSettled());

  // Target above but still moving down: turn round at the grow rate.
  c.setZoom(1.0);
  c.setZoomVelocity(-0.5);
  tick(c);
  EXPECT_NEAR(-0.5 + 0.2 * 0.016, c.getZoomVelocity(), 1e-15);
  EXPECT_FALSE(c.isBraking());

  // Target below but moving up: brake at the shrink rate.
  c.setZoom(1.5);
  c.setZoomTarget(1.0);
  c.setZoomVelocity(0.5);
  tick(c);
  EXPECT_NEAR(0.5 - 0.2 * 0.016, c.getZoomVelocity(), 1e-15);
  EXPECT_TRUE(c.isBraking());

  // Approaching too fast to stop in time: slow down instead of speeding up.
  c.setZoom(1.0);
  c.setZoomTarget(1.01);
  c.setZoomVelocity(0.5);
  tick(c);
  EXPECT_NEAR(0.5 - 0.2 * 0.016, c.getZoomVelocity(), 1e-15);

  // Close enough: arrive exactly and report it.
  c.setZoom(1.0);
  c.setZoomTarget(1.00001);
  c.setZoomVelocity(0);
  tick(c);
  EXPECT_DOUBLE_EQ(1.00001, c.getZoom());
  EXPECT_EQ(0, c.getZoomVelocity());
  EXPECT_TRUE(c.isZoomSettled());

  // The zoom speed is capped.
  c.setZoom(1.0);
  c.setZoomTarget(50.0);
  c.setZoomVelocity(10.0);
  tick(c);
  EXPECT_DOUBLE_EQ(2.0, c.getZoomVelocity());
}

TEST_F(CameraTest, EasesIntoTheTargetWithoutOvershootingMuch) {
  for (double target : {0.5, 1.7, 3.0}) {
    SCOPED_TRACE(target);
    GameCamera c;
    c.setZoomTarget(target);
    int ticks = 0;
    double furthest = 0;
    while (!c.isZoomSettled() && ticks < 5000) {
      tick(c);
      furthest = std::max(furthest, (c.getZoom() - 1.0) / (target - 1.0));
      ++ticks;
    }
    EXPECT_LT(ticks, 5000);
    EXPECT_DOUBLE_EQ(target, c.getZoom());
    EXPECT_LT(furthest, 1.01);
    tick(c); // at rest on the target it stays settled
    EXPECT_TRUE(c.isZoomSettled());
    EXPECT_DOUBLE_EQ(target, c.getZoom());
  }
}

TEST_F(CameraTest, ZoomNeverShowsMoreThanTheLevel) {
  GameCamera c;
  c.setZoom(3.0);
  c.setZoomTarget(3.0);
  c.setPosition(Point(1000, 500));
  tick(c, 0, 2000, 0, 1000);
  EXPECT_NEAR(1000.0 / 600.0, c.getZoom(), 1e-12);
  EXPECT_TRUE(c.isZoomSettled()); // held at the limit
  EXPECT_DOUBLE_EQ(1000, c.getPosition().x);

  // The developer overlay limits as if the view were 800 x 600.
  WorldTestServices::setViewportSize(1600, 1200);
  c.setZoom(3.0);
  tick(c, 0, 2000, 0, 1000);
  EXPECT_NEAR(1000.0 / 1200.0, c.getZoom(), 1e-12);
  Cheats::getInstance()->setOverlayCounter(1);
  c.setZoom(3.0);
  tick(c, 0, 2000, 0, 1000);
  EXPECT_NEAR(1000.0 / 600.0, c.getZoom(), 1e-12);
}

TEST_F(CameraTest, KeepsTheBoxVisibleButTheLevelWins) {
  GameCamera c;
  c.setPosition(Point(1000, 1000)); // view 600..1400 x 700..1300
  c.update(0, 5000, 0, 5000, true, 1300, 1500, 650, 700, 0, 1);
  EXPECT_DOUBLE_EQ(1100, c.getPosition().x);
  EXPECT_DOUBLE_EQ(950, c.getPosition().y);

  // The box asks to go past the level's left edge; the level pulls back.
  c.setPosition(Point(500, 1000)); // view 100..900
  c.update(0, 5000, 0, 5000, true, -200, -100, 900, 950, 0, 1);
  EXPECT_DOUBLE_EQ(400, c.getPosition().x);
}

TEST_F(CameraTest, SafeAreaInsetsWidenTheLevelExceptOnSharedSides) {
  WorldTestServices::setSafeAreaInsets({50, 0, 0, 0});
  GameCamera c;
  c.setPosition(Point(0, 1000)); // view -400..400; level edge 400 becomes 350
  tick(c, 400, 10000, 0, 10000);
  EXPECT_DOUBLE_EQ(750, c.getPosition().x);
  // View 0 of a side-by-side split shares its left side: no inset there.
  c.setPosition(Point(0, 1000));
  c.update(400, 10000, 0, 10000, false, 0, 0, 0, 0, 0, 2);
  EXPECT_DOUBLE_EQ(800, c.getPosition().x);
  c.setPosition(Point(0, 1000));
  c.update(400, 10000, 0, 10000, false, 0, 0, 0, 0, 1, 2);
  EXPECT_DOUBLE_EQ(750, c.getPosition().x);
}
