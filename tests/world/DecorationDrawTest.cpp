// Decorations drawn into the window and read back: flips, turns, clips,
// tint, the view's fade and animations shared through the element engine.
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "world/decoration/ElementDecoration.h"
#include "world/engine/ElementEngine.h"
#include "gui/time/FrameTimer.h"
#include "tests/gui/PictureTestSupport.h"
#include "gui/sprite/Sprite.h"
#include "tests/gui/TestViews.h"

#include <boost/make_shared.hpp>

#include <functional>

using namespace picturetest;

namespace {

const Rgba kYellow{255, 255, 0, 255};

// Quadrant points of a drawn square of side 2 x half centred at (cx, cy),
// and background points just outside it.
std::vector<Expect> quadrants(int cx, int cy, int half, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
  // With half 20 around (80, 70) the colours are read at (70, 60) to (90, 80), in the middle of
  // each quadrant, and the background at 23 pixels from the centre, 3 beyond the edge. Neither is
  // close enough to an edge for rounding to matter.
  int q = half / 2, out = half + 3;
  return {{cx - q, cy - q, tl},   {cx + q, cy - q, tr},   {cx - q, cy + q, bl},
          {cx + q, cy + q, br},   {cx - out, cy, kBlack}, {cx + out, cy, kBlack},
          {cx, cy - out, kBlack}, {cx, cy + out, kBlack}};
}

// Cell "quad" is a 40 x 40 square of red, green over blue, white; cell
// "yellow" is yellow; "spin" plays quad then yellow. The view maps level
// (x, y) to screen (2x, 2y), so a decoration 20 wide at (40, 35) covers
// the 40 pixels around the screen's centre (80, 70).
class DecorationDrawing : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    Picture sheet(80, 40, 4);
    sheet.fill(0, 0, 20, 20, {255, 0, 0, 255});
    sheet.fill(20, 0, 40, 20, {0, 255, 0, 255});
    sheet.fill(0, 20, 20, 40, {0, 0, 255, 255});
    sheet.fill(20, 20, 40, 40, {255, 255, 255, 255});
    sheet.fill(40, 0, 80, 40, {255, 255, 0, 255});
    writePng("deco.png", sheet);
    writeXml("imagemaps.xml", R"(<imagemaps><imagemap name="deco">
        <cell x1="0" y1="0" x2="40" y2="40" name="quad"/>
        <cell x1="40" y1="0" x2="80" y2="40" name="yellow"/></imagemap></imagemaps>)");
    writeXml("animationdefs.xml", R"(<animationdefs>
        <animationdef name="spin" imagemap="deco" looping="false">
          <frame cell="0" time="1"/><frame cell="1" time="1"/></animationdef></animationdefs>)");
    // Both XML files and the picture have to be in the folder before the managers are created from
    // it and the maps are loaded.
    ImageMaps *maps = ImageMaps::createInstance(folder());
    AnimationDefs::createInstance(folder());
    maps->setAllNeeded(true);
    maps->reloadNeeded();
    ImageMap *map = maps->getImageMap("deco");
    ASSERT_TRUE(map && map->isLoaded());
    // Without filtering, enlarged or turned pictures keep pure colours instead of blends where two
    // quadrants meet.
    map->getTexture()->setTextureFiltering(false);
    // The camera looks at (40, 35) with half a level unit to a pixel, which gives the factor of
    // two.
    view.setup(FixedCamera(40, 35, 0.5), 1, 1, 0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    AnimationDefs::destroy();
    PictureTest::TearDown();
  }
  // The plain decoration each case starts from. Only the width is set; the checks count on the
  // height following the square picture to 20.
  boost::shared_ptr<ElementDecoration> quad() {
    auto d = boost::make_shared<ElementDecoration>();
    d->setCellByName("quad");
    d->setPosition(Point(40, 35));
    d->setWidth(20);
    return d;
  }

  ViewTransform view;
};

