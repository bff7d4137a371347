// What an entity shows and plays: the draw passes read back from the
// window, the shadow rule, the volume and pan of its sounds, its loop
// channels, its particles and drawing outside the world.
#include "engine/platform/KRandom.h"
#include "entities/visual/VisualRepGoo.h"
#include "entities/visual/VisualRepImages.h"
#include "gui/sprite/Sprite.h"
#include "services/options/Options.h"
#include "tests/entities/EntityTestSupport.h"
#include "tests/entities/VisualTestSupport.h"
#include "tests/gui/PictureTestSupport.h"
#include "tests/gui/TestViews.h"
#include "tests/gui/UserFolderSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace picturetest;
using namespace visualtest;

namespace {

// An entity drawn at width whose pictures are natWidth pixels wide.
void size(EntityProbe &e, double x, double y, int natWidth, double width) {
  // Position and width are written straight to the fields, so refresh has to follow. The flask, 16
  // pixels wide and drawn at 24, comes out 1.5 times its picture's size.
  e.position = Point(x, y);
  e.setNatWidth(natWidth);
  e.sizing.width = width;
  e.refresh();
}

// The goo and two eatables in a view that maps world to screen 1:1.
class EntityDrawing : public PictureTest {
protected:
  void SetUp() override {
    // The base class goes first, since the pictures are loaded for the window it provides.
    PictureTest::SetUp();
    art.reset(new Art());
    art->loadPictures();
    // The camera looks at the middle of a view of the screen's size at zoom 1, so world point (40,
    // 40) lands on pixel (40, 40) and the tests can use one set of numbers for both.
    view.setup(FixedCamera(kWidth / 2.0, kHeight / 2.0, 1.0), 1, 1, 0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    // The options are a singleton; without this the high detail set by the shadow test would carry
    // over into later tests.
    Options::destroyInstance();
    art.reset();
    PictureTest::TearDown();
  }
  void clearTo(float grey) {
    // Takes 0 to 1, so a caller wanting grey 128 passes 128 / 255.
    window->setClearColor(grey, grey, grey, 1);
    window->setWorldView(0, 0, 0, 1, true);
  }
  std::unique_ptr<Art> art;
  World world;
  GameStep step{0.016};
  ViewTransform view;
};

TEST_F(EntityDrawing, GooAndEatablesAppearWhereTheyAreAndNowhereElse) {
  // The fixed seed keeps the random turn the same on each run; the pixel at (58, 58) and the count
  // of turned pixels depend on it.
  KRandom::seed(1000); // a body turned by about 36 degrees
  EntityProbe goo, flask, box;
  goo.setIsPlayer(true);
  size(goo, 40, 40, 20, 40);
  goo.addVisualRep(std::unique_ptr<VisualRep>(new VisualRepGoo()));
  size(flask, 110, 40, 16, 24);
  auto images = std::make_unique<VisualRepImages>();
  images->addImage("flask");
  flask.addVisualRep(std::move(images));
  size(box, 100, 105, 10, 20);
  box.setImageCell("box");
  for (EntityProbe *e : {&goo, &flask, &box}) {
    e->reset();
    e->draw(view);
  }

  // Goo: the head over the centre, the spinning body 16 units out (the
  // eyes stay within 13 units of the centre); turned by 36 degrees, the
  // body leaves the corner of its unturned square empty. Flask 24 and box
  // 20 across.
  const Rgba kHead{255, 255, 255, 255};
  // Why (58, 58) is black: it lies 18 right of and 18 below the goo's centre, inside an unturned
  // square with a half side of 20. Turned by 36 degrees, the square sees it at 18 x 0.81 + 18 x
  // 0.59 = 25 along its own axis, which is outside.
  expectScreen("entities_goo_and_eatables.png", {{40, 40, kHead},
                                                 {40, 56, kBlue},
                                                 {24, 40, kBlue},
                                                 {56, 40, kBlue},
                                                 {40, 24, kBlue},
                                                 {58, 58, kBlack},
                                                 {110, 40, kRed},
                                                 {118, 32, kRed},
                                                 {102, 48, kRed},
                                                 {100, 105, kGreen},
                                                 {107, 98, kGreen},
                                                 {93, 112, kGreen},
                                                 {75, 40, kBlack},
                                                 {110, 55, kBlack},
                                                 {100, 118, kBlack},
                                                 {150, 130, kBlack},
                                                 {10, 130, kBlack},
                                                 {80, 90, kBlack},
                                                 {140, 10, kBlack}});

  // Nothing drawn outside the three places.
  graphictest::Screen screen(window->getRenderer(), kWidth, kHeight,
                             "entities_goo_and_eatables_again.png");
  int stray = 0, bodyOutsideUnturnedSquare = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The corners of a square 40 across reach 20 x 1.41 = 28 from its centre, so a radius of 30
      // takes in the body at any angle.
      const bool inGoo = std::hypot(x - 40, y - 40) <= 30;
      // The unturned square ends 20 from the centre; 22 leaves two pixels for soft edges. Blue
      // beyond that can only come from a turned body.
      if (inGoo && std::max(std::abs(x - 40), std::abs(y - 40)) > 22 &&
          near(screen.at(x, y), kBlue, 8))
        ++bodyOutsideUnturnedSquare;
      // Half of each width plus one pixel for the edge: 12 + 1 here, 10 + 1 for the box.
      const bool inFlask = std::abs(x - 110) <= 13 && std::abs(y - 40) <= 13;
      const bool inBox = std::abs(x - 100) <= 11 && std::abs(y - 105) <= 11;
      if (!inGoo && !inFlask && !inBox && !near(screen.at(x, y), kBlack, 8))
        ++stray;
    }
  EXPECT_EQ(stray, 0);
  // An unturned body would leave this count at 0.
  EXPECT_GT(bodyOutsideUnturnedSquare, 20);
}

// A self shadow half a width down and right, black at 0.3 on grey: only
// wider than 25, or at any width in high detail; a shape shadow without
// its picture draws nothing.
TEST_F(EntityDrawing, ShadowOnlyAboveWidthTwentyFiveUnlessHighDetail) {
  struct Case {
    const char *name;
    double width;
    // 2 is the self shadow, 1 the shape shadow.
    int type;
    bool highDetail;
    // Whether shaded pixels are expected, which is not the same as showsShadow: in the last row
    // that is true, yet nothing is drawn for want of a picture.
    bool shadow;
  } cases[] = {{"w25", 25, 2, false, false},
               {"w26", 26, 2, false, true},
               {"w25_highdetail", 25, 2, true, true},
               {"shape_without_picture", 30, 1, true, false}};
  // Black at 0.3 over grey 128 leaves 128 x 0.7 = 89.6, so about 90.
  const Rgba kGreyBack{128, 128, 128, 255}, kShade{90, 90, 90, 255};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clearTo(128 / 255.0f);
    Options::getInstance()->setHighDetail(c.highDetail);
    EntityProbe box;
    size(box, 80, 70, 10, c.width);
    box.setImageCell("box");
    box.setShadowType(c.type);
    // Measured in widths of the entity, not in pixels, so the shadow moves further out as the box
    // grows.
    box.setShadowOffset(Point(0.5, 0.5));
    // Exactly 25 does not count as wide enough; high detail lifts the limit.
    EXPECT_EQ(box.showsShadow(), c.width > 25 || c.highDetail);
    box.draw(view);
    // A point 0.8 widths from the centre is past the box, which ends at 0.5, but inside the
    // shadow, which spans 0 to 1. For width 26, d is 20: the box ends at 93 across, the sample is
    // at 100 and the shadow ends at 106. The mirrored point at -d lies outside both and must stay
    // grey.
    const int d = static_cast<int>(c.width * 0.8);
    expectScreen(std::string("entities_shadow_") + c.name + ".png",
                 {{80, 70, kGreen},
                  {80 + d, 70 + d, c.shadow ? kShade : kGreyBack},
                  {80 - d, 70 - d, kGreyBack}},
                 6);
    // The two passes apart give the same picture.
    clearTo(128 / 255.0f);
    // The shadow has to come first: it overlaps the lower right quarter of the box and would
    // darken it if drawn on top.
    box.drawShadow(view);
    box.drawBody(view);
    expectScreen(std::string("entities_shadow_passes_") + c.name + ".png",
                 {{80, 70, kGreen}, {80 + d, 70 + d, c.shadow ? kShade : kGreyBack}}, 6);
  }
}

