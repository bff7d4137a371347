// The game window playing the generated level lab2 headless: the level
// start with one and two players (goos, views, the zoom pair, cameras), the
// ticks and the following camera, split-screen drawing read back, and
// levels that cannot be played refused.
#include "tests/screens/GameWindowFixture.h"

namespace {

using namespace gamewindowtest;

// Seam pixels are compared with this colour to within 3. The split-screen test also expects pixels
// just off the seam to differ from it, so the level must not show this colour there.
const graphictest::Rgba kSeparator{201, 97, 3, 255};

TEST_F(GameWindowTest, OnePlayerStartsOnTheGooStartWithOneFollowingCamera) {
  screen(1024, 768, false, false);
  // ASSERT rather than EXPECT, since everything below dereferences the current part, the goo and
  // the camera that a successful start leaves behind.
  ASSERT_TRUE(start(1)) << "no lab2 in " << levelsFolder();
  Level *part = game->getCurrentPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getName(), "lab2");
  EXPECT_EQ(game->getNumViews(), 1);
  EXPECT_EQ(Options::getInstance()->getViewportWidth(), 1024);
  EXPECT_EQ(Options::getInstance()->getViewportHeight(), 768);
  EXPECT_EQ(viewSettings.viewportWidth(), 1024);

  ASSERT_EQ(game->getGoos().size(), 1u);
  ElementEntity *goo = game->getGoos()[0].get();
  ASSERT_NE(goo, nullptr);
  EXPECT_TRUE(goo->isPlayer());
  const ElementGooStart &start = *part->getGooStarts().front();
  EXPECT_LT(distance(goo->getPosition(), start.getPosition()), 0.5);
  // The tolerance is a millionth of the area itself, so the check stays equally strict whatever
  // size the level gives its start.
  EXPECT_NEAR(goo->getArea(), start.getArea(), start.getArea() * 1e-6);
  EXPECT_EQ(goo->getLevel(), part);
  EXPECT_GE(part->getElementEngine()->findLayerIndex(goo), 0);

  // The entities reach this window while it plays.
  EXPECT_EQ(&entityGameWindow(), static_cast<EntityGameWindowHost *>(game.get()));
  EXPECT_EQ(entityGameWindow().getNumGoos(), 1);
  EXPECT_EQ(entityGameWindow().getGooIndex(*goo), 0);
  EXPECT_EQ(entityGameWindow().getGooCamera(*goo), game->getCamera(0));
  Point nearest;
  // With a single goo, the nearest one to any point is that goo, so the far-off origin serves as
  // well as any other.
  ASSERT_TRUE(entityGameWindow().nearestGooPosition(Point(0, 0), nearest));
  EXPECT_LT(distance(nearest, goo->getPosition()), 1e-9);

  GameCamera *camera = game->getCamera(0);
  ASSERT_NE(camera, nullptr);
  // Index 1 has no view of its own here and falls back to camera 0 instead of giving null.
  EXPECT_EQ(game->getCamera(1), camera);
  EXPECT_EQ(camera->getMode(), 0);
  EXPECT_DOUBLE_EQ(camera->getZoomTarget(), game->getZoomMin());
  // Placed over the goo, as far as the level's edges allow.
  EXPECT_LT(distance(camera->getPosition(), goo->getPosition()), 400.0);

