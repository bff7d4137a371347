// The particle pool: acquiring and returning, moving and fading by the game
// step, and drawing through a view, read back from the window.
#include "gui/time/FrameTimer.h"
#include "gui/particles/LevelPartConversion.h"
#include "gui/particles/ParticleEngine.h"
#include "tests/gui/PictureTestSupport.h"
#include "tests/gui/TestViews.h"

#include <cmath>
#include <limits>
#include <set>

using namespace picturetest;

namespace {

// Cells "particle1".."particle3" in one map; "particle5" is missing.
const char *kPartialXml = R"(<imagemaps><imagemap name="sparks">
  <cell name="particle1" x1="0" y1="0" x2="16" y2="16"/>
  <cell name="particle2" x1="16" y1="0" x2="32" y2="16"/>
  <cell name="particle3" x1="32" y1="0" x2="40" y2="8"/>
</imagemap></imagemaps>)";

class ParticleEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), kPartialXml));
    ImageMaps::createInstance(dir.path() + "/");
    savedStep = g_gameStep;
    savedStepFloat = g_gameStepFloat;
  }
  void TearDown() override {
    ImageMaps::destroy();
    g_gameStep = savedStep;
    g_gameStepFloat = savedStepFloat;
  }
  static void setStep(double step) {
    g_gameStep = step;
    g_gameStepFloat = static_cast<float>(step);
  }
  // A particle of the engine that lives for the given time.
  static Particle *spawn(ParticleEngine &engine, float life) {
    Particle *p = engine.acquire();
    if (p) {
      p->life = life;
      engine.add(p);
    }
    return p;
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  double savedStep = 0;
  float savedStepFloat = 0;
};

TEST_F(ParticleEngineTest, PoolOfThreeHundredRunsDryAndRefills) {
  auto *owner = reinterpret_cast<HGUI::Window *>(0x1000);
  ParticleEngine engine(owner, 300);
  EXPECT_EQ(engine.getPoolCount(), 300u);
  std::set<Particle *> seen;
  for (int i = 0; i < 300; ++i) {
    Particle *p = spawn(engine, 0.1f);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->owner, owner);
    EXPECT_EQ(p->engine, &engine);
    seen.insert(p);
  }
  EXPECT_EQ(seen.size(), 300u);
  // The 301st of the burst is simply not made.
  EXPECT_EQ(engine.acquire(), nullptr);
  EXPECT_EQ(engine.getActiveCount(), 300u);
  EXPECT_EQ(engine.getPoolCount(), 0u);

  setStep(0.016);
  for (int i = 0; i < 7; ++i)
    engine.update();
  EXPECT_EQ(engine.getActiveCount(), 0u);
  EXPECT_EQ(engine.getPoolCount(), 300u);
  EXPECT_EQ(engine.getParticleCount(), 300u);
  EXPECT_NE(engine.acquire(), nullptr);

  ParticleEngine none(owner, -5);
  EXPECT_EQ(none.acquire(), nullptr);
}

TEST_F(ParticleEngineTest, AcquireHandsOutAResetParticle) {
  ParticleEngine engine(nullptr, 2);
  Particle *p = engine.acquire();
  p->setType(2);
  p->position = Point(5, 6);
  p->velocity = Point(7, 8);
  p->r = p->g = p->b = p->a = 0.5f;
  p->size = 3;
  p->growth = 4;
  p->angle = 90;
  p->spin = 10;
  p->life = 0.001f;
  p->additive = true;
  engine.add(p);
  engine.update(0.016f, 0.016);
  ASSERT_TRUE(p->dead);

  // The dead one went back on top of the stack, and comes back as new.
  Particle *again = engine.acquire();
  ASSERT_EQ(again, p);
  EXPECT_EQ(p->imageMap, nullptr);
  EXPECT_EQ(p->cell, -1);
  EXPECT_EQ(p->position.x, 0);
  EXPECT_EQ(p->velocity.y, 0);
  EXPECT_EQ(p->r, 1);
  EXPECT_EQ(p->a, 1);
  EXPECT_EQ(p->alpha, 1);
  EXPECT_EQ(p->size, 1);
  EXPECT_EQ(p->growth, 0);
  EXPECT_EQ(p->angle, 1.0f);
  EXPECT_EQ(p->spin, 0);
  EXPECT_EQ(p->age, 0);
  EXPECT_EQ(p->life, 0);
  EXPECT_FALSE(p->additive);
  EXPECT_FALSE(p->dead);
  EXPECT_EQ(p->engine, &engine);
}