TEST_F(EntityDrawing, OnScreenDrawingRestoresTheEntity) {
  EntityProbe flask;
  size(flask, 300, 300, 16, 24);
  flask.look.angle = 33;
  auto images = std::make_unique<VisualRepImages>();
  images->addImage("flask");
  images->setLowDetailImage(100, "box");
  flask.addVisualRep(std::move(images));
  // The values passed differ from the entity's own 300, 33 and 24, so anything not put back shows
  // up below.
  flask.drawAsIcon(40, 30, 0, 32, 1, false);
  EXPECT_EQ(flask.getPosition().x, 300);
  EXPECT_EQ(flask.getAngle(), 33);
  EXPECT_EQ(flask.getWidth(), 24);
  // The flag is back to its old value, while the picture set still tells which variant its last
  // draw used.
  EXPECT_FALSE(flask.look.fullDetail);
  // Full detail while on screen: the parts, not the low-detail cell.
  EXPECT_FALSE(static_cast<VisualRepImages *>(flask.getVisualRep(0))->isUsingLowDetail());
}

// --- sounds -----------------------------------------------------------------

class EntitySounds : public ::testing::Test {
protected:
  // The entities below are never handed this; they find it themselves, so it has to exist before
  // they play a sound.
  World world;
};

TEST_F(EntitySounds, VolumeAndPanFollowTheNearestGoo) {
  // Comparisons with NaN are false, so distance limits cannot be relied on to catch it. The rows
  // using it expect plain zeros, never a NaN passed on as volume or pan.
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    bool player;
    double area;
    Point at;
    bool goo;
    Point gooAt;
    bool loop;
    // The expected values agree with a volume of 200 / distance beyond 200 and a pan of x offset /
    // 500 held within -1 and 1. At 400 to the right that is 200 / 400 = 0.5 and 400 / 500 = 0.8;
    // at 1000 to the left it is 0.2 and -2, held at -1. Size scales the volume first, except for
    // the player: an effect has 0.3 at area 400 and 1 at 4900, a loop is still silent at 4900 and
    // reaches 0.5 at 110 x 110.
    float volume, pan;
  } cases[] = {
      {"small effect on the goo", false, 400, {0, 0}, true, {0, 0}, false, 0.3f, 0.0f},
      {"400 away: half", false, 4900, {400, 0}, true, {0, 0}, false, 0.5f, 0.8f},
      {"player far left of the goo", true, 1, {-1000, 0}, true, {0, 0}, false, 0.2f, -1.0f},
      {"within 200: full", false, 4900, {0, 150}, true, {0, 0}, false, 1.0f, 0.0f},
      {"loop of a small thing is silent", false, 4900, {0, 0}, true, {0, 0}, true, 0.0f, 0.0f},
      {"loop halfway up", false, 110 * 110, {0, 0}, true, {0, 0}, true, 0.5f, 0.0f},
      {"player's loop at full base", true, 1, {100, 0}, true, {0, 0}, true, 1.0f, 0.2f},
      {"no goo and no camera: full base", false, 4900, {55, 55}, false, {0, 0}, false, 1.0f, 0.0f},
      {"NaN position: silent, centred", true, 1, {kNaN, 0}, true, {0, 0}, false, 0.0f, 0.0f},
      {"NaN goo: silent, centred", true, 1, {0, 0}, true, {kNaN, kNaN}, true, 0.0f, 0.0f},
  };
  for (const Case &c : cases) {
    EntityProbe e;
    e.setIsPlayer(c.player);
    e.sizing.area = c.area;
    e.position = c.at;
    // The rows share one world, so the goo is set anew for each, also when there is none.
    world.hasGoo = c.goo;
    world.goo = c.gooAt;
    // No row expects a volume of -1, so a call that leaves its outputs alone fails.
    float volume = -1, pan = -1;
    if (c.loop)
      e.loopVolumePan(volume, pan);
    else
      e.effectVolumePan(volume, pan);
    EXPECT_NEAR(volume, c.volume, 1e-6) << c.name;
    EXPECT_NEAR(pan, c.pan, 1e-6) << c.name;
  }
}

