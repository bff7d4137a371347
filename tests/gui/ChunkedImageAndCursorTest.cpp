/*
 * Draws pictures assembled from chunks, and the mouse pointers, and checks chosen pixels of the
 * result. A test first writes its PNG files and XML descriptions to the test folder, because
 * loading reads them from there, then loads, draws and hands expectScreen a list of points with
 * the colours they must have. Drawing adds to what is already on the screen, so clear() comes
 * between two pictures that are judged separately. The pointer tests also need the picture
 * registry, built from such files, before the pointers are made.
 */
#include "gui/image/ChunkedImage.h"
#include "gui/image/MouseCursors.h"
#include "tests/gui/PictureTestSupport.h"
#include "engine/sdl/KPicturePrefetch.h"

using namespace picturetest;

namespace {

class ChunkedImageTest : public PictureTest {
protected:
  // Two 32 x 48 pictures: "left" red over blue, "right" green over white.
  void writePieces() {
    // Four halves in four colours, so a piece taken from the wrong place or put in the wrong one
    // shows in a single pixel.
    Picture left(32, 48, 4), right(32, 48, 4);
    left.fill(0, 0, 32, 24, {255, 0, 0, 255});
    left.fill(0, 24, 32, 48, {0, 0, 255, 255});
    right.fill(0, 0, 32, 48, {0, 255, 0, 255});
    right.fill(0, 24, 32, 48, {255, 255, 255, 255});
    writePng("left.png", left);
    writePng("right.png", right);
  }
};

TEST_F(ChunkedImageTest, AssembledFromPiecesOfSeveralPictures) {
  writePieces();
  // The pieces swap places, and "left" gives its halves as two chunks with
  // a broken chunk between them, so the next one takes its cell index.
  writeXml("page.xml", R"(<chunkedimage width="64" height="48">
    <file name="right"><chunk srcX1="0" srcY1="0" srcX2="32" srcY2="48" dstX="0" dstY="0"/></file>
    <file><chunk srcX1="0" srcY1="0" srcX2="8" srcY2="8" dstX="0" dstY="0"/></file>
    <file name="left">
      <chunk srcX1="0" srcY1="0" srcX2="32" srcY2="24" dstX="32" dstY="0"/>
      <chunk srcX1="0" srcY1="0" srcX2="32" srcY2="24" dstX="0"/>
      <chunk srcX1="0" srcY1="24" srcX2="32" srcY2="48" dstX="32" dstY="24"/>
    </file>
  </chunkedimage>)");
  ChunkedImage page;
  page.load(folder(), "page");
  ASSERT_TRUE(page.isLoaded());
  EXPECT_EQ(page.getWidth(), 64);
  EXPECT_EQ(page.getHeight(), 48);
  // The file element without a name is dropped and takes no index, so image 1 is "left".
  ASSERT_EQ(page.getImageCount(), 2u);
  // The middle chunk has no dstY and is dropped from the cells and the positions alike. Both lists
  // stay in step: index 1 is the lower half in each, cut from y 24 and placed at y 24.
  ASSERT_EQ(page.getImage(1)->getCellCount(), 2);
  EXPECT_EQ(page.getImage(1)->getCell(1)->y1, 24);
  EXPECT_EQ(page.getPositions(1)[1].y, 24);

  // The page covers (20, 30) to (84, 78). The point (56, 74) is (36, 44) within the page, in the
  // lower half of "left", so blue. The black points lie three pixels outside the left, right and
  // bottom edges.
  page.draw(20, 30, 1);
  expectScreen("chunked_assembled.png", {{24, 34, kGreen},
                                         {24, 74, kWhite},
                                         {56, 34, kRed},
                                         {56, 74, kBlue},
                                         {17, 50, kBlack},
                                         {87, 50, kBlack},
                                         {50, 81, kBlack}});

  // Stretched to half size, every chunk moves and shrinks by half.
  clear();
  page.setColour(1, 1, 1, 1);
  // 32 / 64 and 24 / 48 both give 0.5, so the lower chunk of "left" moves from (32, 24) to (16,
  // 12) and becomes 16 x 12; (24, 18) falls inside it.
  page.drawScaled(0, 0, 32, 24, 1);
  expectScreen("chunked_scaled_half.png", {{8, 6, kGreen},
                                           {8, 18, kWhite},
                                           {24, 6, kRed},
                                           {24, 18, kBlue},
                                           {36, 6, kBlack},
                                           {8, 27, kBlack}});

  // The colour tints every piece.
  clear();
  page.setColour(1, 0, 0, 1);
  // The tint multiplies each channel: white and red come out red, green and blue come out black.
  page.draw(0, 0, 1);
  expectScreen("chunked_tinted.png", {{8, 40, kRed}, {40, 8, kRed}, {8, 8, kBlack}, {40, 40, kBlack}});

  // Clearing deletes the pieces, as the log shows, and leaves the object fit to load again.
  page.clear();
  EXPECT_FALSE(page.isLoaded());
  EXPECT_NE(debugLog().find("Delete ImageMap: left"), std::string::npos);
  page.load(folder(), "page");
  EXPECT_TRUE(page.isLoaded());
}

// The static prefetch reads the description for the files alone; the load
// then takes each of them. A description it cannot read starts nothing
// and logs nothing.
TEST_F(ChunkedImageTest, PrefetchedPiecesAreWhatTheLoadTakes) {
  writePieces();
  writeXml("page.xml", R"(<chunkedimage width="64" height="48">
    <file name="left"><chunk srcX1="0" srcY1="0" srcX2="32" srcY2="48" dstX="0" dstY="0"/></file>
    <file name="gone"><chunk srcX1="0" srcY1="0" srcX2="8" srcY2="8" dstX="0" dstY="0"/></file>
    <file name="right"><chunk srcX1="0" srcY1="0" srcX2="32" srcY2="48" dstX="32" dstY="0"/></file>
  </chunkedimage>)");
  // The count is a running total, so only its growth during this test is compared.
  const size_t before = KPicturePrefetch::handedOverCount();
  ChunkedImage::prefetch(folder(), "page");
  // Three files are listed, but "gone" does not exist, so two pictures are on their way.
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 2u);
  ChunkedImage page;
  page.load(folder(), "page");
  // Nothing may stay behind: the load has taken both prefetched pictures, and the pixels below
  // show that each one landed in its own place.
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  EXPECT_EQ(KPicturePrefetch::handedOverCount() - before, 2u);
  page.draw(0, 0, 1);
  expectScreen("chunked_prefetched.png", {{8, 8, kRed}, {40, 8, kGreen}, {40, 40, kWhite}});

