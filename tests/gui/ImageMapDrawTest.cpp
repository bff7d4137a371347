// Where the drawing family puts a trimmed cell, read back from the window.
#include "tests/gui/PictureTestSupport.h"

#include <functional>
#include <limits>
#include <memory>

using namespace picturetest;

namespace {

// The trimmed cell: rectangle (10, 0)-(30, 20) of the sheet, placed at
// (5, 2) in a 40 x 30 frame. Its quadrants are red, green (top) and blue,
// white (bottom); the rest of the sheet is grey, so a wrong source shows.
constexpr int kLeft = 5, kTop = 2;

// Points inside a 20 x 20 rectangle at (left, top) showing the cell with
// the given flips, and points just outside it. The software renderer's
// triangles sample about a texel late, so points keep away from edges.
std::vector<Expect> cellAt(int left, int top, bool flipX = false, bool flipY = false) {
  // Flips are done by reading this table backwards: with flipX the upper points expect green then
  // red, and with flipY they expect blue then white.
  Rgba quadrant[2][2] = {{kRed, kGreen}, {kBlue, kWhite}}; // [row][column]
  std::vector<Expect> out;
  // The offsets are 4 and 15 in both directions. Each quadrant is 10 wide, so 4 lies well inside
  // the first and 15 in the middle of the second, clear of the seam at 10.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col)
      out.push_back({left + 4 + col * 11, top + 4 + row * 11, quadrant[flipY ? 1 - row : row][flipX ? 1 - col : col]});
  for (Expect outside : std::vector<Expect>{{left - 3, top + 10, kBlack},
                                            {left + 23, top + 10, kBlack},
                                            {left + 10, top - 3, kBlack},
                                            {left + 10, top + 23, kBlack}})
    out.push_back(outside);
  return out;
}

// One row of a test's table: what to draw and which pixels must then show. The name is both the
// failure trace and part of the screen picture's file name, so it has to stay distinct across the
// tables.
struct DrawCase {
  const char *name;
  std::function<void(ImageMap &)> draw;
  std::vector<Expect> expect;
};

// Owns one loaded sheet with a single trimmed cell, index 0. All cases of a test draw with this
// same map, so run() has to put its state back before each of them.
class ImageMapDrawing : public PictureTest {
protected:
  void SetUp() override {
    PictureTest::SetUp();
    Picture sheet(64, 32, 4);
    // Grey goes down first and the four 10 x 10 squares are painted over it. The fill arguments
    // are two corners, with the second one exclusive.
    sheet.fill(0, 0, 64, 32, {128, 128, 128, 255});
    sheet.fill(10, 0, 20, 10, {255, 0, 0, 255});
    sheet.fill(20, 0, 30, 10, {0, 255, 0, 255});
    sheet.fill(10, 10, 20, 20, {0, 0, 255, 255});
    sheet.fill(20, 10, 30, 20, {255, 255, 255, 255});
    writePng("sheet.png", sheet);
    map = std::make_unique<ImageMap>(folder(), "sheet");
    map->load();
    ASSERT_TRUE(map->isLoaded());
    // With filtering on, neighbouring colours would mix along the seams and the grey would bleed
    // in at the rim; the tests compare against pure colours.
    map->getTexture()->setTextureFiltering(false);
    map->addCell(10, 0, 30, 20, kLeft, kTop, 40, 30);
  }
  void TearDown() override {
    // The map and its texture go while the base fixture is still up, in the reverse order of
    // SetUp.
    map.reset();
    PictureTest::TearDown();
  }
  void run(const DrawCase &c) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case drew and undoes what it may have left on the map: colour,
    // blending, clip and current cell. A clip left on by one case would otherwise cut the next.
    // The hidden flag is not among these, so a case that sets it must clear it itself.
    clear();
    map->resetColour();
    map->setAlphaBlend();
    map->setClip(false, 0, 0, 0, 0);
    map->setCurrentCell(0);
    c.draw(*map);
    expectScreen(std::string("imagemap_") + c.name + ".png", c.expect);
  }
  std::unique_ptr<ImageMap> map;
};

