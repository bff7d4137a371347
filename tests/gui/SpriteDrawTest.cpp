// Where and how a sprite draws, read back from the window.
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDef.h"
#include "gui/data/Colour.h"
#include "tests/gui/PictureTestSupport.h"
#include "gui/sprite/Sprite.h"
#include "tests/gui/TestViews.h"

#include <functional>
#include <memory>

using namespace picturetest;

namespace {

const Rgba kYellow{255, 255, 0, 255};

// Points a quarter of the drawn size from the centre (cx, cy) in each
// quadrant, given top-left, top-right, bottom-left, bottom-right, and
// background points just outside the drawn square of side 2 x half.
std::vector<Expect> square(int cx, int cy, int half, Rgba tl, Rgba tr, Rgba bl, Rgba br, Rgba outside = kBlack) {
  int q = half / 2, out = half + 3;
  return {{cx - q, cy - q, tl},    {cx + q, cy - q, tr},    {cx - q, cy + q, bl},    {cx + q, cy + q, br},
          {cx - out, cy, outside}, {cx + out, cy, outside}, {cx, cy - out, outside}, {cx, cy + out, outside}};
}

// The cell as it is: red, green over blue, white.
std::vector<Expect> plain(int cx, int cy, int half) { return square(cx, cy, half, kRed, kGreen, kBlue, kWhite); }

struct SpriteCase {
  const char *name;
  std::function<void(Sprite &)> setUp;
  std::vector<Expect> expect;
};

// Cell 0 of the sheet is a 40 x 40 square of four colours, cell 1 is
// yellow. The view maps world (x, y) to screen (2x, 2y); sprites stand at
// world (40, 35), the screen's centre (80, 70).
class SpriteDrawing : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    Picture sheet(80, 40, 4);
    sheet.fill(0, 0, 20, 20, {255, 0, 0, 255});
    sheet.fill(20, 0, 40, 20, {0, 255, 0, 255});
    sheet.fill(0, 20, 20, 40, {0, 0, 255, 255});
    sheet.fill(20, 20, 40, 40, {255, 255, 255, 255});
    sheet.fill(40, 0, 80, 40, {255, 255, 0, 255});
    writePng("sheet.png", sheet);
    map = std::make_unique<ImageMap>(folder(), "sheet");
    map->load();
    ASSERT_TRUE(map->isLoaded());
    map->getTexture()->setTextureFiltering(false);
    map->addCell(0, 0, 40, 40);
    map->addCell(40, 0, 80, 40);
    view.setup(FixedCamera(40, 35, 0.5), 1, 1, 0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    map.reset();
    PictureTest::TearDown();
  }
  // A definition of one frame of cell 0 (or more frames added by the test).
  AnimationDef &oneFrame(bool flipX = false, double offsetX = 0, float scale = 1, float opacity = 1) {
    defs.push_back(std::make_unique<AnimationDef>());
    AnimationDef &def = *defs.back();
    def.addFrame(map.get(), 0, 1, flipX, false, offsetX, 0, 0, scale, opacity, false, false, false, -1);
    def.normaliseFrameTimes();
    return def;
  }
  void run(const SpriteCase &c, float background = 0) {
    SCOPED_TRACE(c.name);
    window->setClearColor(background, background, background, 1);
    window->setWorldView(0, 0, 0, 1, true);
    Sprite sprite;
    sprite.setImageMap(map.get());
    sprite.setPosition(40, 35);
    c.setUp(sprite);
    sprite.draw(view);
    expectScreen(std::string("sprite_") + c.name + ".png", c.expect);
  }

  std::unique_ptr<ImageMap> map;
  std::vector<std::unique_ptr<AnimationDef>> defs;
  ViewTransform view;
};