  // The XML ends before its tags are closed; "missing" has no description file at all.
  writeXml("broken.xml", "<chunkedimage><file name=\"left\">");
  const std::string logBefore = debugLog();
  for (const char *name : {"broken", "missing"})
    ChunkedImage::prefetch(folder(), name);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  EXPECT_EQ(debugLog(), logBefore);
}

TEST_F(ChunkedImageTest, ScaledLikeAFullScreenPicture) {
  // A 1024 x 768 page in two chunks drawn at 512 x 384: the second chunk
  // lands at (256, 0) and is halved.
  Picture big(1024, 768, 3);
  big.fill(0, 0, 512, 768, {255, 0, 0});
  big.fill(512, 0, 1024, 768, {0, 255, 0});
  ASSERT_TRUE(big.writePng(dir.file("big.png")));
  writeXml("big.xml", R"(<page width="1024" height="768"><file name="big">
    <chunk srcX1="0" srcY1="0" srcX2="512" srcY2="768" dstX="0" dstY="0"/>
    <chunk srcX1="512" srcY1="0" srcX2="1024" srcY2="768" dstX="512" dstY="0"/>
  </file></page>)");
  ChunkedImage page;
  page.load(folder(), "big");
  // The factor is 512 / 1024 = 0.5, which makes the first chunk 256 x 384, larger than the window
  // both ways.
  page.drawScaled(0, 0, 512, 384, 1);
  // The window is 160 x 140: the first chunk fills it.
  expectScreen("chunked_full_screen_first_chunk.png", {{150, 130, kRed}});
  clear();
  // The seam between the chunks lies beyond the right edge of the window, so the page is shifted
  // left to bring it into view.
  page.drawScaled(-200, 0, 512, 384, 1);
  // The second chunk now starts at 56.
  expectScreen("chunked_full_screen_second_chunk.png", {{52, 50, kRed}, {60, 50, kGreen}, {150, 130, kGreen}});
}