  // Ticks step the world and the clock; pushed, the goo moves and the
  // camera follows it.
  for (int i = 0; i < 30; ++i)
    game->playStep();
  EXPECT_NEAR(entityGameWindow().getLevelTime(), 30 * g_gameStep, 1e-9);
  // The generated content has no intersections file yet, so the goo may
  // have no shapes and no body: then it is moved by hand.
  const Point before = goo->getPosition();
  // Both positions are kept as copies, because the goo and the camera move on during the loop
  // below.
  const Point cameraBefore = camera->getPosition();
  // The push is renewed on every tick, so nothing that slows the goo in between can use it up.
  // Moved by hand, the goo covers 60 * 300 * g_gameStep units in all.
  for (int i = 0; i < 60; ++i) {
    if (b2Body *body = goo->getBody())
      body->SetLinearVelocity(b2Vec2(float(300 * BodyUnits::kScale), 0.0f));
    else
      goo->setPosition(Point(goo->getPosition().x + 300 * g_gameStep, goo->getPosition().y));
    game->playStep();
  }
  const Point after = goo->getPosition();
  EXPECT_GT(after.x - before.x, 100.0);
  // The camera may lag: it has to cover only half the distance demanded of the goo. The next check
  // compares distances to the goo's final place, so moving the wrong way would fail.
  EXPECT_GT(camera->getPosition().x - cameraBefore.x, 50.0);
  EXPECT_LT(std::fabs(camera->getPosition().x - after.x), std::fabs(cameraBefore.x - after.x));
  // Moving, the camera zooms out from the near end of the pair.
  if (goo->getBody())
    EXPECT_GT(camera->getZoomTarget(), game->getZoomMin());
  EXPECT_LE(camera->getZoomTarget(), game->getZoomMax());

  game->draw();
  graphictest::Screen shot(window->getRenderer(), 1024, 768, "gamewindow_lab2_one_player.png");
  int black = 0;
  // Every fourth pixel in each direction is sampled, 256 * 192 = 49152 in all. One sample with all
  // three channels below 8 is enough to fail, so a gap in the drawn layers shows up.
  for (int y = 0; y < 768; y += 4)
    for (int x = 0; x < 1024; x += 4) {
      graphictest::Rgba c = shot.at(x, y);
      if (c.r < 8 && c.g < 8 && c.b < 8)
        ++black;
    }
  EXPECT_EQ(black, 0);
}

TEST_F(GameWindowTest, TwoPlayersGetViewsCamerasAndZoomPairByScreen) {
  struct Case {
    const char *name;
    int width, height;
    bool split, stacked;
    int views, viewWidth, viewHeight, cameraMode;
    double baseMin, baseMax;
  };
  // 1280 x 800: H/W below 0.75, so t = 0.2 and k = 600/800.
  const double k = 600.0 / 800.0, u = 1 + 0.1499999999999999 * 0.2;
  // Splitting halves one side of the view, 1280 to 640 or 800 to 400, yet both split cases expect
  // the same zoom pair: it depends on the whole screen, not on the view. The shared view has a
  // wider base pair and camera mode 1.
  const Case cases[] = {
      {"side by side", 1280, 800, true, false, 2, 640, 800, 0, 1.1, 1.4},
      {"stacked", 1280, 800, true, true, 2, 1280, 400, 0, 1.1, 1.4},
      {"one shared view", 1280, 800, false, false, 1, 1280, 800, 1, 1.2, 1.5},
  };
  for (const Case &c : cases) {
    // Names the case in any failure below. A failed ASSERT leaves the whole test, so later cases
    // are then not run.
    SCOPED_TRACE(c.name);
    screen(c.width, c.height, c.split, c.stacked);
    ASSERT_TRUE(start(2));
    EXPECT_EQ(game->getNumViews(), c.views);
    EXPECT_EQ(Options::getInstance()->getViewportWidth(), c.viewWidth);
    EXPECT_EQ(Options::getInstance()->getViewportHeight(), c.viewHeight);
    EXPECT_NEAR(game->getZoomMin(), c.baseMin * k * u, 1e-9);
    EXPECT_NEAR(game->getZoomMax(), c.baseMax * k * u, 1e-9);
    ASSERT_EQ(game->getGoos().size(), 2u);
    ASSERT_TRUE(game->getGoos()[0] && game->getGoos()[1]);
    EXPECT_NE(game->getGoos()[0], game->getGoos()[1]);
    // Goes past the views in use on purpose: with one shared view every index must give camera 0,
    // with two only index 1 must give a different one.
    for (int i = 0; i < GameWindow::kMaxCameras; ++i) {
      GameCamera *camera = game->getCamera(i);
      ASSERT_NE(camera, nullptr) << i;
      // A view beyond the views asks for camera 0.
      if (i >= c.views)
        EXPECT_EQ(camera, game->getCamera(0)) << i;
      else if (i > 0)
        EXPECT_NE(camera, game->getCamera(0)) << i;
      EXPECT_EQ(camera->getMode(), c.cameraMode);
    }
    for (int i = 0; i < 20; ++i)
      game->playStep();
    if (c.views == 2)
      EXPECT_EQ(entityGameWindow().getGooCamera(*game->getGoos()[1]), game->getCamera(1));
  }
}