TEST_F(SpriteDrawing, ZoomFollowsSizeScaleOrNothing) {
  const SpriteCase cases[] = {
      // Size 10 is 20 px in this view: the 40-pixel cell at zoom 0.5.
      {"size", [](Sprite &) {}, plain(80, 70, 10)},
      {"size_25", [](Sprite &s) { s.setSize(25); }, plain(80, 70, 25)},
      // A forced world length of 1 is zoom 2, whatever the size.
      {"forced_scale", [](Sprite &s) { s.setScale(1); }, plain(80, 70, 40)},
      {"unscaled",
       [](Sprite &s) {
         s.setSize(3);
         s.setUnscaled(true);
       },
       plain(80, 70, 20)},
      {"moved",
       [](Sprite &s) {
         s.setPosition(Point(20, 20));
         s.setUnscaled(true);
       },
       plain(40, 40, 20)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

TEST_F(SpriteDrawing, FlipsMirrorAndTurnTheAngleAround) {
  const SpriteCase cases[] = {
      {"flip_x", [](Sprite &s) { s.setFlip(true, false); }, square(80, 70, 10, kGreen, kRed, kWhite, kBlue)},
      {"flip_y", [](Sprite &s) { s.setFlips(false, true); }, square(80, 70, 10, kBlue, kWhite, kRed, kGreen)},
      // A quarter turn is counter-clockwise on screen.
      {"quarter_turn", [](Sprite &s) { s.angle = 90; }, square(80, 70, 10, kGreen, kWhite, kRed, kBlue)},
      // Mirrored, the turn goes the other way: the mirror image of the
      // turned picture.
      {"quarter_turn_flip_x",
       [](Sprite &s) {
         s.angle = 90;
         s.setFlip(true, false);
       },
       square(80, 70, 10, kWhite, kGreen, kBlue, kRed)},
      // Two flips cancel each other's turn-around.
      {"quarter_turn_flip_xy",
       [](Sprite &s) {
         s.angle = 90;
         s.setFlip(true, true);
       },
       square(80, 70, 10, kBlue, kRed, kWhite, kGreen)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

TEST_F(SpriteDrawing, TheDefinitionsPivotLandsOnThePosition) {
  AnimationDef &corner = oneFrame();
  corner.setCenterX(0);
  corner.setCenterY(0);
  const SpriteCase cases[] = {
      // The frame's top-left corner at (80, 70).
      {"pivot_corner",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setAnimation(&corner, 1, nullptr);
       },
       plain(100, 90, 20)},
      // Mirrored about the position: the picture now lies to its left.
      {"pivot_corner_flip_x",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setFlip(true, false);
         s.setAnimation(&corner, 1, nullptr);
       },
       square(60, 90, 20, kGreen, kRed, kWhite, kBlue)},
      // A half turn about the corner puts the picture above and left.
      {"pivot_corner_half_turn",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.angle = 180;
         s.setAnimation(&corner, 1, nullptr);
       },
       square(60, 50, 20, kWhite, kBlue, kGreen, kRed)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

TEST_F(SpriteDrawing, ClipInsetsCutThePictureInPlace) {
  const SpriteCase cases[] = {
      // Without its left 20 picture pixels only the right half shows, where
      // it was.
      {"clip_left",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setClip(true, 20, 0, 0, 0);
       },
       square(80, 70, 20, kBlack, kGreen, kBlack, kWhite)},
      {"clip_top_bottom_zoomed",
       [](Sprite &s) {
         s.setScale(1);
         s.setClip(true, 0, 10, 0, 10);
       },
       {{60, 55, kRed}, {100, 85, kWhite}, {60, 45, kBlack}, {100, 95, kBlack}}},
      // Insets count on the picture, so a mirrored sprite loses its
      // picture's left side, shown on the right.
      {"clip_left_flip_x",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setFlip(true, false);
         s.setClip(true, 20, 0, 0, 0);
       },
       square(80, 70, 20, kGreen, kBlack, kWhite, kBlack)},
      // Insets are ignored while the clip is off.
      {"clip_off",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setClip(false, 20, 20, 20, 20);
       },
       plain(80, 70, 20)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

TEST_F(SpriteDrawing, TintShadowAndAdditiveBlending) {
  const Rgba grey{128, 128, 128, 255}, shadowed{83, 83, 83, 255};
  const SpriteCase onBlack[] = {
      {"tint_red",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setColour(1, 0, 0, 1);
       },
       square(80, 70, 20, kRed, kBlack, kBlack, kRed)},
      {"half_alpha",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setColour(1, 1, 1, 0.5f);
       },
       square(80, 70, 20, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, grey)},
      {"tinted_draw",
       [this](Sprite &s) {
         s.setUnscaled(true);
         s.setColourLocked(true);
         s.drawTinted(view, Colour(0, 0, 1, 1));
         s.setPosition(15, 15); // then drawn in its own colour again
       },
       [] {
         auto points = square(80, 70, 20, kBlack, kBlack, kBlue, kBlue);
         for (const Expect &e : plain(30, 30, 20))
           points.push_back(e);
         return points;
       }()},
  };
  for (const SpriteCase &c : onBlack)
    run(c);

  // On grey, where a shadow shows.
  const SpriteCase onGrey[] = {
      // The shadow is the frame's centre offset in screen pixels, in black
      // at 0.35 of the alpha, under the picture.
      {"shadow",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setShadow(true, 30, 30);
       },
       {{70, 60, kRed},
        {90, 80, kWhite},
        {120, 110, shadowed},
        {105, 105, shadowed},
        {125, 70, grey},
        {70, 125, grey}}},
      {"shadow_half_alpha",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.setShadow(true, 30, 30);
         s.setColour(1, 1, 1, 0.5f);
       },
       {{120, 110, {105, 105, 105, 255}}}},
      {"additive",
       [](Sprite &s) {
         s.setUnscaled(true);
         s.additive = true;
       },
       square(80, 70, 20, {255, 128, 128, 255}, {128, 255, 128, 255}, {128, 128, 255, 255}, kWhite, grey)},
  };
  for (const SpriteCase &c : onGrey)
    run(c, 128.0f / 255.0f);
}

TEST_F(SpriteDrawing, AnAdditiveDrawLeavesTheMapBlendingNormally) {
  window->setClearColor(0.5f, 0.5f, 0.5f, 1);
  window->setWorldView(0, 0, 0, 1, true);
  Sprite sprite;
  sprite.setImageMap(map.get());
  sprite.setUnscaled(true);
  sprite.setPosition(40, 35);
  sprite.additive = true;
  sprite.draw(view);
  map->setCurrentCell(0);
  map->resetColour();
  map->drawCellCentred(30, 30, 0, 1, 1, false, false);
  expectScreen("sprite_additive_then_plain.png", {{85, 75, kWhite}, {75, 65, {255, 128, 128, 255}}, {25, 25, kRed}});
}

TEST_F(SpriteDrawing, AnimationFramesChangeCellOffsetScaleAndOpacity) {
  AnimationDef &offset = oneFrame(false, 4);
  AnimationDef &scaled = oneFrame(false, 0, 2, 0.5f);
  AnimationDef &flipped = oneFrame(true);
  AnimationDef &twoCells = oneFrame();
  twoCells.addFrame(map.get(), 1, 1, false, false, 0, 0, 0, 1, 1, false, false, false, -1);
  twoCells.normaliseFrameTimes();
  AnimationDef &empty = *defs.emplace_back(std::make_unique<AnimationDef>());

  const SpriteCase cases[] = {
      // An offset of 4 picture pixels at zoom 1 turns with the sprite: at 90
      // degrees it points up the screen.
      {"frame_offset_turned",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.angle = 90;
         s.setAnimation(&offset, 1, nullptr);
       },
       square(80, 66, 20, kGreen, kWhite, kRed, kBlue)},
      // The offset scales with the zoom and mirrors with the sprite.
      {"frame_offset_zoomed_flip_x",
       [&](Sprite &s) {
         s.setScale(1);
         s.setFlip(true, false);
         s.setAnimation(&offset, 1, nullptr);
       },
       {{28, 50, kBlack}, {35, 50, kGreen}, {68, 50, kGreen}, {76, 50, kRed}, {109, 50, kRed}, {116, 50, kBlack}}},
      {"frame_scale_and_opacity",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setAnimation(&scaled, 1, nullptr);
       },
       square(80, 70, 40, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, {128, 128, 128, 255})},
      {"frame_flip",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setAnimation(&flipped, 1, nullptr);
       },
       square(80, 70, 20, kGreen, kRed, kWhite, kBlue)},
      {"frame_flip_and_sprite_flip",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setFlip(true, false);
         s.setAnimation(&flipped, 1, nullptr);
       },
       plain(80, 70, 20)},
      {"second_frame_cell",
       [&](Sprite &s) {
         s.setUnscaled(true);
         s.setAnimation(&twoCells, 1, nullptr);
         s.getAnimation()->setTime(0.75);
       },
       square(80, 70, 20, kYellow, kYellow, kYellow, kYellow)},
      // An animation decides the map: without frames nothing is drawn, even
      // over a sprite with a map of its own.
      {"empty_animation", [&](Sprite &s) { s.setAnimation(&empty, 1, nullptr); },
       square(80, 70, 10, kBlack, kBlack, kBlack, kBlack)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

TEST_F(SpriteDrawing, NothingIsDrawnWithoutAMapOrCell) {
  const SpriteCase cases[] = {
      {"no_map", [](Sprite &s) { s.setImageMap(nullptr); }, square(80, 70, 10, kBlack, kBlack, kBlack, kBlack)},
      {"no_cell", [](Sprite &s) { s.setCell(5); }, square(80, 70, 10, kBlack, kBlack, kBlack, kBlack)},
      {"zero_size", [](Sprite &s) { s.setSize(0); }, square(80, 70, 10, kBlack, kBlack, kBlack, kBlack)},
  };
  for (const SpriteCase &c : cases)
    run(c);
}

} // namespace