// Exploding: its sound where it is, then its particles.
TEST_F(EntitySounds, ExplosionSoundsAtItsPlaceAndThrowsParticles) {
  // The pool of 10 is larger than the 5 particles expected, so the count is the explosion's own
  // and not the pool's limit.
  world.particles.reset(new ParticleEngine(nullptr, 10));
  EntityProbe e;
  e.setExplodeSound("boom");
  e.sizing.area = 4900;
  e.position = Point(400, 0);
  // The same case as the row "400 away: half", hence 0.5 and 0.8 again. The goo's place is left at
  // its default, which must be the origin for these numbers.
  world.hasGoo = true;
  e.explode();
  ASSERT_EQ(world.effect("boom")->plays.size(), 1u);
  EXPECT_NEAR(world.effect("boom")->plays[0], 0.5f, 1e-6);
  EXPECT_NEAR(world.effect("boom")->pans[0], 0.8f, 1e-6);
  EXPECT_EQ(world.particles->getActiveCount(), 5u);
  EntityProbe silent; // no sound set: nothing to play
  silent.explode();
}

TEST_F(EntitySounds, LoopChannelsFollowTheActiveController) {
  EntityProbe e;
  // The player's loop is at full base volume even when tiny, as the table above shows, so it is
  // not stopped for being silent.
  e.setIsPlayer(true);
  e.setLoopSound("hum");
  e.updateLoopSounds();
  // Both loops hand out number 7 here, so the number does not tell them apart; the stopped lists
  // show which one ended.
  EXPECT_EQ(e.getLoopChannel(), 7);

  e.setLoopSoundFirst("humfirst");
  // The flag picks the loop to play; the update must start the new one and also stop the other and
  // clear its slot, or both would sound together.
  e.behaviour.activeIsFirst = true;
  e.updateLoopSounds();
  EXPECT_EQ(e.getLoopChannelFirst(), 7);
  EXPECT_EQ(e.getLoopChannel(), -1);
  EXPECT_EQ(world.loop("hum")->stopped, std::vector<int>{7});

  e.behaviour.activeIsFirst = false;
  e.updateLoopSounds();
  EXPECT_EQ(e.getLoopChannel(), 7);
  EXPECT_EQ(e.getLoopChannelFirst(), -1);
  EXPECT_EQ(world.loop("humfirst")->stopped, std::vector<int>{7});

  // A small thing's loop is asked at volume 0 and so stops.
  EntityProbe small;
  small.setLoopSound("hum");
  small.sizing.area = 100;
  small.updateLoopSounds();
  EXPECT_EQ(small.getLoopChannel(), -1);
  EXPECT_EQ(world.loop("hum")->plays.back(), 0.0f);
}