TEST_F(GameWindowTest, ZoomPairFollowsTheScreen) {
  struct Case {
    int width, height;
    double expectMin, expectMax;
  };
  // This is (1280 - 800) / (2560 - 800). At 1280 x 1024, H/W is 0.8, above 0.75, so the width
  // decides, with 800/1280 = 0.625 as scale. At 1024 x 768, exactly 0.75, the height decides: (768
  // - 600) / 1000 = 0.168 and 600/768.
  const double t1280 = 480.0 / 1760.0;
  // 800 x 600 is the neutral size, where scale and correction are both 1. For 1280 x 1024 the near
  // end comes to 0.8 * 0.625 * 1.0409, about 0.5205.
  const Case cases[] = {
      {800, 600, 0.8, 1.3},
      {1280, 1024, 0.8 * 0.625 * (1 + 0.15 * t1280), 1.3 * 0.625 * (1 + 0.15 * t1280)},
      {1024, 768, 0.8 * 600 / 768 * (1 + 0.15 * 0.168), 1.3 * 600 / 768 * (1 + 0.15 * 0.168)},
  };
  for (const Case &c : cases) {
    double zMin = 0, zMax = 0;
    GameWindow::zoomPair(1, false, c.width, c.height, zMin, zMax);
    EXPECT_NEAR(zMin, c.expectMin, 1e-9) << c.width << "x" << c.height;
    EXPECT_NEAR(zMax, c.expectMax, 1e-9) << c.width << "x" << c.height;
  }
}

// Player 1 on the right half (side by side) or the top half (stacked),
// the seam covered by the separator bar.
TEST_F(GameWindowTest, SplitScreenDrawsTwoViewsAndTheSeam) {
  for (bool stacked : {false, true}) {
    SCOPED_TRACE(stacked ? "stacked" : "side by side");
    screen(1024, 768, true, stacked);
    ASSERT_TRUE(start(2));
    game->playStep();
    game->draw();
    graphictest::Screen shot(window->getRenderer(), 1024, 768,
                             stacked ? "gamewindow_split_stacked.png" : "gamewindow_split_side.png");
    if (!stacked) {
      // Columns 511 and 512 meet at the middle of 1024 and must be bar, 509 and 514 must not.
      // Columns 510 and 513 are left open, so the bar may be two to four pixels wide. Rows near
      // the top, middle and bottom show that it runs the full height.
      for (int y : {10, 384, 700}) {
        EXPECT_TRUE(picturetest::near(shot.at(511, y), kSeparator, 3)) << y;
        EXPECT_TRUE(picturetest::near(shot.at(512, y), kSeparator, 3)) << y;
        EXPECT_FALSE(picturetest::near(shot.at(509, y), kSeparator, 3)) << y;
        EXPECT_FALSE(picturetest::near(shot.at(514, y), kSeparator, 3)) << y;
      }
    } else {
      for (int x : {10, 512, 1000}) {
        EXPECT_TRUE(picturetest::near(shot.at(x, 383), kSeparator, 3)) << x;
        EXPECT_TRUE(picturetest::near(shot.at(x, 384), kSeparator, 3)) << x;
        EXPECT_FALSE(picturetest::near(shot.at(x, 381), kSeparator, 3)) << x;
        EXPECT_FALSE(picturetest::near(shot.at(x, 386), kSeparator, 3)) << x;
      }
    }
    // Both halves show the level.
    for (const Point &p : {Point(256, 192), Point(768, 576)}) {
      // The two points are the centres of the top left and bottom right quarters, so each layout
      // has one of them in either half.
      graphictest::Rgba c = shot.at(int(p.x), int(p.y));
      EXPECT_FALSE(c.r < 8 && c.g < 8 && c.b < 8) << p.x << "," << p.y;
    }
  }
}