TEST_F(ChunkedImageTest, SingleImageAndBrokenDescriptions) {
  Picture p(300, 200, 4);
  p.fill(0, 0, 300, 200, {0, 0, 255, 255});
  writePng("single.png", p);
  ChunkedImage single;
  // No XML is involved: the page takes its size from the picture itself and holds it as one cell
  // at (0, 0).
  single.loadSingleImage(folder(), "single");
  EXPECT_EQ(single.getWidth(), 300);
  EXPECT_EQ(single.getHeight(), 200);
  ASSERT_EQ(single.getImageCount(), 1u);
  EXPECT_EQ(single.getImage(0)->getCellCount(), 1);
  EXPECT_EQ(single.getPositions(0)[0].x, 0);
  EXPECT_EQ(single.getPositions(0)[0].y, 0);
  EXPECT_FALSE(single.getImage(0)->getMipmaps());
  // The picture is larger than the window and is cut off at its edges, so (155, 135) near the far
  // corner is still blue.
  single.draw(10, 10, 1);
  expectScreen("chunked_single.png", {{12, 12, kBlue}, {155, 135, kBlue}, {7, 12, kBlack}});

  ChunkedImage missing;
  missing.load(folder(), "nothing");
  EXPECT_FALSE(missing.isLoaded());

  writeXml("broken.xml", "<page width='64' height='48'><file name='x'>");
  ChunkedImage broken;
  broken.load(folder(), "broken");
  EXPECT_FALSE(broken.isLoaded());

  // A listed picture that does not exist draws nothing; a description
  // without a size cannot be scaled.
  writeXml("absent.xml", R"(<page><file name="absent">
    <chunk srcX1="0" srcY1="0" srcX2="8" srcY2="8" dstX="0" dstY="0"/></file></page>)");
  ChunkedImage absent;
  absent.load(folder(), "absent");
  // Loaded refers to the description: the page counts as loaded although its only picture is not.
  ASSERT_TRUE(absent.isLoaded());
  EXPECT_FALSE(absent.getImage(0)->isLoaded());
  clear();
  absent.draw(0, 0, 1);
  // The description gives no width or height, so there is no factor to scale by and nothing
  // appears.
  absent.drawScaled(0, 0, 100, 100, 1);
  ChunkedImage sizeless;
  // The destination holds the largest and the smallest 32-bit int. The picture "single" does
  // exist, so in the plain draw only this far-off position keeps the chunk out of the window.
  writeXml("sizeless.xml", R"(<page><file name="single">
    <chunk srcX1="0" srcY1="0" srcX2="8" srcY2="8" dstX="2147483647" dstY="-2147483648"/></file></page>)");
  sizeless.load(folder(), "sizeless");
  sizeless.drawScaled(0, 0, 100, 100, 1);
  sizeless.draw(0, 0, 1);
  // One check covers the draws of both pages, as the screen was not cleared between them.
  expectScreen("chunked_nothing.png", {{4, 4, kBlack}, {50, 50, kBlack}});
}

class CursorTest : public PictureTest {
protected:
  // Each pointer picture is a 20 x 20 frame of its own colour.
  void makeCursors(bool withCaret) {
    Picture sheet(60, 20, 4);
    sheet.fill(0, 0, 20, 20, {255, 0, 0, 255});
    sheet.fill(20, 0, 40, 20, {0, 255, 0, 255});
    sheet.fill(40, 0, 60, 20, {0, 0, 255, 255});
    writePng("gui.png", sheet);
    // Without this cell the registry knows no caret, which gives the tests a pointer with no
    // picture.
    std::string caret = withCaret ? R"(<cell name="gui_carret_cursor" x1="40" y1="0" x2="60" y2="20"/>)" : "";
    writeXml("imagemaps.xml", R"(<imagemaps><imagemap name="gui" alwaysneeded="true">
      <cell name="gui_arrow_cursor" x1="0" y1="0" x2="20" y2="20"/>
      <cell name="gui_hand_cursor" x1="20" y1="0" x2="40" y2="20"/>)" +
                                  caret + "</imagemap></imagemaps>");
    // The order matters: the registry is built from the files just written, and the pointers take
    // their cells from the registry.
    ImageMaps::createInstance(folder());
    cursors = std::make_unique<MouseCursors>();
  }
  void TearDown() override {
    // As a member the object would otherwise live on past the base fixture's TearDown.
    cursors.reset();
    PictureTest::TearDown();
  }
  std::unique_ptr<MouseCursors> cursors;
};