// A plain draw adds the cell's offset to the given point: 100 + 5 and 100 + 2 give (105, 102).
// Mirroring swaps the empty margins, so the left one becomes 40 - 5 - 20 = 15 and the top one 30 -
// 2 - 20 = 8, which puts the flipped cells at 115 and 108.
TEST_F(ImageMapDrawing, PlacesTrimmedCellsInTheirFrame) {
  // Centred draws first step back half a frame: 80 - 20 + 5 = 65 and 70 - 15 + 2 = 57. With the x
  // scale of 2 the frame starts at 80 - 40 = 40 and its margin doubles to 10, so the cell spans 50
  // to 90. The stretched draw ignores the frame: the bare rectangle fills (10, 10)-(50, 50), 20
  // pixels to a quadrant.
  const DrawCase cases[] = {
      {"cell", [](ImageMap &m) { m.drawCell(100, 100, 0, 1, 1, false, false); }, cellAt(105, 102)},
      // A flip mirrors the rectangle's place within the frame.
      {"cell_flip_x", [](ImageMap &m) { m.drawCell(100, 100, 0, 1, 1, true, false); }, cellAt(115, 102, true)},
      {"cell_flip_y", [](ImageMap &m) { m.drawCell(100, 100, 0, 1, 1, false, true); },
       cellAt(105, 108, false, true)},
      {"plain", [](ImageMap &m) { m.drawCellPlain(10, 10, false, false); }, cellAt(15, 12)},
      {"plain_flip_xy", [](ImageMap &m) { m.drawCellPlain(10, 10, true, true); }, cellAt(25, 18, true, true)},
      {"from_corner", [](ImageMap &m) { m.drawCellFromCorner(10, 60, 0, 1, 1, false, false); }, cellAt(15, 62)},
      {"from_corner_flip_x", [](ImageMap &m) { m.drawCellFromCorner(10, 60, 0, 1, 1, true, false); },
       cellAt(25, 62, true)},
      {"from_corner_flip_y", [](ImageMap &m) { m.drawCellFromCorner(10, 60, 0, 1, 1, false, true); },
       cellAt(15, 68, false, true)},
      // The frame's centre (20, 15) lands on (80, 70).
      {"centred", [](ImageMap &m) { m.drawCellCentred(80, 70, 0, 1, 1, false, false); }, cellAt(65, 57)},
      // Half a turn about the frame's centre looks like both flips.
      {"centred_half_turn", [](ImageMap &m) { m.drawCellCentred(80, 70, 180, 1, 1, false, false); },
       cellAt(75, 63, true, true)},
      // The rectangle's corner is the frame's point (5, 2).
      {"around", [](ImageMap &m) { m.drawCellAround(50, 50, 5, 2, 0, 1, 1, false, false); }, cellAt(50, 50)},
      {"centred_xy",
       [](ImageMap &m) { m.drawCellCentredXY(80, 70, 0, 2, 1, 1, false, false); },
       {{55, 61, kRed}, {85, 61, kGreen}, {55, 74, kBlue}, {85, 74, kWhite}, {47, 67, kBlack}, {93, 67, kBlack}}},
      // A quarter turn about the drawn rectangle's centre (115, 112),
      // counter-clockwise on screen.
      {"cell_quarter_turn",
       [](ImageMap &m) { m.drawCell(100, 100, 90, 1, 1, false, false); },
       {{110, 107, kGreen}, {120, 107, kWhite}, {110, 117, kRed}, {120, 117, kBlue}}},
      {"stretched",
       [](ImageMap &m) { m.drawCellStretched(10, 10, 50, 50, 45, 1, false, false); },
       {{15, 15, kRed}, {45, 15, kGreen}, {15, 45, kBlue}, {45, 45, kWhite}, {53, 30, kBlack}}},
      {"stretched_flip_x",
       [](ImageMap &m) { m.drawCellStretched(10, 10, 50, 50, 0, 1, true, false); },
       {{15, 15, kGreen}, {45, 15, kRed}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(ImageMapDrawing, InsetsCutThePartDrawnAroundAPivot) {
  // The last four arguments are insets in source pixels: left, top, right, bottom. With the pivot
  // at (0, 0) the frame's corner lands on (10, 60), so the whole cell would cover (15, 62)-(35,
  // 82), and a left inset of 10 leaves 25 to 35. Mirrored in x it would cover 25 to 45, and the
  // same inset removes 35 to 45. Left and right insets of 10 together use up the full width of 20,
  // so nothing remains.
  const DrawCase cases[] = {
      // Without its left half the cell keeps its right half in place.
      {"around_clipped",
       [](ImageMap &m) { m.drawCellAroundClipped(10, 60, 0, 0, 0, 1, 1, false, false, 10, 0, 0, 0); },
       {{29, 66, kGreen}, {29, 79, kWhite}, {20, 66, kBlack}, {38, 66, kBlack}}},
      // Mirrored, the source's left half is the right half on screen.
      {"around_clipped_flip_x",
       [](ImageMap &m) { m.drawCellAroundClipped(10, 60, 0, 0, 0, 1, 1, true, false, 10, 0, 0, 0); },
       {{29, 66, kGreen}, {29, 79, kWhite}, {40, 66, kBlack}, {22, 66, kBlack}}},
      {"around_clipped_top_flip_y",
       [](ImageMap &m) { m.drawCellAroundClipped(10, 60, 0, 0, 0, 1, 1, false, true, 0, 10, 0, 0); },
       {{19, 72, kBlue}, {30, 72, kWhite}, {19, 83, kBlack}, {19, 65, kBlack}}},
      {"around_clipped_all", [](ImageMap &m) { m.drawCellAroundClipped(10, 60, 0, 0, 0, 1, 1, false, false, 10, 0, 10, 0); },
       {{25, 70, kBlack}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(ImageMapDrawing, ClipTrimsTheSourceOnTheShownSide) {
  // The clip is given as left, top, right and bottom edges in window coordinates. The unflipped
  // cell covers (105, 102)-(125, 122); flipped in x it starts at 115, flipped in y at 108.
  const DrawCase cases[] = {
      // Source becomes (10, 0)-(15, 20), destination (105, 102)-(110, 122).
      {"clip_right",
       [](ImageMap &m) {
         m.setClip(true, 0, 0, 110, 200);
         m.drawCell(100, 100, 0, 1, 1, false, false);
       },
       {{107, 105, kRed}, {107, 118, kBlue}, {113, 105, kBlack}, {122, 118, kBlack}}},
      {"clip_nothing_left",
       [](ImageMap &m) {
         // The right edge falls exactly on the cell's left edge, which leaves a width of zero.
         m.setClip(true, 0, 0, 105, 200);
         m.drawCell(100, 100, 0, 1, 1, false, false);
       },
       {{107, 105, kBlack}, {104, 105, kBlack}}},
      {"clip_left_and_top",
       [](ImageMap &m) {
         // What remains is (120, 112)-(125, 122), a strip that lies wholly in the white quadrant.
         m.setClip(true, 120, 112, 400, 400);
         m.drawCellPlain(100, 100, false, false);
       },
       {{122, 115, kWhite}, {122, 110, kBlack}, {117, 115, kBlack}}},
      // Mirrored: the destination's left shows the source's right side, so
      // a cut on the right takes the source's left side away.
      {"clip_right_flip_x",
       [](ImageMap &m) {
         // The mirrored cell covers 115 to 135, so 115 to 120 remains, showing the source's right
         // edge: green over white.
         m.setClip(true, 0, 0, 120, 200);
         m.drawCell(100, 100, 0, 1, 1, true, false);
       },
       {{117, 105, kGreen}, {117, 118, kWhite}, {123, 105, kBlack}}},
      {"clip_left_flip_x",
       [](ImageMap &m) {
         m.setClip(true, 130, 0, 400, 400);
         m.drawCell(100, 100, 0, 1, 1, true, false);
       },
       {{132, 105, kRed}, {132, 118, kBlue}, {127, 105, kBlack}}},
      {"clip_bottom_flip_y",
       [](ImageMap &m) {
         // Flipped, the cell covers 108 to 128 and its top rows show the source's bottom, so the
         // four rows left are blue and white.
         m.setClip(true, 0, 0, 200, 112);
         m.drawCellPlain(100, 100, false, true);
       },
       {{107, 110, kBlue}, {122, 110, kWhite}, {107, 115, kBlack}}},
      {"clip_top_flip_y",
       [](ImageMap &m) {
         m.setClip(true, 0, 124, 200, 400);
         m.drawCell(100, 100, 0, 1, 1, false, true);
       },
       {{107, 126, kRed}, {122, 126, kGreen}, {107, 121, kBlack}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(ImageMapDrawing, TintAlphaAndBlending) {
  // Colours multiply: a red tint keeps the red part of white and turns green and blue black. Over
  // the black window half alpha gives 255 / 2, about 128, and half of a half gives 64. A second
  // half-alpha draw blended over 128 gives about 191, while an added one reaches 255.
  const DrawCase cases[] = {
      {"tint_red",
       [](ImageMap &m) {
         m.setColour(1, 0, 0, 1);
         m.drawCell(100, 100, 0, 1, 1, false, false);
       },
       {{109, 106, kRed}, {120, 106, kBlack}, {109, 117, kBlack}, {120, 117, kRed}}},
      {"half_alpha",
       [](ImageMap &m) { m.drawCell(100, 100, 0, 1, 0.5f, false, false); },
       {{120, 117, {128, 128, 128, 255}}, {109, 106, {128, 0, 0, 255}}}},
      {"colour_alpha_times_alpha",
       [](ImageMap &m) {
         m.setColour(1, 1, 1, 0.5f);
         m.drawCell(100, 100, 0, 1, 0.5f, false, false);
       },
       {{120, 117, {64, 64, 64, 255}}}},
      // Added, two halves make a whole; blended they would not.
      {"additive",
       [](ImageMap &m) {
         m.drawCell(100, 100, 0, 1, 0.5f, false, false);
         m.setAdditiveBlend();
         m.drawCell(100, 100, 0, 1, 0.5f, false, false);
       },
       {{120, 117, {255, 255, 255, 255}}, {109, 106, {255, 0, 0, 255}}}},
      {"alpha_blend_again",
       [](ImageMap &m) {
         m.drawCell(100, 100, 0, 1, 0.5f, false, false);
         m.setAdditiveBlend();
         // Must fully undo the additive mode: if it stuck, the second draw would give 255 instead
         // of 191.
         m.setAlphaBlend();
         m.drawCell(100, 100, 0, 1, 0.5f, false, false);
       },
       {{120, 117, {191, 191, 191, 255}}}},
  };
  for (const DrawCase &c : cases)
    run(c);
}

TEST_F(ImageMapDrawing, NothingIsDrawnWithoutACellOrWhenHidden) {
  // Calls each draw method these tests use, so that none can skip the shared checks unnoticed. The
  // insets of 1 would still leave an 18 x 18 part, so a blank result does not come from them.
  auto everyDraw = [](ImageMap &m) {
    m.drawCell(100, 100, 0, 1, 1, false, false);
    m.drawCellPlain(10, 10, false, false);
    m.drawCellCentred(80, 70, 0, 1, 1, false, false);
    m.drawCellCentredXY(80, 70, 0, 1, 1, 1, false, false);
    m.drawCellAround(50, 50, 5, 2, 0, 1, 1, false, false);
    m.drawCellFromCorner(10, 60, 0, 1, 1, false, false);
    m.drawCellAroundClipped(10, 60, 0, 0, 0, 1, 1, false, false, 1, 1, 1, 1);
    m.drawCellStretched(10, 10, 50, 50, 0, 1, false, false);
  };
  // The points where drawCell and drawCellPlain would normally show the cell, now all expected
  // black.
  std::vector<Expect> empty;
  for (const Expect &e : cellAt(105, 102))
    empty.push_back({e.x, e.y, kBlack});
  for (const Expect &e : cellAt(15, 12))
    empty.push_back({e.x, e.y, kBlack});
  const DrawCase cases[] = {
      {"no_current_cell",
       [&](ImageMap &m) {
         // Both sides of the valid range: -1 lies before the list and 1 is just past its only
         // cell, index 0.
         m.setCurrentCell(-1);
         everyDraw(m);
         m.setCurrentCell(1);
         everyDraw(m);
       },
       empty},
      {"hidden",
       [&](ImageMap &m) {
         m.setHidden(true);
         everyDraw(m);
         // run() does not reset this flag, and the cases that follow use the same map.
         m.setHidden(false);
       },
       empty},
      // Far off the 16-bit corners of the engine's integer blits.
      {"far_away",
       [](ImageMap &m) {
         // Cut to 16 bits, 65536 + 100 becomes 100, and the cell would appear at (105, 102), right
         // on the points checked. The last draw uses the ends of the int range, where adding even
         // a frame margin in int arithmetic would overflow.
         m.drawCell(65536 + 100, 100, 0, 1, 1, false, false);
         m.drawCellPlain(100, -65536 + 100, false, false);
         m.drawCell(2147483647, -2147483647 - 1, 0, 1, 1, true, true);
       },
       empty},
      {"nan_insets",
       [](ImageMap &m) {
         // Comparisons with NaN are false, so a plain test for a width of zero or less would let
         // this inset through.
         float nan = std::numeric_limits<float>::quiet_NaN();
         m.drawCellAroundClipped(100, 100, 0, 0, 0, 1, 1, false, false, nan, 0, 0, 0);
       },
       empty},
  };
  for (const DrawCase &c : cases)
    run(c);
}

} // namespace