TEST_F(ParticleEngineTest, FadesByTheGameStepAndDiesAfterItsLife) {
  ParticleEngine engine(nullptr, 4);
  setStep(0.016);
  Particle *p = spawn(engine, 0.5f);
  p->velocity = Point(100, -50);
  p->growth = 2;
  for (int i = 1; i <= 31; ++i) {
    engine.update();
    ASSERT_FALSE(p->dead) << i;
    EXPECT_NEAR(p->alpha, 1.0 - i * 0.016 / 0.5, 1e-5) << i;
    EXPECT_NEAR(p->position.x, 100 * 0.016 * i, 1e-9) << i;
    EXPECT_NEAR(p->position.y, -50 * 0.016 * i, 1e-9) << i;
    EXPECT_NEAR(p->size, 1 + 2 * 0.016 * i, 1e-5) << i;
  }
  Point last = p->position;
  engine.update(); // age 0.512
  EXPECT_TRUE(p->dead);
  EXPECT_EQ(p->position.x, last.x); // nothing else changes on that tick
  EXPECT_EQ(engine.getActiveCount(), 0u);
  EXPECT_EQ(engine.getPoolCount(), 4u);

  // A faster game moves further per tick.
  setStep(0.032);
  p = spawn(engine, 1.0f);
  p->velocity = Point(10, 0);
  engine.update();
  EXPECT_NEAR(p->position.x, 0.32, 1e-9);
  EXPECT_NEAR(p->age, 0.032, 1e-7);
}

TEST_F(ParticleEngineTest, AngleSpinsAndWrapsOnce) {
  struct Case {
    float angle, spin, after;
  };
  const Case cases[] = {
      {170, 1000, -174}, {-170, -1000, 174}, {10, 100, 11.6f}, {180, 0, 180}, {-180, 0, -180},
  };
  ParticleEngine engine(nullptr, 1);
  for (const Case &c : cases) {
    Particle *p = spawn(engine, 5);
    p->angle = c.angle;
    p->spin = c.spin;
    engine.update(0.016f, 0.016);
    EXPECT_NEAR(p->angle, c.after, 1e-3) << c.angle << " " << c.spin;
    engine.clear();
  }
}

TEST_F(ParticleEngineTest, DeadParticlesLeaveTheActiveListInOrder) {
  ParticleEngine engine(nullptr, 10);
  const float lives[] = {1, 0.01f, 1, 0.01f, 1};
  std::vector<Particle *> made;
  for (float life : lives)
    made.push_back(spawn(engine, life));
  engine.update(0.016f, 0.016);
  EXPECT_EQ(engine.getActive(), (std::vector<Particle *>{made[0], made[2], made[4]}));
  // The last one to die is handed out first.
  EXPECT_EQ(engine.acquire(), made[3]);
  EXPECT_EQ(engine.acquire(), made[1]);

  // A life that is not a number ends at once rather than holding its slot.
  Particle *odd = spawn(engine, std::numeric_limits<float>::quiet_NaN());
  engine.update(0.016f, 0.016);
  EXPECT_TRUE(odd->dead);
  EXPECT_EQ(engine.getActiveCount(), 3u);
}