TEST_F(GameWindowTest, CountsTheLevelsParts) {
  screen(800, 600, false, false);
  // This local hides the fixture's window of the same name. No level is started in it: counting
  // parts needs only the levels folder.
  GameWindow window;
  window.setLevelsFolder(levelsFolder());
  EXPECT_GE(window.countLevelParts("lab2", 0, 1, false), 1);
  EXPECT_EQ(window.countLevelParts("nosuchlevel", 0, 1, false), 0);
}

TEST_F(GameWindowPartSwitch, ConvertsTheGooTheCameraAndThePaths) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  ASSERT_EQ(game->getMultiLevel()->getNumParts(), 2);
  Level *first = game->getCurrentPart();
  GameWindow::GooPtr old = game->getGoos()[0];
  // Off its start, the goo has a position that only a conversion can carry over; putting it on the
  // new part's start would give another.
  old->setPosition(Point(old->getPosition().x + 37, old->getPosition().y - 11));
  const Point oldPosition = old->getPosition();
  // A goo enters the next part with at least the trigger area of 400, so the expected area starts
  // from the larger of the two: an area of 100 would arrive as 400 * 4 = 1600.
  const double oldWidth = old->getWidth(), oldArea = std::max(old->getArea(), 400.0);
  GameCamera *camera = game->getCamera(0);
  const Point cameraAt = camera->getPosition();
  const double zoom = camera->getZoom();
  ASSERT_EQ(first->getPaths().size(), 1);
  auto path = first->getPaths().get(0);
  // Copied before the switch, because the same path object is converted in place and its old
  // coordinates are then gone.
  const BezierPoint pathPoint = path->getCurve().getPoint(0);

  game->switchSubLevel(0.0, true, false, Point(), true);

  Level *second = game->getCurrentPart();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->getName(), "lab2b");
  ASSERT_EQ(game->getPreviousGoos().size(), 1u);
  EXPECT_EQ(game->getPreviousGoos()[0], old);
  GameWindow::GooPtr goo = game->getGoos()[0];
  ASSERT_TRUE(goo);
  EXPECT_NE(goo, old);
  EXPECT_EQ(goo->getLevel(), second);
  EXPECT_GE(second->getElementEngine()->findLayerIndex(goo.get()), 0);
  // One unit of the old part is two of the new, whose origin is shifted by (100, 50). Positions
  // take scale and shift, lengths the factor 2, areas its square, 4.
  EXPECT_NEAR(goo->getPosition().x, oldPosition.x * 2 + 100, 1e-6);
  EXPECT_NEAR(goo->getPosition().y, oldPosition.y * 2 + 50, 1e-6);
  EXPECT_NEAR(goo->getWidth(), oldWidth * 2, 1e-6);
  EXPECT_NEAR(goo->getArea(), oldArea * 4, oldArea * 1e-6);
  // The displayed area arrives together with the real one, so the goo is not seen growing after
  // the switch.
  EXPECT_NEAR(goo->getDisplayArea(), goo->getArea(), oldArea * 1e-6);

  EXPECT_NEAR(camera->getPosition().x, cameraAt.x * 2 + 100, 1e-6);
  EXPECT_NEAR(camera->getPosition().y, cameraAt.y * 2 + 50, 1e-6);
  // Zoom counts level units per pixel, so it doubles with the units and the goo keeps its size on
  // screen across the switch.
  EXPECT_NEAR(camera->getZoom(), zoom * 2, 1e-9);
  EXPECT_DOUBLE_EQ(camera->getZoomAcceleration(), 3.0);

  // The path goes on in the new part at its scale.
  // (the new part, a copy of lab2, has its own path too)
  ASSERT_EQ(second->getPaths().size(), 2);
  EXPECT_EQ(second->getPaths().get(1), path);
  const BezierPoint moved = path->getCurve().getPoint(0);
  EXPECT_NEAR(moved.position.x, pathPoint.position.x * 2 + 100, 1e-6);
  // A tangent is an offset from its point, so it is scaled but not shifted: a y of 20 becomes 40,
  // where a position's y of 20 becomes 90.
  EXPECT_NEAR(moved.outTangent.y, pathPoint.outTangent.y * 2, 1e-6);

  // On the last part a switch does nothing.
  game->switchSubLevel(0.0, true, false, Point(), true);
  EXPECT_EQ(game->getCurrentPart(), second);
  for (int i = 0; i < 10; ++i)
    game->playStep();
}