// --- particles --------------------------------------------------------------

// Shifts positions by 1000 and doubles lengths.
class ShiftedPart : public LevelPartConversion {
public:
  Point positionFromPreviousPart(const Point &p) const override { return Point(p.x + 1000, p.y); }
  double lengthFromPreviousPart(double length) const override { return 2 * length; }
};

class EntityParticles : public ::testing::Test {
protected:
  void SetUp() override {
    // The size is chosen for the burst test: two bursts of 10 leave 40, fewer than the 45 an
    // explosion then asks for.
    world.particles.reset(new ParticleEngine(nullptr, 60));
    // Three different measures, so that a result shows which one it came from: the area gives a
    // side of 10, the width is 20 and the diagonal 30.
    e.sizing.area = 100;
    e.sizing.width = 20;
    e.sizing.diagonal = 30;
    e.position = Point(10, 20);
    e.setBaseColour(Colour(1, 0.5f, 0, 1));
    e.setColour(Colour(1, 1, 1, 0.5f));
  }
  const std::vector<Particle *> &active() const { return world.particles->getActive(); }
  Art art;
  World world;
  // Declared after the world, so it is destroyed while the world still exists.
  EntityProbe e;
};

TEST_F(EntityParticles, BurstsUseTheDrawColourAndStopWhenThePoolIsEmpty) {
  e.burst();
  ASSERT_EQ(active().size(), 10u);
  for (const Particle *p : active()) {
    // The draw colour is the product of base colour and colour: green 0.5 x 1, alpha 1 x 0.5.
    EXPECT_EQ(p->r, 1.0f);
    EXPECT_EQ(p->g, 0.5f);
    EXPECT_EQ(p->a, 0.5f);
    // Particle size follows the side of 10, the square root of the area, and not the width.
    EXPECT_NEAR(p->size, 0.1667 * 10, 1e-4);
    const double speed = std::hypot(p->velocity.x, p->velocity.y);
    EXPECT_GE(speed, 0.2 * 20 - 1e-9);
    EXPECT_LE(speed, 20 + 1e-9);
  }
  EntityProbe biter;
  biter.position = Point(110, 20); // to the right
  e.biteBurst(biter, 50);
  ASSERT_EQ(active().size(), 20u);
  // New particles are added at the end, so the bite's ten are numbers 10 to 19.
  for (size_t i = 10; i < 20; ++i) {
    // They start 0.4 widths from the centre towards the biter: 10 + 8 = 18.
    EXPECT_NEAR(active()[i]->position.x, 10 + 0.4 * 20, 1e-9);
    // Screen y grows downwards, so it is negated to get the usual angle. The biter is at 0
    // degrees, and the spray stays within 45 to either side.
    EXPECT_LE(std::fabs(angleDifference(
                  atan2Degrees(-active()[i]->velocity.y, active()[i]->velocity.x), 0)),
              45.0 + 1e-6);
  }
  e.setFieryExplosion(true);
  e.explosionBurst(); // 45 wanted, 40 left
  // A burst larger than the pool is cut short, not refused: 20 + 40 = 60.
  EXPECT_EQ(active().size(), 60u);
  EXPECT_EQ(world.particles->getPoolCount(), 0u);
  e.burst();
  EXPECT_EQ(active().size(), 60u);
}