TEST_F(ParticleEngineTest, ClearReturnsTheFirstActiveParticleFirst) {
  ParticleEngine engine(nullptr, 5);
  Particle *first = spawn(engine, 1);
  Particle *second = spawn(engine, 1);
  first->position = Point(3, 4);
  first->dead = false;
  engine.clear();
  EXPECT_EQ(engine.getActiveCount(), 0u);
  EXPECT_EQ(engine.getPoolCount(), 5u);
  // Unreset in the pool; acquire resets it.
  EXPECT_EQ(first->position.x, 3);
  EXPECT_EQ(engine.acquire(), first);
  EXPECT_EQ(first->position.x, 0);
  EXPECT_EQ(engine.acquire(), second);
}

TEST_F(ParticleEngineTest, AddTakesOnlyItsOwnParticles) {
  ParticleEngine engine(nullptr, 2);
  ParticleEngine other(nullptr, 2);
  engine.add(nullptr);
  engine.add(other.acquire());
  EXPECT_EQ(engine.getActiveCount(), 0u);
}

TEST_F(ParticleEngineTest, TypesPickTheirCells) {
  ParticleEngine engine(nullptr, 1);
  ImageMap *sparks = ImageMaps::getInstance()->getImageMap("sparks");
  const int expectedCell[ParticleEngine::kTypeCount] = {0, 0, 1, 2, 0, -1, 0};
  Particle *p = engine.acquire();
  for (int type = 0; type < ParticleEngine::kTypeCount; ++type) {
    p->setType(type);
    EXPECT_EQ(p->cell, expectedCell[type]) << type;
    EXPECT_EQ(p->imageMap, expectedCell[type] < 0 ? nullptr : sparks) << type;
  }
  // Outside the table, and absent from the registry: no picture, and
  // drawing it does nothing.
  for (int type : {-1, 7, 1000}) {
    p->setType(type);
    EXPECT_EQ(p->imageMap, nullptr);
    EXPECT_EQ(p->cell, -1);
  }
  p->setType(5);
  engine.add(p);
  engine.draw(nullptr);
}

TEST_F(ParticleEngineTest, SpeedDirectionAndScaleSetVelocityAndSize) {
  ParticleEngine engine(nullptr, 1);
  Particle *p = engine.acquire();
  struct Case {
    double speed, direction, vx, vy;
  };
  const Case cases[] = {{10, 0, 10, 0}, {10, 90, 0, -10}, {4, 180, -4, 0}, {2, 270, 0, 2}, {0, 45, 0, 0}};
  for (const Case &c : cases) {
    p->setSpeedAndDirection(c.speed, c.direction);
    EXPECT_NEAR(p->velocity.x, c.vx, 1e-9) << c.direction;
    EXPECT_NEAR(p->velocity.y, c.vy, 1e-9) << c.direction;
  }
  p->setScale(2.5f);
  EXPECT_EQ(p->size, 2.5f);
}

class HalvingConversion : public LevelPartConversion {
public:
  Point positionFromPreviousPart(const Point &p) const override { return Point(p.x * 0.5 + 100, p.y * 0.5 + 50); }
  double lengthFromPreviousPart(double length) const override { return length * 0.5; }
};

TEST_F(ParticleEngineTest, MovesIntoTheNextLevelPart) {
  ParticleEngine engine(nullptr, 2);
  Particle *p = spawn(engine, 1);
  p->position = Point(20, -40);
  p->velocity = Point(8, -6);
  p->size = 3;
  Particle *pooled = engine.acquire(); // not active: untouched
  pooled->position = Point(20, -40);
  engine.moveToNextLevelPart(HalvingConversion());
  EXPECT_EQ(p->position.x, 110);
  EXPECT_EQ(p->position.y, 30);
  EXPECT_EQ(p->velocity.x, 4);
  EXPECT_EQ(p->velocity.y, -3);
  EXPECT_EQ(p->size, 1.5f);
  EXPECT_EQ(pooled->position.x, 20);
}