TEST_F(GameWindowPartSwitch, GooToStartReplacesTheGooOnTheStart) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(true));
  // Merely converted, this position would become (24790, 1406), so landing on the start shows that
  // the goo was placed there.
  game->getGoos()[0]->setPosition(Point(12345, 678));
  game->switchSubLevel(0.0, true, false, Point(), true);
  ElementGooStart *start = game->firstSinglePlayerStart(game->getCurrentPart());
  ASSERT_NE(start, nullptr);
  EXPECT_LT(distance(game->getGoos()[0]->getPosition(), start->getPosition()), 1e-6);
}

TEST_F(GameWindowPartSwitch, StartOnSubLevelGoesToTheNamedPartOnly) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  // An unknown name and the name of the part already playing both leave the index at 0; only a
  // later part's name moves play on.
  game->startOnSubLevel("nosuchpart");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 0);
  game->startOnSubLevel("lab2");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 0);
  game->startOnSubLevel("lab2b");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 1);
  EXPECT_FALSE(game->getMultiLevel()->isTransitioning());
  // Entering part 2 is entered at its trigger size at least, in its units.
  EXPECT_GE(game->getGoos()[0]->getArea(), 400.0 * 4 * (1 - 1e-9));
}

// A level without parts or without a goo start is refused with one log
// line, and nothing of it plays.
TEST_F(GameWindowTest, LevelsThatCannotBePlayedAreRefused) {
  namespace fs = std::filesystem;
  screen(800, 600, false, false);
  testsupport::TempDir dir;
  const std::string levels = dir.path() + "/";
  fs::create_directories(levels + "multilevels");
  testsupport::writeFile(levels + "multilevels/empty.xml", "<multilevel></multilevel>");
  testsupport::writeFile(levels + "multilevels/broken.xml", "<multilevel><lev");

  // A level is playing before the first refusal, so that refusal must also clear away its goos,
  // cameras and the window the entities reach. It starts before the folder is changed to the
  // temporary one, which has no lab2.
  ASSERT_TRUE(start(1));
  for (const char *name : {"missing", "empty", "broken"}) {
    SCOPED_TRACE(name);
    game->setLevelsFolder(levels);
    // A fresh capture for each name, so the count below covers this attempt alone.
    LogCapture log;
    EXPECT_FALSE(game->startLevel(name, 0, 1, false));
    EXPECT_FALSE(game->isPlaying());
    EXPECT_TRUE(game->getGoos().empty());
    EXPECT_EQ(game->getCamera(0), nullptr);
    EXPECT_NE(&entityGameWindow(), static_cast<EntityGameWindowHost *>(game.get()));
    const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string &line) {
      return line.find("Game window") != std::string::npos && line.find(name) != std::string::npos;
    });
    // Exactly one line may hold both the window's prefix and the level's name; a reader's own
    // complaint without that prefix is not counted.
    EXPECT_EQ(mentions, 1);
    // Ticking and drawing a refused level do nothing.
    game->playStep();
    game->draw();
  }
}

} // namespace