TEST_F(EntityParticles, CarriedEntitiesConvertTheirParticles) {
  ShiftedPart shift;
  world.conversion = &shift;
  e.swallowBurst();
  // The conversion was already in place for the first burst; only this flag makes the entity use
  // it.
  e.setCarriedFromPreviousPart(true);
  e.swallowBurst();
  ASSERT_EQ(active().size(), 6u);
  EXPECT_EQ(active()[0]->position.x, 10);
  // Numbers 0 to 2 are from the first burst, 3 to 5 from the converted one, so 10 becomes 10 +
  // 1000.
  EXPECT_EQ(active()[3]->position.x, 1010);
  EXPECT_NEAR(active()[3]->size, 2 * 2.5 * 10, 1e-4);
}

TEST(EntityWithoutGameWindow, MakesNoParticlesAndPlaysAtBaseVolume) {
  EntityProbe e;
  e.burst();
  e.explosionBurst();
  // Both start away from the expected 1 and 0, so the call has to write them.
  float volume = 0, pan = 1;
  e.setIsPlayer(true);
  e.effectVolumePan(volume, pan);
  EXPECT_EQ(volume, 1.0f);
  EXPECT_EQ(pan, 0.0f);
}

// --- pictures -----------------------------------------------------------------

TEST(EntityPictures, GalleryNameClipAndColours) {
  Art art;
  EntityProbe e;
  EXPECT_EQ(e.getGalleryImageName(), "");
  e.addVisualRep(std::unique_ptr<VisualRep>(new VisualRepImages()));
  auto images = std::make_unique<VisualRepImages>();
  images->addImage("flask");
  e.addVisualRep(std::move(images));
  // The first representation has no picture, so the search must go on to the second. The answer is
  // "ents", not the name of the cell.
  EXPECT_EQ(e.getGalleryImageName(), "ents");

  e.setImageCell("box"); // 10 x 10
  EXPECT_EQ(e.getSpriteImageName(), "box");
  // Left and right clips of 3 and 8 add up to 11, more than the 10 pixels there are, so both are
  // dropped. Top and bottom need 2 + 4 = 6 and are kept: each direction is judged by itself.
  e.setClip(3, 2, 8, 4);
  EXPECT_EQ(e.look.clipLeft, 0);
  EXPECT_EQ(e.look.clipRight, 0);
  EXPECT_EQ(e.look.clipTop, 2);
  EXPECT_EQ(e.look.clipBottom, 4);
  e.setAnimation("walk_body");
  EXPECT_EQ(e.getSpriteImageName(), "walk_body");
  // An unknown name clears the sprite; the animation set before does not stay.
  e.setImageCell("nosuch");
  EXPECT_EQ(e.getSprite(), nullptr);

  e.setBaseColour(Colour(0.5f, 1, 1, 1));
  e.setColour(Colour(1, 0.5f, 1, 0.5f));
  // Channels are multiplied one by one, alpha included, so each 0.5 comes through whichever of the
  // two colours holds it.
  const Colour c = e.getDisplayedColour();
  EXPECT_EQ(c.r, 0.5f);
  EXPECT_EQ(c.g, 0.5f);
  EXPECT_EQ(c.a, 0.5f);
}

} // namespace