// Drawing: a white 16 x 16 cell "particle1" and a 16 x 8 one "particle5"
// whose left half is white and right half black, for the angle.
class ParticleEngineDrawing : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    Picture sheet(32, 16, 4);
    sheet.fill(0, 0, 32, 16, {0, 0, 0, 255});
    sheet.fill(0, 0, 16, 16, {255, 255, 255, 255});
    sheet.fill(16, 0, 24, 8, {255, 255, 255, 255});
    writePng("sparks.png", sheet);
    writeXml("imagemaps.xml", R"(<imagemaps><imagemap name="sparks" alwaysneeded="true">
      <cell name="particle1" x1="0" y1="0" x2="16" y2="16"/>
      <cell name="particle5" x1="16" y1="0" x2="32" y2="8"/>
    </imagemap></imagemaps>)");
    ImageMaps::createInstance(folder());
    ImageMap *map = ImageMaps::getInstance()->getImageMap("sparks");
    ASSERT_TRUE(map->isLoaded());
    map->getTexture()->setTextureFiltering(false);
  }
  Particle *spawn(int type, Point position, float size, float r, float g, float b, bool additive = false) {
    Particle *p = engine->acquire();
    p->setType(type);
    p->position = position;
    p->size = size;
    p->angle = 0;
    p->r = r;
    p->g = g;
    p->b = b;
    p->life = 1000; // alpha stays near 1
    p->additive = additive;
    engine->add(p);
    return p;
  }
  std::unique_ptr<ParticleEngine> engine;
};

TEST_F(ParticleEngineDrawing, DrawsThroughAViewAndOnScreen) {
  engine = std::make_unique<ParticleEngine>(nullptr, 300);
  ViewTransform view = doublingView(); // level (x, y) -> screen (2x + 4, 2y + 2)

  // Level (10, 10), 8 wide: a 16-pixel white square around (24, 22).
  spawn(1, Point(10, 10), 8, 1, 1, 1);
  // Half faded: life 1, one update of half a second.
  Particle *faded = spawn(0, Point(20, 40), 8, 1, 1, 1);
  faded->life = 1;
  // Turned a quarter counter-clockwise on screen: the white left half of
  // the 16 x 8 cell ends up below, around (64, 62).
  Particle *turned = spawn(5, Point(30, 30), 8, 1, 1, 1);
  // Two additive particles overlap into yellow.
  spawn(0, Point(48, 10), 8, 1, 0, 0, true);
  spawn(0, Point(52, 10), 8, 0, 1, 0, true);
  engine->update(0.5f, 0.0);
  turned->angle = 90;
  ASSERT_NEAR(faded->alpha, 0.5f, 1e-6);
  engine->draw(&view);

  // Screen coordinates without a view: 20 pixels around (130, 110), blue.
  ParticleEngine screen(nullptr, 1);
  Particle *p = screen.acquire();
  p->setType(1);
  p->position = Point(130, 110);
  p->size = 20;
  p->angle = 0;
  p->r = 0;
  p->g = 0;
  p->life = 1;
  screen.add(p);
  screen.draw(nullptr);

  const Rgba kYellow{255, 255, 0, 255}, kHalf{128, 128, 128, 255};
  expectScreen("particles_view_and_screen.png",
               {
                   {24, 22, kWhite}, {18, 16, kWhite}, {30, 28, kWhite}, {13, 22, kBlack}, {35, 22, kBlack},
                   {44, 82, kHalf}, {33, 82, kBlack},
                   {64, 66, kWhite}, {64, 58, kBlack}, {56, 62, kBlack}, {72, 62, kBlack}, // turned
                   {96, 22, kRed}, {104, 22, kYellow}, {112, 22, kGreen}, {118, 22, kBlack},
                   {130, 110, kBlue}, {122, 102, kBlue}, {138, 118, kBlue}, {130, 98, kBlack},
               },
               12);
  // Additive particles leave the texture blending normally.
  ImageMap *map = ImageMaps::getInstance()->getImageMap("sparks");
  EXPECT_EQ(map->getTexture()->getBlendMode(), 1);
  engine.reset();
}

} // namespace
