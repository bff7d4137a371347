// The helper arrow: where the arrow goes and how large it is, the reticle's
// size, the eyes wandering without prey, and on the generated level lab2 a
// goo that finds its prey, fades the arrow in within a sixth of a second,
// draws arrow and reticle, and fades them out when the prey is gone.
#include "tests/screens/HudFixture.h"
#include "tests/screens/EntityStoreReset.h"
#include "tests/screens/LevelWithoutItsEntities.h"

#include <boost/make_shared.hpp>

#include "catalogue/Catalogue.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/controllers/EntityController.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "entities/types/EntityAICategories.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "screens/hud/HelperArrow.h"
#include "services/host/ViewSettingsAdapter.h"
#include "world/camera/GameCamera.h"
#include "world/goostart/ElementGooStart.h"
#include "world/host/WorldHost.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <cmath>
#include <memory>

namespace {

using graphictest::Rgba;
using hudtest::HudTest;

TEST(HelperArrowPlace, PointsFromTheGooToItsPreyAndGrowsWithThePrey) {
  struct Case {
    const char *name;
    Point target;
    double targetArea;
    double angle, size, closeness;
    Point point;
  };
  // A goo of area 400 and half diagonal 100 at (0, 0): the arrow starts
  // 65 units out.
  const Case cases[] = {
      {"as large, to the right", Point(300, 0), 400, 0, 46, 1, Point(65, 0)},
      {"above (y points down)", Point(0, -300), 400, 90, 46, 1, Point(0, -65)},
      {"below, small", Point(0, 300), 64, -90, 20, 1, Point(0, 65)},
      {"ratio 0.4 exactly", Point(-300, 0), 64, 180, 20, 1, Point(-65, 0)},
      {"larger than the goo", Point(300, 0), 1600, 0, 20 + 26 / 0.6, 1, Point(65, 0)},
      {"close: the arrow shrinks away", Point(65 + 46, 0), 400, 0, 46, 0.5, Point(65, 0)},
      {"inside the arrow's reach", Point(50, 0), 400, 0, 46, 0, Point(65, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const HelperArrow::Placement p = HelperArrow::place(Point(0, 0), 100, 400, c.target, c.targetArea);
    EXPECT_NEAR(std::remainder(p.angle - c.angle, 360.0), 0.0, 1e-9);
    EXPECT_NEAR(p.size, c.size, 1e-9);
    EXPECT_NEAR(p.closeness, c.closeness, 1e-9);
    EXPECT_NEAR(p.point.x, c.point.x, 1e-9);
    EXPECT_NEAR(p.point.y, c.point.y, 1e-9);
  }
  EXPECT_DOUBLE_EQ(HelperArrow::arrowSize(400, 0), 20.0) << "no goo area, no division";
  struct Reticle {
    double halfDiagonal, size;
  } reticles[] = {{0, 15}, {15, 15}, {50, 15 + 70.0 / 70 * 6}, {1000, 21}};
  for (const Reticle &r : reticles)
    EXPECT_NEAR(HelperArrow::reticleSize(r.halfDiagonal), r.size, 1e-9) << r.halfDiagonal;
}

TEST_F(HudTest, WithoutPreyTheEyesWanderNearTheGooEveryOneToThreeSeconds) {
  auto goo = boost::make_shared<ElementEntity>();
  goo->setPosition(Point(1000, 500));
  HelperArrow arrow(&game);
  arrow.setGoo(goo);
  EXPECT_EQ(arrow.getGoo(), goo);
  Point last = arrow.getTarget();
  int changes = 0;
  double sinceChange = 0, longest = 0;
  for (int i = 0; i < 1000; ++i) { // 16 s
    arrow.update();
    sinceChange += g_gameStep;
    const Point now = arrow.getTarget();
    if (now.x != last.x || now.y != last.y) {
      ++changes;
      if (changes > 1)
        longest = std::max(longest, sinceChange);
      sinceChange = 0;
      EXPECT_LE(std::abs(now.x - 1000), 200);
      EXPECT_LE(std::abs(now.y - 500), 200);
    }
    last = now;
  }
  EXPECT_GE(changes, 16 / 3);
  EXPECT_LE(changes, 16 + 1);
  EXPECT_LE(longest, 3.0 + 0.05);
  EXPECT_EQ(arrow.getShown(), nullptr);
  EXPECT_DOUBLE_EQ(arrow.getAlpha(), 0.0);
}

class HelperArrowLevelTest : public HudTest {
protected:
  static void SetUpTestSuite() {
    resetStore();
    ElementEntityDefs::setBuilders(Catalogue::builders());
  }
  static void TearDownTestSuite() { resetStore(); }
  static void resetStore() { testlevels::resetEntityStore(); }
  void SetUp() override {
    HudTest::SetUp();
    WorldHost host;
    host.viewSettings = &viewSettings;
    host.entityCatalogue = &catalogue;
    installWorldHost(host);
    level.reset(new MultiLevel(nullptr));
    level->setLevelsFolder(hudtest::assetsFolder() + "levels/");
    level->load("lab2", 0);
    part = level->getCurrentPart();
    ASSERT_NE(part, nullptr) << "no lab2 in the generated levels";
    ASSERT_FALSE(part->getGooStarts().empty());
    // The prey below is the only thing to find.
    testlevels::removeLevelEntities(*part);
    const auto &start = part->getGooStarts().front();
    ElementEntityPtr definition = ElementEntityDefs::getInstance()->find("goo");
    ASSERT_NE(definition, nullptr);
    goo = definition->cloneInto();
    goo->setPosition(start->getPosition());
    goo->setArea(start->getArea());
    goo->setDisplayArea(start->getArea());
    goo->setLevel(part);
    ElementEngine *engine = part->getElementEngine();
    engine->addElement(goo, std::max(0, engine->findLayerIndex(start.get())));
    // Prey a quarter of the goo's size a little to its right: the first
    // definition the goo's steering would chase.
    const boost::shared_ptr<EntityController> steering = goo->getController(0);
    ASSERT_NE(steering, nullptr);
    for (const auto &entry : ElementEntityDefs::getInstance()->getDefinitions()) {
      if (entry.first == "goo" || entry.second->isPlayer())
        continue;
      ElementEntityPtr candidate = entry.second->cloneInto();
      candidate->setArea(goo->getArea() / 4);
      candidate->setDisplayArea(goo->getArea() / 4);
      if (candidate->hasEmitter() || !steering->doesAffect(*candidate))
        continue;
      prey = candidate;
      break;
    }
    ASSERT_NE(prey, nullptr);
    prey->setPosition(Point(goo->getX() + goo->getHalfDiagonal() + 120, goo->getY()));
    prey->setLevel(part);
    engine->addElement(prey, std::max(0, engine->findLayerIndex(goo.get())));
    part->resetEntities();
    game.part = part;
  }
  void TearDown() override {
    goo.reset();
    prey.reset();
    level.reset();
    resetWorldHost();
    HudTest::TearDown();
  }

  ViewSettingsAdapter viewSettings;
  StoreCatalogueHost catalogue;
  std::unique_ptr<MultiLevel> level;
  Level *part = nullptr;
  ElementEntityPtr goo;
  ElementEntityPtr prey;
};

TEST_F(HelperArrowLevelTest, FindsPreyFadesInDrawsAndFadesOutWhenThePreyIsGone) {
  HelperArrow arrow(&game);
  arrow.setGoo(goo);
  arrow.update();
  ASSERT_EQ(arrow.getCandidate(), prey) << "the prey beside the goo";
  EXPECT_EQ(arrow.getShown(), arrow.getCandidate());
  EXPECT_TRUE(arrow.isFadingIn());
  EXPECT_TRUE(arrow.isLocked());
  EXPECT_NEAR(arrow.getTarget().x, prey->getPosition().x, 1e-9) << "the eyes look at the prey";
  // 6 alpha per second: full within a sixth of a second.
  for (int i = 0; i < 11; ++i)
    arrow.update();
  EXPECT_DOUBLE_EQ(arrow.getAlpha(), 1.0);
  EXPECT_FALSE(arrow.isFadingIn());

  // Drawn through a view centred between goo and prey.
  GameCamera camera;
  const Point g = goo->getPosition(), p = prey->getPosition();
  camera.setPosition(Point((g.x + p.x) / 2, (g.y + p.y) / 2));
  camera.setZoom(1.0);
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 0, 0, 800, 600);
  screen.clear(40, 90, 40);
  arrow.draw(view);
  graphictest::Screen shot(screen.renderer(), 800, 600, "hud_helper_arrow.png");
  const HelperArrow::Placement place =
      HelperArrow::place(g, goo->getHalfDiagonal(), goo->getArea(), p, prey->getArea());
  if (arrow.getCloseness() > 0.2) {
    // A little way along the arrow from its base, the arrow's own colour.
    const double a = place.angle * kDegreesToRadians, along = place.size * 0.3;
    const int x = int(view.worldToScreenX(place.point.x) + std::cos(a) * along);
    const int y = int(view.worldToScreenY(place.point.y) - std::sin(a) * along);
    EXPECT_FALSE(shot.at(x, y) == (Rgba{40, 90, 40, 255})) << "the arrow at " << x << "," << y;
  }
  // The reticle's corners lie on the prey's box.
  int marked = 0;
  const int px = int(view.worldToScreenX(p.x)), py = int(view.worldToScreenY(p.y));
  const int reach = int(std::max(prey->getWidth(), prey->getHeight()) / 2 + 12);
  for (int y = py - reach; y <= py + reach; ++y)
    for (int x = px - reach; x <= px + reach; ++x)
      if (x >= 0 && y >= 0 && x < 800 && y < 600)
        marked += !(shot.at(x, y) == (Rgba{40, 90, 40, 255}));
  EXPECT_GT(marked, 20) << "the reticle";

  // Prey above the goo: the arrow turns to point up the screen.
  prey->setPosition(Point(g.x, g.y - goo->getHalfDiagonal() - 120));
  arrow.update();
  screen.clear(40, 90, 40);
  arrow.draw(view);
  graphictest::Screen up(screen.renderer(), 800, 600, "hud_helper_arrow_up.png");
  const HelperArrow::Placement upward = HelperArrow::place(
      g, goo->getHalfDiagonal(), goo->getArea(), prey->getPosition(), prey->getArea());
  EXPECT_NEAR(upward.angle, 90.0, 1e-6);
  const int ux = int(view.worldToScreenX(upward.point.x));
  const int uy = int(view.worldToScreenY(upward.point.y));
  EXPECT_FALSE(up.at(ux, uy - int(upward.size * 0.3)) == (Rgba{40, 90, 40, 255}))
      << "above the arrow's base";
  EXPECT_TRUE(up.at(ux, uy + int(upward.size * 0.5)) == (Rgba{40, 90, 40, 255}))
      << "nothing below its base";

  // The prey is eaten: at once the arrow fades out, gone within a sixth of
  // a second, and the eyes wander again.
  goo->eat(prey, goo);
  arrow.update();
  EXPECT_TRUE(arrow.isFadingOut());
  EXPECT_EQ(arrow.getCandidate(), nullptr);
  for (int i = 0; i < 10; ++i)
    arrow.update();
  EXPECT_EQ(arrow.getShown(), nullptr);
  EXPECT_DOUBLE_EQ(arrow.getAlpha(), 0.0);
}

} // namespace