TEST_F(DecorationDrawing, FlipsTurnsClipsAndTint) {
  struct Case {
    const char *name;
    std::function<void(ElementDecoration &)> setUp;
    std::vector<Expect> expect;
  } cases[] = {
      {"plain", [](ElementDecoration &) {}, quadrants(80, 70, 20, kRed, kGreen, kBlue, kWhite)},
      {"flip_x", [](ElementDecoration &d) { d.setFlipX(true); },
       quadrants(80, 70, 20, kGreen, kRed, kWhite, kBlue)},
      {"flip_y", [](ElementDecoration &d) { d.setFlipY(true); },
       quadrants(80, 70, 20, kBlue, kWhite, kRed, kGreen)},
      {"quarter_turn", [](ElementDecoration &d) { d.setAngle(90); },
       quadrants(80, 70, 20, kGreen, kWhite, kRed, kBlue)},
      // The left 20 picture pixels go; the rest stays where it was.
      {"clip_left", [](ElementDecoration &d) { d.setClip(20, 0, 0, 0); },
       quadrants(80, 70, 20, kBlack, kGreen, kBlack, kWhite)},
      {"clip_bottom_flip_x",
       [](ElementDecoration &d) {
         // The clip takes the lower 20 of 40 picture pixels and the flip swaps the rest, leaving
         // green and red above black.
         d.setFlipX(true);
         d.setClip(0, 0, 0, 20);
       },
       quadrants(80, 70, 20, kGreen, kRed, kBlack, kBlack)},
      {"tint_red", [](ElementDecoration &d) { d.setColour(Colour(1, 0, 0, 1)); },
       quadrants(80, 70, 20, kRed, kBlack, kBlack, kRed)},
      {"half_alpha", [](ElementDecoration &d) { d.setColour(Colour(1, 1, 1, 0.5f)); },
       quadrants(80, 70, 20, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, kGrey)},
      {"moved_and_wider",
       [](ElementDecoration &d) {
         // Level (30, 30) lands on (80 - 20, 70 - 10) = (60, 60), and a width of 30 becomes 60
         // pixels, so half is 30.
         d.setPosition(Point(30, 30));
         d.setWidth(30);
       },
       quadrants(60, 60, 30, kRed, kGreen, kBlue, kWhite)},
  };
  // Colours multiply the picture: a red tint leaves white as red and turns green and blue black.
  // Half alpha over the black background brings 255 down to about 128.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    window->setClearColor(0, 0, 0, 1);
    // A new decoration for each case, so no flip, clip or colour carries over to the next.
    auto d = quad();
    c.setUp(*d);
    d->draw(view);
    expectScreen(std::string("decoration_") + c.name + ".png", c.expect);
  }
}

TEST_F(DecorationDrawing, TheViewsFadeAndNothingToShow) {
  auto d = quad();
  // The view's fade must give the same pixels as the decoration's own half alpha in the test
  // above.
  view.setFade(0.5);
  d->drawBody(view);
  // Has neither cell nor animation. Its place, (20, 20) on screen, is clear of the square that is
  // checked.
  auto empty = boost::make_shared<ElementDecoration>();
  empty->setPosition(Point(10, 10));
  empty->draw(view); // nothing, and no crash
  expectScreen("decoration_faded.png",
               quadrants(80, 70, 20, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, kGrey));
}

TEST_F(DecorationDrawing, SharedAnimationsMoveEveryDecorationShowingThem) {
  ElementEngine engine;
  engine.addLayer();
  auto left = boost::make_shared<ElementDecoration>();
  left->setAnimation("spin");
  left->setPosition(Point(20, 35));
  left->setWidth(20);
  auto right = boost::make_shared<ElementDecoration>();
  right->setAnimation("spin");
  right->setPosition(Point(60, 35));
  right->setWidth(20);
  engine.addElement(left, 0);
  engine.addElement(right, 0);
  // Both decorations name the same animation, and after this call they hold one sprite between
  // them, so a frame change shows in both.
  engine.prepareAll(false);
  ASSERT_EQ(left->getSprite(), right->getSprite());

  // The centres fall at x 40 and 120 on screen, so the squares cover 20 to 60 and 100 to 140 with
  // a gap between them.
  left->draw(view);
  right->draw(view);
  expectScreen("decoration_shared_first_frame.png",
               {{30, 60, kRed}, {50, 80, kWhite}, {110, 60, kRed}, {130, 80, kWhite}});

  g_gameStep = 0.05;
  g_gameStepFloat = 0.05f;
  Animation *animation = left->getSprite()->getAnimation();
  // Steps until the first frame gives way; the cap of 1000 turns an animation that never moves
  // into a failure instead of an endless loop.
  for (int i = 0; i < 1000 && animation->getFrameIndex() == 0; ++i)
    engine.update(nullptr, 0);
  ASSERT_EQ(animation->getFrameIndex(), 1);
  // The first picture has to go before the second frame is drawn and read back.
  clear();
  left->draw(view);
  right->draw(view);
  expectScreen("decoration_shared_second_frame.png",
               {{30, 60, kYellow}, {50, 80, kYellow}, {110, 60, kYellow}, {130, 80, kYellow},
                {80, 70, kBlack}});
  // The step length is global, so it is put back to the 0.016 that other tests use.
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
}

} // namespace
