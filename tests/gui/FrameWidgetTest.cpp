// Frames and pictures drawn and read back: the dialog frame in both styles
// (corners mirrored into place, bands, the spanning rule, the title), the
// picture group box, the plain group box's content window, and the Graphic
// switching, stretching, tinting and clearing its cell.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/GroupBox.h"
#include "gui/image/ImageMaps.h"
#include "tests/gui/WidgetTestSupport.h"

using namespace widgettest;

namespace {

// kBackdrop is what the screen is cleared to in most frame tests, so a pixel that still has this
// colour was not drawn on.
const Rgba kBlackPx{0, 0, 0, 255}, kBandPx{0xca, 0x60, 0x03, 255}, kFillPx{0xe3, 0xe5, 0xef, 255},
    kBackdrop{0, 0, 120, 255};

class FancyWindowFrameTest : public WidgetTest {
protected:
  // On the root window, placed by the next tick.
  void placed(HGUI::FancyWindow *w, int x, int y, int width, int height) {
    w->setMargins(x, y);
    w->setSize(width, height);
    root->addChild(w);
  }
};

TEST_F(FancyWindowFrameTest, LargeFrameCornersBandsFillAndTitle) {
  clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  HGUI::FancyWindow dialog(1, false, "");
  placed(&dialog, 20, 20, 160, 100);
  // setTitle() turns the text into capitals, while the constructor keeps the case it is given.
  // Setting a text also leaves the title shown, although this window was built with an empty one.
  dialog.setTitle("Options");
  EXPECT_EQ("OPTIONS", dialog.getTitle());
  EXPECT_TRUE(dialog.isTitleShown());
  tick();
  dialog.draw();
  Screen s(window->getRenderer(), W, H, "fancywindow_large.png");
  // R and B lie one past the window: 20 + 160 = 180 and 20 + 100 = 120, so the last column is R -
  // 1 = 179 and the last row B - 1 = 119.
  const int L = 20, T = 20, R = 180, B = 120;
  // The corner's mark shows where each mirrored copy went.
  EXPECT_PRED2(near, s.at(L, T), kMarker);
  EXPECT_PRED2(near, s.at(L + 5, T + 5), kCorner);
  // The mark sits in the outermost pixel of the corner picture. A copy that was not mirrored would
  // carry it at the inner end, so finding it in the last column proves the flip.
  EXPECT_PRED2(near, s.at(R - 1, T), kMarker);
  EXPECT_PRED2(near, s.at(R - 10, T), kCorner);
  EXPECT_PRED2(near, s.at(R - 1, B - 1), kMarker);
  EXPECT_PRED2(near, s.at(L, B - 1), kMarker);
  EXPECT_PRED2(near, s.at(L, B - 10), kCorner);
  // Bands between the corners: 2 px outline outside, 5 px band inside.
  for (int y : {T, T + 1, B - 1, B - 2})
    EXPECT_PRED2(near, s.at(L + 40, y), kBlackPx) << y;
  // First and last row of each band. At the top the outline takes rows 20 and 21 and the band 22
  // to 26; at the bottom the band takes 113 to 117 and the outline 118 and 119.
  for (int y : {T + 2, T + 6, B - 3, B - 7})
    EXPECT_PRED2(near, s.at(L + 40, y), kBandPx) << y;
  for (int x : {L, L + 1, R - 1, R - 2})
    EXPECT_PRED2(near, s.at(x, T + 50), kBlackPx) << x;
  for (int x : {L + 2, L + 6, R - 3, R - 7})
    EXPECT_PRED2(near, s.at(x, T + 50), kBandPx) << x;
  // Row 112 lies directly above the bottom band, so the fill has to reach the band without a gap.
  EXPECT_PRED2(near, s.at(L + 10, B - 8), kFillPx);
  EXPECT_PRED2(near, s.at(L + 80, B - 20), kFillPx);
  EXPECT_PRED2(near, s.at(L - 1, T + 50), kBackdrop);
  // The embossed title, centred over the window below its top edge.
  Ink title = ink(s, L + 10, T + 7, R - 10, T + 50, kFillPx);
  // The search begins at T + 7, the first row below the band, so that the frame is not mistaken
  // for title ink. The middle of the ink has to lie within 3 px of column (20 + 180) / 2 = 100.
  ASSERT_TRUE(title.any());
  EXPECT_NEAR((title.x1 + title.x2) / 2.0, (L + R) / 2.0, 3.0);
  EXPECT_GE(title.y1, T + 12);
}

TEST_F(FancyWindowFrameTest, TitleKeepsConstructorCaseAndEmptyTitleHides) {
  HGUI::FancyWindow given(1, true, "Paused");
  EXPECT_EQ("Paused", given.getTitle());
  EXPECT_TRUE(given.isTitleShown());
  given.setTitle("");
  EXPECT_FALSE(given.isTitleShown());

  clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  placed(&given, 20, 20, 160, 100);
  tick();
  given.draw();
  Screen s(window->getRenderer(), W, H, "fancywindow_no_title.png");
  // The searched area is the inside of the frame from just under its band, where a title would
  // stand; it must hold nothing but fill.
  EXPECT_FALSE(ink(s, 30, 27, 170, 70, kFillPx).any());
}

// Which parts of the large frame show for sizes around the configured
// screen's (100 x 80 here; the engine window is larger so every frame stays
// readable).
TEST_F(FancyWindowFrameTest, LargeFrameSpanningTheScreen) {
  struct Case {
    const char *name;
    int w, h;
    bool inset, ignore;
    bool top, side, corner;
  };
  // A frame as wide as the screen loses its sides and corners and keeps top and bottom; one as
  // high loses top, bottom and corners and keeps the sides. When both match, the height decides.
  // With the inset set, the height is compared with the screen's plus 14, so 94 matches 80 + 14
  // and 93 does not.
  const Case cases[] = {
      {"normal", 90, 70, false, false, true, true, true},
      {"as wide", 100, 60, false, false, true, false, false},
      {"as high", 80, 80, false, false, false, true, false},
      {"both: height wins", 100, 80, false, false, false, true, false},
      {"inset 14 higher", 80, 94, true, false, false, true, false},
      {"inset 13 higher", 80, 93, true, false, true, true, true},
      {"ignoring the screen", 100, 80, false, true, true, true, true},
  };
  fakehost::settings().setDisplay(100, 80, -1, true, true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
    // A new window for each row, so that the inset and ignore flags of one case cannot reach the
    // next.
    HGUI::FancyWindow dialog(1, false, "");
    placed(&dialog, 20, 20, c.w, c.h);
    dialog.setScreenSizeInset(c.inset);
    dialog.setIgnoreScreenSize(c.ignore);
    tick();
    dialog.draw();
    Screen s(window->getRenderer(), W, H, std::string("fancywindow_span_") + c.name + ".png");
    // The edges are read at their middles, away from the corners. Comparing with a bool also
    // checks absence: where a part is left out, the pixel must not be black.
    EXPECT_EQ(c.top, near(s.at(20 + c.w / 2, 20), kBlackPx));
    EXPECT_EQ(c.top, near(s.at(20 + c.w / 2, 20 + c.h - 1), kBlackPx));
    EXPECT_EQ(c.side, near(s.at(20, 20 + c.h / 2), kBlackPx));
    EXPECT_EQ(c.side, near(s.at(20 + c.w - 1, 20 + c.h / 2), kBlackPx));
    EXPECT_EQ(c.corner, near(s.at(20, 20), kMarker));
    // The fill is expected in every case, whichever parts of the frame are left out.
    EXPECT_PRED2(near, s.at(20 + c.w / 2, 20 + c.h / 2), kFillPx);
  }
  fakehost::reset();
}

TEST_F(FancyWindowFrameTest, HalfAlphaAndNoFill) {
  // On black, half alpha simply halves a colour: the band's 202, 96, 3 becomes 101, 48, 1. Row 24
  // is in the middle of the top band, which covers rows 22 to 26.
  clear(0, 0, 0);
  HGUI::FancyWindow dialog(1, false, "");
  placed(&dialog, 20, 20, 160, 100);
  dialog.setFilled(false);
  dialog.setAlpha(0.5);
  tick();
  dialog.draw();
  Screen s(window->getRenderer(), W, H, "fancywindow_half.png");
  EXPECT_PRED3(nearBy, s.at(60, 24), (Rgba{101, 48, 1, 255}), 3); // band at half alpha
  EXPECT_PRED3(nearBy, s.at(20, 20), (Rgba{0, 0, 127, 255}), 3);  // the mark too
  EXPECT_PRED2(near, s.at(100, 70), kBlackPx);                  // nothing inside
}

// Style 0 puts its frame around the window and not inside it: the window covers columns 40 to 139,
// and the corner marks are found at columns 34 and 145.
TEST_F(FancyWindowFrameTest, SmallFrameTilesAroundTheWindow) {
  clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  HGUI::FancyWindow dialog(0, false, "");
  placed(&dialog, 40, 40, 100, 60);
  tick();
  dialog.draw();
  Screen s(window->getRenderer(), W, H, "fancywindow_small.png");
  const int L = 40, T = 40, R = 140, B = 100;
  // Corners 6 px outside, mirrored (the mark sits in the outer corner).
  EXPECT_PRED2(near, s.at(L - 6, T - 6), kMarker);
  EXPECT_PRED2(near, s.at(R + 5, T - 6), kMarker);
  EXPECT_PRED2(near, s.at(R + 5, B + 5), kMarker);
  EXPECT_PRED2(near, s.at(L - 6, B + 5), kMarker);
  EXPECT_PRED2(near, s.at(L - 7, T - 6), kBackdrop);
  // Top edge 4 px out, dark rows outside; the bottom one mirrored.
  EXPECT_PRED2(near, s.at(L + 6, T - 4), kEdgeDark);
  // R - 7 is the mirror image of L + 6, since the last column is R - 1. Reading near both ends
  // shows that the edge runs the whole way between the corners.
  EXPECT_PRED2(near, s.at(R - 7, T - 3), kEdgeDark);
  EXPECT_PRED2(near, s.at(L + 50, T - 1), kEdge);
  // Mirrored, the dark outer row T - 4 becomes B + 3 and the inner row T - 1 becomes B. Row B + 4
  // must therefore be untouched.
  EXPECT_PRED2(near, s.at(L + 50, B + 3), kEdgeDark);
  EXPECT_PRED2(near, s.at(L + 50, B), kEdge);
  EXPECT_PRED2(near, s.at(L + 50, B + 4), kBackdrop);
  // Side edges likewise, the right one mirrored.
  EXPECT_PRED2(near, s.at(L - 4, T + 30), kSideDark);
  // The side picture also covers the window's own first column, so this pixel shows the side and
  // not the fill.
  EXPECT_PRED2(near, s.at(L, T + 30), kSide);
  EXPECT_PRED2(near, s.at(R + 3, T + 30), kSideDark);
  EXPECT_PRED2(near, s.at(R - 1, T + 30), kSide);
  EXPECT_PRED2(near, s.at(R + 4, T + 30), kBackdrop);
  // The fill, tiled and cut at the window's edge.
  EXPECT_PRED2(near, s.at(L + 50, T + 30), kTile);
  EXPECT_PRED2(near, s.at(R - 8, B - 8), kTile);
}

TEST_F(FancyWindowFrameTest, UnknownStyleDrawsOnlyChildren) {
  clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  HGUI::FancyWindow dialog(5, true, "Title");
  placed(&dialog, 20, 20, 160, 100);
  HGUI::Graphic picture;
  picture.setImage("cell_a");
  picture.setMargins(10, 10);
  dialog.addChild(&picture);
  tick();
  dialog.draw();
  Screen s(window->getRenderer(), W, H, "fancywindow_style5.png");
  // The area stops at row 30, where the picture begins: dialog at 20 plus margin 10. A frame or
  // the title given above would leave ink in the rows before it.
  EXPECT_FALSE(ink(s, 0, 0, W, 30, kBackdrop).any());
  EXPECT_PRED2(near, s.at(35, 35), kCellA);
}

class GroupBoxDrawTest : public WidgetTest {};

TEST_F(GroupBoxDrawTest, PictureFrameOverFlatFill) {
  clear(kBackdrop.r, kBackdrop.g, kBackdrop.b);
  HGUI::GraphicGroupBox box(0);
  box.setMargins(20, 30);
  box.setSize(200, 100);
  root->addChild(&box);
  tick();
  box.draw();
  Screen s(window->getRenderer(), W, H, "graphicgroupbox.png");
  const int L = 20, T = 30, R = 220, B = 130;
  const Rgba flat{140, 143, 186, 255};
  // The flat fill is set in by 14 px on all sides, so its far corner is R - 1 - 14 = R - 15. One
  // row further down, at B - 14, the backdrop shows through between fill and frame.
  EXPECT_PRED2(near, s.at(L + 14, T + 14), flat);
  EXPECT_PRED2(near, s.at(R - 15, B - 15), flat);
  EXPECT_PRED2(near, s.at(L + 100, B - 14), kBackdrop);
  for (auto [x, y] : {std::pair{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}})
    EXPECT_PRED2(near, s.at(x, y), kGroupCorner) << x << "," << y;
  for (auto [x, y] : {std::pair{L + 6, T}, {R - 7, T + 5}, {R - 1, T + 50}, {L + 100, B - 1}, {L, T + 50}})
    EXPECT_PRED2(near, s.at(x, y), kGroupEdge) << x << "," << y;
  EXPECT_PRED2(near, s.at(L - 1, T + 50), kBackdrop);
}

TEST_F(GroupBoxDrawTest, ChildrenLiveInTheContentWindow) {
  clear(255, 255, 255);
  HGUI::GroupBox box;
  box.setMargins(10, 10);
  box.setSize(100, 50);
  HGUI::Graphic child;
  child.setImage("cell_a");
  box.addChild(&child);
  // The box's one direct child is its content window. addChild() hands the picture on to that
  // window, which becomes its parent.
  ASSERT_EQ(1u, box.getChildren().size());
  EXPECT_EQ(box.getContentWindow(), child.getParent());
  root->addChild(&box);
  tick();
  tick(); // the content window is sized after the box's own update
  // The content window leaves 1 px for the outline on each side: 100 - 2 = 98 and 50 - 2 = 48. The
  // child therefore starts at 10 + 1 = 11.
  EXPECT_EQ(98, box.getContentWindow()->getWidth());
  EXPECT_EQ(48, box.getContentWindow()->getHeight());
  EXPECT_EQ(11, child.getScreenLeft());
  EXPECT_EQ(11, child.getScreenTop());
  box.draw();
  Screen s(window->getRenderer(), W, H, "groupbox.png");
  const Rgba outline{77, 102, 128, 255};
  EXPECT_PRED3(nearBy, s.at(50, 10), outline, 2);
  EXPECT_PRED3(nearBy, s.at(10, 40), outline, 2);
  EXPECT_PRED2(near, s.at(60, 40), (Rgba{255, 255, 255, 255})); // no fill by default
  EXPECT_PRED2(near, s.at(12, 12), kCellA);
}

class GraphicCellTest : public WidgetTest {
protected:
  // Clears to black before drawing, so nothing from an earlier call remains. It does not tick, so
  // a caller whose change takes effect in an update has to tick first.
  Rgba drawn(HGUI::Window &w, int x, int y, const std::string &png) {
    clear(0, 0, 0);
    w.draw();
    Screen s(window->getRenderer(), W, H, png);
    return s.at(x, y);
  }
};

TEST_F(GraphicCellTest, SwitchesCellsAndFollowsTheirSize) {
  HGUI::Graphic g;
  g.setMargins(30, 30);
  root->addChild(&g);
  EXPECT_TRUE(g.setImage("cell_a"));
  // Without an explicit size the picture takes that of its cell at once, before a tick. Placed at
  // 30, 30 and 16 x 8 in size, its last pixel is 45, 37, which is the one read below.
  EXPECT_EQ(16, g.getWidth());
  EXPECT_EQ(8, g.getHeight());
  tick();
  EXPECT_PRED2(near, drawn(g, 45, 37, "graphic_a.png"), kCellA);

  EXPECT_TRUE(g.setImage("cell_b"));
  EXPECT_EQ(8, g.getWidth());
  EXPECT_EQ(12, g.getHeight());
  // Row 41 is the last of the new cell, 30 + 12 - 1, and lies below the old one. Column 40 in the
  // next check lies inside the old width of 16 but outside the new 8, so it must be black.
  EXPECT_PRED2(near, drawn(g, 31, 41, "graphic_b.png"), kCellB);
  EXPECT_PRED2(near, drawn(g, 40, 31, "graphic_b2.png"), kBlackPx);

  // By reference, by map and index, and cleared.
  CellRef *a = ImageMaps::getInstance()->getCell("cell_a");
  g.setCell(a);
  EXPECT_EQ(a->getMap(), g.getImageMap());
  EXPECT_EQ(a->getIndex(), g.getCellIndex());
  EXPECT_EQ(16, g.getWidth());
  g.setCell(nullptr);
  EXPECT_EQ(nullptr, g.getImageMap());
  EXPECT_EQ(-1, g.getCellIndex());
  EXPECT_PRED2(near, drawn(g, 31, 31, "graphic_none.png"), kBlackPx);

  EXPECT_FALSE(g.setImage("no_such_cell"));
  EXPECT_EQ(nullptr, g.getImageMap());
}

TEST_F(GraphicCellTest, ExplicitSizeStretchesAndTintMultiplies) {
  HGUI::Graphic g;
  g.setMargins(10, 10);
  // A size set by hand takes precedence over the cell's: setImage() below leaves it at 100 x 60
  // and the cell is stretched to fill it.
  g.setSize(100, 60);
  root->addChild(&g);
  g.setImage("cell_b");
  tick();
  EXPECT_EQ(100, g.getWidth());
  EXPECT_EQ(60, g.getHeight());
  EXPECT_PRED2(near, drawn(g, 105, 65, "graphic_stretched.png"), kCellB);
  g.setColour(0.5f, 1.0f, 1.0f, 1.0f);
  EXPECT_PRED3(nearBy, drawn(g, 60, 40, "graphic_tinted.png"), (Rgba{128, 0, 255, 255}), 3);
  // Back to white, so that the last check sees the alpha alone. Over black it halves red and blue
  // alike, while the tint before it halved red only.
  g.setColour(1.0f, 1.0f, 1.0f, 1.0f);
  g.setAlpha(0.5);
  tick();
  EXPECT_PRED3(nearBy, drawn(g, 60, 40, "graphic_half.png"), (Rgba{128, 0, 128, 255}), 3);
}

TEST_F(GraphicCellTest, UnloadedPictureStillDrawsChildrenButNoMapDrawsNothing) {
  HGUI::Graphic g, child;
  g.setMargins(10, 10);
  root->addChild(&g);
  g.setImage("far_cell");
  ASSERT_NE(nullptr, g.getImageMap());
  // The case needs a picture whose map is known but not loaded, which differs from having no map
  // at all.
  ASSERT_FALSE(g.getImageMap()->isLoaded());
  child.setImage("cell_b");
  child.setMargins(2, 2);
  g.addChild(&child);
  tick();
  EXPECT_PRED2(near, drawn(g, 13, 13, "graphic_unloaded.png"), kCellB);
  // The child covers columns 12 to 19, so column 22 belongs to the parent alone and stays black
  // while its map is not loaded.
  EXPECT_PRED2(near, drawn(g, 22, 12, "graphic_unloaded2.png"), kBlackPx);
  g.setCell(nullptr);
  // With the map gone the child is no longer drawn either, although it is still attached: this
  // pixel showed it two checks earlier.
  EXPECT_PRED2(near, drawn(g, 13, 13, "graphic_cleared.png"), kBlackPx);
}

} // namespace