TEST_F(CursorTest, ThreePointersWithTheirHotspots) {
  makeCursors(true);
  EXPECT_EQ(cursors->getCursor(), MouseCursors::kArrow);
  EXPECT_TRUE(cursors->isVisible());
  // The corner is the mouse position less the pointer's hotspot: for the hand (100 - 15, 50 - 3) =
  // (85, 47).
  struct Case {
    int index;
    int left, top; // where the frame's corner lands for the mouse at (100, 50)
    Rgba colour;
  } cases[] = {{0, 99, 49, kRed}, {1, 85, 47, kGreen}, {2, 93, 44, kBlue}};
  for (const Case &c : cases) {
    // The pointer of the case before would still be on the screen and could cover points that must
    // be black.
    clear();
    // Another caller's colour on the map must not tint the pointer.
    ImageMaps::getInstance()->getImageMap("gui")->setColour(0, 0, 0, 1);
    cursors->setCursor(c.index);
    cursors->setPosition(100, 50);
    cursors->draw();
    // Two points just inside opposite corners and three just outside the left, top and right edges
    // pin the frame down. For the hand these are (87, 49) and (102, 64) in green, and (83, 57),
    // (95, 45) and (107, 57) in black.
    expectScreen("cursor_" + std::to_string(c.index) + ".png", {{c.left + 2, c.top + 2, c.colour},
                                                               {c.left + 17, c.top + 17, c.colour},
                                                               {c.left - 2, c.top + 10, kBlack},
                                                               {c.left + 10, c.top - 2, kBlack},
                                                               {c.left + 22, c.top + 10, kBlack}});
  }
  // The hand's frame corner sits at (85, 47).
  EXPECT_EQ(cursors->getCursorAt(MouseCursors::kHand).getHotspotX(), 15);
  EXPECT_EQ(cursors->getCursorAt(MouseCursors::kHand).getHotspotY(), 3);

  clear();
  cursors->setCursor(1);
  // The position is still (100, 50) from the loop, so (90, 55) lies within the hand. Half of 255
  // over black rounds to 128.
  cursors->setAlpha(0.5f);
  cursors->draw();
  expectScreen("cursor_half_alpha.png", {{90, 55, {0, 128, 0, 255}}});

  // Out-of-range indexes are ignored.
  cursors->setCursor(3);
  cursors->setCursor(-1);
  EXPECT_EQ(cursors->getCursor(), 1);
}

TEST_F(CursorTest, NothingDrawnWhenHiddenSwitchedOffOrMissing) {
  makeCursors(false);
  EXPECT_EQ(cursors->getCursorAt(MouseCursors::kCaret).getCell(), nullptr);
  cursors->setPosition(100, 50);
  // One list serves all three pointers, since each frame would cover at least two of these points:
  // the hand spans x 85 to 105, the caret 93 to 113 and the arrow 99 to 119.
  std::vector<Expect> nothing = {{90, 55, kBlack}, {100, 55, kBlack}, {105, 55, kBlack}};

  cursors->setCursor(MouseCursors::kCaret); // not registered
  cursors->draw();
  expectScreen("cursor_missing.png", nothing);

  cursors->setCursor(MouseCursors::kHand);
  cursors->hide();
  cursors->draw();
  expectScreen("cursor_hidden.png", nothing);

  // Shown again first, so that the setting alone keeps the pointers off the screen in the loop.
  cursors->show();
  fakehost::settings().customCursor = false;
  for (int i = 0; i < 3; ++i) {
    cursors->setCursor(i);
    cursors->draw();
  }
  expectScreen("cursor_setting_off.png", nothing);

  // The same object draws again once the setting is back on, so the setting is not fixed when the
  // pointers are made. The green pixel also shows that the black ones above were not due to a
  // wrong position.
  fakehost::settings().customCursor = true;
  // The loop left the caret selected, which has no picture here.
  cursors->setCursor(MouseCursors::kHand);
  cursors->draw();
  expectScreen("cursor_setting_on.png", {{90, 55, kGreen}});
}

} // namespace
