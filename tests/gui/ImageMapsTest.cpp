/*
 * Checks the registry of image maps from its XML description down to the loaded textures. The
 * first group builds registries from text in a folder without pictures and inspects cells, names,
 * lookups and needed flags; the second writes small pictures to disk and checks which file is
 * read, what is logged and when pictures are loaded or released. Both lean on the debug log as
 * evidence, so the wording and order of its lines are part of what is tested. Named cells lead
 * back to their map and index, and making one current sets the map's state that later size queries
 * and draws use.
 */
#include "gui/image/GraphicSource.h"
#include "tests/gui/PictureTestSupport.h"
#include "gui/data/XmlDocument.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/src/generic/KWorkerPool.h"
#include "tests/engine/EngineLogCapture.h"

#include <memory>
#include <string>
#include <vector>

using namespace picturetest;

namespace {

// The stored values of a cell in one line: the rectangle in the sheet with exclusive right and
// bottom edges, its place inside the full frame, and the frame's size.
struct CellBox {
  int x1, y1, x2, y2, cropX, cropY, origW, origH;
};

void expectCell(const ImageMap &map, int index, const CellBox &want) {
  const ImageMapCell *c = map.getCell(index);
  // A failed ASSERT leaves only this helper, and the calling test goes on; it mainly keeps the
  // reads below from using a null cell.
  ASSERT_NE(c, nullptr) << "cell " << index;
  // Comparing whole vectors prints all eight values on a mismatch, not just the first that
  // differs.
  EXPECT_EQ((std::vector<int>{c->x1, c->y1, c->x2, c->y2, c->cropOffsetX, c->cropOffsetY, c->origWidth,
                              c->origHeight}),
            (std::vector<int>{want.x1, want.y1, want.x2, want.y2, want.cropX, want.cropY, want.origW, want.origH}))
      << "cell " << index;
}

// The registry of an imagemaps.xml text, in a folder without pictures.
class ImageMapsXml : public ::testing::Test {
protected:
  void SetUp() override { resetPictureServices(); }
  // Wraps the maps in the root element and builds the registry without touching a file. The
  // document dies when this returns, so the registry must hold copies of everything it took from
  // it.
  std::unique_ptr<ImageMaps> parse(const std::string &maps) {
    XmlDocument doc;
    doc.parse("<imagemaps>" + maps + "</imagemaps>");
    return std::make_unique<ImageMaps>(dir.path() + "/", doc);
  }
  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
};

TEST(ImageMapCellTest, DerivedFieldsOfATrimmedCell) {
  // The frame is 41 wide on purpose: the odd width separates the halved integer, 20, from the
  // exact half, 20.5, used for the centre shift.
  ImageMapCell c(10, 0, 30, 20, 5, 2, 41, 30);
  EXPECT_EQ(c.width, 20);
  EXPECT_EQ(c.height, 20);
  EXPECT_DOUBLE_EQ(c.halfWidth, 20); // integer halving
  EXPECT_DOUBLE_EQ(c.halfHeight, 15);
  // The rectangle's corner as seen from the frame's centre: 5 - 20 = -15 across and 2 - 15 = -13
  // down.
  EXPECT_FLOAT_EQ(c.offsetX, -15);
  EXPECT_FLOAT_EQ(c.offsetY, -13);
  // From the rectangle's centre (15, 12 in the frame) to the frame's centre.
  EXPECT_FLOAT_EQ(c.centreShiftX, 5.5f);
  // The frame's centre at 15 minus the rectangle's centre at 2 + 10 = 12.
  EXPECT_FLOAT_EQ(c.centreShiftY, 3);
}

TEST(ImageMapCellTest, ExtremeValuesAreHeldWithoutOverflow) {
  // The corners are held to kLimit on either side before the width is taken, so the widest
  // difference, twice kLimit, still fits an int. Subtracting the raw values would overflow.
  ImageMapCell c(-2147483647 - 1, 0, 2147483647, 10, 2147483647, 0, -2147483647 - 1, 10);
  EXPECT_EQ(c.x1, -ImageMapCell::kLimit);
  EXPECT_EQ(c.x2, ImageMapCell::kLimit);
  EXPECT_EQ(c.width, 2 * ImageMapCell::kLimit);
  EXPECT_EQ(c.origWidth, -ImageMapCell::kLimit);
}

TEST_F(ImageMapsXml, CellGrids) {
  auto maps = parse(R"(
    <imagemap name="grid" width="100" height="64"><cellgrid width="32" height="32"/></imagemap>
    <imagemap name="counted" width="100" height="64"><cellgrid width="32" height="32" number="4"/></imagemap>
    <imagemap name="sizeless"><cellgrid width="32" height="32"/></imagemap>
    <imagemap name="padded" width="64" height="64"><cellgridpadded width="30" height="30"/></imagemap>
    <imagemap name="mixed" width="64" height="32">
      <cellgrid width="32" height="32" number="1"/><cell x1="1" y1="2" x2="3" y2="4"/>
      <cellgrid width="16" height="16" number="2"/>
    </imagemap>)");
  ImageMap *grid = maps->getImageMap("grid");
  ASSERT_NE(grid, nullptr);
  // 100 / 32 gives 3 whole columns and 64 / 32 gives 2 rows; the 4 pixels left on the right make
  // no cell. Numbering runs along the rows, so index 3 opens the second one.
  EXPECT_EQ(grid->getCellCount(), 6);
  expectCell(*grid, 3, {0, 32, 32, 64, 0, 0, 32, 32});
  expectCell(*grid, 5, {64, 32, 96, 64, 0, 0, 32, 32});
  // The number attribute stops the grid before its six possible cells.
  EXPECT_EQ(maps->getImageMap("counted")->getCellCount(), 4);
  // A grid is cut from the size written in the map's element; without one there is no room for
  // even a single cell.
  EXPECT_EQ(maps->getImageMap("sizeless")->getCellCount(), 0);
  ImageMap *padded = maps->getImageMap("padded");
  EXPECT_EQ(padded->getCellCount(), 4);
  // Padding puts one pixel on each side, so a 30 pixel cell takes a step of 32 and the second one
  // starts at 32 + 1 = 33.
  expectCell(*padded, 1, {33, 1, 63, 31, 0, 0, 30, 30});
  expectCell(*padded, 3, {33, 33, 63, 63, 0, 0, 30, 30});
  // Children add cells in document order.
  ImageMap *mixed = maps->getImageMap("mixed");
  // One cell from the first grid, one explicit cell and two from the second grid. Each grid starts
  // again at the sheet's corner, whatever came before it.
  ASSERT_EQ(mixed->getCellCount(), 4);
  expectCell(*mixed, 1, {1, 2, 3, 4, 0, 0, 2, 2});
  expectCell(*mixed, 3, {16, 0, 32, 16, 0, 0, 16, 16});
}

TEST_F(ImageMapsXml, GridsThatWouldDivideByZeroAreIgnoredAndLogged) {
  // A padded size of -2 becomes 0 once its two padding pixels are added. Two negative sizes need
  // refusing as well: 64 / -5 is -12 both ways, and the product would look like 144 valid cells. A
  // size that is not a number or is absent counts as unusable too.
  auto maps = parse(R"(
    <imagemap name="m" width="64" height="64">
      <cellgrid width="0" height="32"/>
      <cellgrid width="32" height="0"/>
      <cellgridpadded width="-2" height="30"/>
      <cellgridpadded width="30" height="-2"/>
      <cellgrid width="-5" height="-5"/>
      <cellgrid width="-1" height="-1"/>
      <cellgrid width="nan" height="32"/>
      <cellgrid width="32"/>
      <cellgrid width="32" height="32" number="1"/>
    </imagemap>)");
  ImageMap *m = maps->getImageMap("m");
  // Only the last grid survives, which also shows that a refused one does not stop the children
  // after it.
  ASSERT_EQ(m->getCellCount(), 1);
  expectCell(*m, 0, {0, 0, 32, 32, 0, 0, 32, 32});
  std::string log = sandbox.debugLog();
  EXPECT_NE(log.find("Ignoring cellgrid of 0 x 32 in image map m"), std::string::npos) << log;
  EXPECT_NE(log.find("Ignoring cellgridpadded of -2 x 30 in image map m"), std::string::npos) << log;
  EXPECT_NE(log.find("Ignoring cellgrid of -1 x -1 in image map m"), std::string::npos) << log;
}

TEST_F(ImageMapsXml, HugeGridsAreCut) {
  // The number of columns times rows is far beyond an int here, and so is the second grid's width
  // plus its padding. The cap has to work without computing either in int arithmetic.
  auto maps = parse(R"(<imagemap name="m" width="2147483647" height="2147483647">
                         <cellgrid width="1" height="1"/><cellgridpadded width="2147483647" height="1"/>
                       </imagemap>)");
  EXPECT_EQ(maps->getImageMap("m")->getCellCount(), 65536);
  EXPECT_NE(sandbox.debugLog().find("Cutting cellgrid of image map m to 65536 cells"), std::string::npos);
}

TEST_F(ImageMapsXml, CellsNamesAndDefaults) {
  auto maps = parse(R"(
    <imagemap name="a" width="64" height="64" automipmaplevels="3">
      <cell name="whole" x1="0" y1="0" x2="20" y2="10" origwidth="0"/>
      <cell name="lost" x1="0" y1="0" x2="20"/>
      <cell name="trimmed" x1="10" y1="0" x2="30" y2="20" cropoffsetx="5" cropoffsety="2" origwidth="40" origheight="30"/>
      <cell x1="1" y1="1" x2="2" y2="2"/>
      <unknown name="nothing"/>
      <fullimagecell/>
      <cell name="far" x1="0" y1="0" x2="2147483647" y2="10"/>
      <cell name="twice" x1="0" y1="0" x2="1" y2="1"/>
    </imagemap>
    <imagemap width="5" height="5"><cell name="orphan" x1="0" y1="0" x2="1" y2="1"/></imagemap>
    <imagemap name="b"><cell name="twice" x1="0" y1="0" x2="3" y2="3"/></imagemap>)");
  ImageMap *a = maps->getImageMap("a");
  ASSERT_NE(a, nullptr);
  // The indexes follow the accepted cells only: whole 0, trimmed 1, the unnamed one 2, the full
  // image 3, twice 4. The cell without y2, the unknown element and the one out of range take no
  // index.
  ASSERT_EQ(a->getCellCount(), 5);
  // A frame size that is absent or zero falls back to the rectangle's own, here 20 x 10.
  expectCell(*a, 0, {0, 0, 20, 10, 0, 0, 20, 10});
  expectCell(*a, 1, {10, 0, 30, 20, 5, 2, 40, 30});
  expectCell(*a, 3, {0, 0, 64, 64, 0, 0, 64, 64}); // from the stored size
  EXPECT_FALSE(maps->hasCellName("lost"));
  EXPECT_FALSE(maps->cellExists("far"));
  // A map without a name is not registered, and its cells go with it.
  EXPECT_FALSE(maps->hasCellName("orphan"));
  EXPECT_NE(sandbox.debugLog().find("Ignoring a cell of image map a: value out of range"), std::string::npos);

  CellRef *trimmed = maps->getCell("trimmed");
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->getMap(), a);
  EXPECT_EQ(trimmed->getIndex(), 1);
  // Selects index 1 on the map itself, so the size queries below go through the map and not
  // through the reference.
  trimmed->makeCurrent();
  EXPECT_EQ(a->getCellWidth(), 40); // full-frame size
  EXPECT_EQ(a->getCellHeight(), 30);
  EXPECT_DOUBLE_EQ(a->getCellWidthF(), 40.0);

  // The last definition of a name wins.
  CellRef *twice = maps->getCell("twice");
  EXPECT_EQ(twice->getMap(), maps->getImageMap("b"));
  // The index counts within the map that won, b, where the cell is the first.
  EXPECT_EQ(twice->getIndex(), 0);

  // Reverse lookups.
  EXPECT_EQ(maps->findCellRef(a, 1), trimmed);
  EXPECT_EQ(maps->findCellRef(a, 2), nullptr); // unnamed
  EXPECT_EQ(maps->getCellName(trimmed), "trimmed");
  // Same map and index as the registered reference, yet a different object: names belong to the
  // registry's own references, not to equal values.
  CellRef stranger(a, 1);
  EXPECT_EQ(maps->getCellName(&stranger), "");

  // Lookups of unknown names change nothing.
  size_t count = maps->getMapCount();
  EXPECT_EQ(maps->getImageMap("nope"), nullptr);
  EXPECT_EQ(maps->getCell("nope"), nullptr);
  EXPECT_EQ(maps->getMapCount(), count);
}

// What the registry made, map by map and name by name.
std::string describe(const ImageMaps &maps, const std::vector<std::string> &mapNames,
                     const std::vector<std::string> &cellNames) {
  // Turns a registry into text so that two of them can be compared in one step. Missing maps and
  // cells are written as none, so a name absent from one side only shows as a difference.
  std::string out;
  for (const std::string &name : mapNames) {
    const ImageMap *map = maps.getImageMap(name);
    out += name + (map ? ":" : " none\n");
    for (int i = 0; map && i < map->getCellCount(); ++i) {
      const ImageMapCell *c = map->getCell(i);
      for (int v : {c->x1, c->y1, c->x2, c->y2, c->cropOffsetX, c->cropOffsetY, c->origWidth, c->origHeight})
        out += " " + std::to_string(v);
      out += ";";
    }
    out += "\n";
  }
  for (const std::string &name : cellNames) {
    const CellRef *cell = maps.getCell(name);
    out += name + (cell ? " " + cell->getMap()->getName() + " " + std::to_string(cell->getIndex()) : " none") + "\n";
  }
  return out;
}

// The game's file goes through the quick reader; what it makes, and what
// it logs, is what the parsed document gives. A file the quick reader
// leaves alone (a comment) still reads through the full parser.
TEST_F(ImageMapsXml, TheFileReadsAsTheParsedDocument) {
  const std::string maps = R"(
    <imagemap name="a" width="64" height="64">
      <cell name="whole" x1="0" y1="0" x2="20" y2="10" origwidth="0"/>
      <cell name="lost" x1="0" y1="0" x2="20"/>
      <cell name="word" x1="zero" y1="0" x2="20" y2="10"/>
      <cell name="trimmed" x1="10" y1="0" x2="30" y2="20" cropoffsetx="5" cropoffsety="2" origwidth="40" origheight="30"/>
      <cell name="badcrop" x1="1" y1="1" x2="2" y2="2" cropoffsetx="left" origheight="9e99"/>
      <cell name="far" x1="0" y1="0" x2="2147483647" y2="10"/>
      <cell name="farcrop" x1="0" y1="0" x2="1" y2="1" cropoffsety="-2147483647"/>
      <cellgrid width="32" height="32" number="2"/>
      <fullimagecell/>
      <cell name="a&amp;b" x1=" 3" y1="+4" x2="5.9" y2="6e0"/>
    </imagemap>
    <imagemap name="b"><cell name="whole" x1="0" y1="0" x2="3" y2="3"/></imagemap>)";
  // The lists also hold the built-in placeholder and a name defined nowhere, so both ways of
  // reading must agree on those too.
  const std::vector<std::string> mapNames = {"a", "b", "0null", "c"};
  const std::vector<std::string> cellNames = {"whole", "lost", "word",    "trimmed", "badcrop",
                                              "far",   "farcrop", "a&b", "0null",   "c"};
  // The empty comment keeps the file fit for the quick reader; the second value sends the same
  // maps through the full parser.
  for (const std::string &comment : {std::string(), std::string("<!-- full parser -->")}) {
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), "<imagemaps>" + comment + maps + "</imagemaps>"));
    LogCapture logged;
    // The debug log keeps growing through the test, so each run is cut out from its own starting
    // point.
    const size_t debugStart = sandbox.debugLog().size();
    // The registry is a temporary that is destroyed within this statement, so what it logs on
    // deletion falls inside the slice taken next. The parsed one below is a temporary as well,
    // which keeps the two logs comparable.
    const std::string fromFile = describe(ImageMaps(dir.path() + "/"), mapNames, cellNames);
    const std::string fileDebug = sandbox.debugLog().substr(debugStart);
    const std::vector<std::string> fileLog = logged.lines;
    // The same capture serves both runs; without clearing it the second list would also hold the
    // first run's lines.
    logged.lines.clear();
    const size_t parsedStart = sandbox.debugLog().size();
    const std::string fromDocument = describe(*parse(maps), mapNames, cellNames);
    EXPECT_EQ(fromFile, fromDocument) << comment;
    EXPECT_EQ(fileLog, logged.lines) << comment;
    EXPECT_EQ(fileDebug, sandbox.debugLog().substr(parsedStart)) << comment;
    EXPECT_NE(fileDebug.find("Ignoring a cell of image map a: value out of range"), std::string::npos) << fileDebug;
    // Two empty logs would also compare equal; this makes sure there was something to compare.
    EXPECT_FALSE(fileLog.empty()) << "the unusable numbers are logged";
  }
}

// Names of every length, many of them: each finds its cell and is found
// from it, however the names are kept; a name given again moves to its new
// cell and leaves the old one unnamed.
TEST_F(ImageMapsXml, ManyNamesLongNamesAndNamesGivenAgain) {
  const std::string huge(10000, 'h');
  auto cell = [](const std::string &name, int size) {
    return "<cell name=\"" + name + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"" + std::to_string(size) + "\"/>";
  };
  std::string xml = "<imagemap name=\"m\" width=\"64\" height=\"64\">";
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    names.push_back("cell_with_a_name_long_enough_to_allocate_" + std::to_string(i));
    // The bottom edge cycles through 1 to 60, so it stays within the map's height of 64.
    xml += cell(names.back(), i % 60 + 1);
  }
  // These follow the 600 generated names, so the long name is index 600, the empty one 601 and
  // moved 602.
  xml += cell(huge, 2) + cell("", 3) + cell("moved", 4) + "</imagemap>";
  xml += "<imagemap name=\"n\">" + cell("kept", 1) + cell("moved", 1) + "</imagemap>";
  auto maps = parse(xml);
  ImageMap *m = maps->getImageMap("m");
  ASSERT_NE(m, nullptr);
  // Added in the same order as in the XML, so the position in this list is the index expected in
  // the map.
  names.push_back(huge);
  names.push_back("");
  for (size_t i = 0; i < names.size(); ++i) {
    // Cut short to keep the 10000 character name out of the failure message.
    SCOPED_TRACE(names[i].substr(0, 60));
    CellRef *ref = maps->getCell(names[i]);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->getMap(), m);
    EXPECT_EQ(ref->getIndex(), static_cast<int>(i));
    EXPECT_EQ(maps->getCellName(ref), names[i]);
    EXPECT_EQ(maps->findCellRef(m, static_cast<int>(i)), ref);
  }
  CellRef *moved = maps->getCell("moved");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->getMap(), maps->getImageMap("n"));
  EXPECT_EQ(moved->getIndex(), 1);
  // The old cell is still in its map at index 602, but no name leads to it or from it any more.
  EXPECT_EQ(maps->findCellRef(m, 602), nullptr);
  EXPECT_EQ(maps->findCellRef(maps->getImageMap("n"), 1), moved);
  EXPECT_EQ(maps->getCellName(maps->findCellRef(maps->getImageMap("n"), 0)), "kept");
}

TEST_F(ImageMapsXml, BuiltInPlaceholder) {
  // Even a document without maps gives a registry with the hidden placeholder, which serves as a
  // cell that can be selected, measured and drawn without a picture.
  auto maps = parse("");
  CellRef *none = maps->getCell("0null");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getMap(), maps->getImageMap("0null"));
  EXPECT_TRUE(none->getMap()->isHidden());
  EXPECT_FALSE(none->getMap()->isAlwaysNeeded());
  none->makeCurrent();
  EXPECT_EQ(none->getMap()->getCellWidth(), 10);
  EXPECT_EQ(none->getMap()->getCellHeight(), 10);
  none->getMap()->drawCell(0, 0, 0, 1, 1, false, false); // draws nothing, no picture
}

TEST_F(ImageMapsXml, MissingFileLeavesTheRegistryEmpty) {
  ImageMaps maps(dir.path() + "/");
  // With no imagemaps.xml in the folder not even the placeholder is made, unlike with an empty
  // document.
  EXPECT_EQ(maps.getMapCount(), 0u);
  EXPECT_EQ(maps.getCell("0null"), nullptr);
}

TEST_F(ImageMapsXml, RepeatedMapNameKeepsTheEarlierMapAlive) {
  auto maps = parse(R"(
    <imagemap name="a" width="10" height="10"><cell name="first" x1="0" y1="0" x2="4" y2="4"/></imagemap>
    <imagemap name="a"><cell name="second" x1="0" y1="0" x2="8" y2="8"/></imagemap>)");
  CellRef *first = maps->getCell("first");
  CellRef *second = maps->getCell("second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The name now leads to the later map; the earlier one is reached only through its own cell
  // reference.
  EXPECT_EQ(maps->getImageMap("a"), second->getMap());
  EXPECT_NE(first->getMap(), second->getMap());
  // The earlier map is still a live object (the sanitizer would catch it
  // otherwise) and takes part in the needed set.
  first->makeCurrent();
  EXPECT_EQ(first->getMap()->getCellWidth(), 4);
  EXPECT_EQ(first->getMap()->getWidth(), 10);
  // This walks the maps themselves and not the names, so it reaches the replaced one too.
  maps->setAllNeeded(true);
  EXPECT_TRUE(first->getMap()->isNeeded());
  maps->setAllNeeded(false);
  EXPECT_FALSE(first->getMap()->isNeeded());
}

TEST_F(ImageMapsXml, NeededFlags) {
  auto maps = parse(R"(<imagemap name="always" alwaysneeded="true"/><imagemap name="sometimes"/>)");
  ImageMap *always = maps->getImageMap("always");
  ImageMap *sometimes = maps->getImageMap("sometimes");
  EXPECT_TRUE(always->isNeeded());
  EXPECT_FALSE(sometimes->isNeeded());
  // Clearing the whole set passes over maps marked as always needed.
  maps->setAllNeeded(false);
  EXPECT_TRUE(always->isNeeded());
  maps->setAllNeeded(true);
  EXPECT_TRUE(sometimes->isNeeded());
  sometimes->setAlwaysNeeded(false);
  sometimes->setNeeded(false);
  EXPECT_FALSE(sometimes->isNeeded());
}

TEST_F(ImageMapsXml, CurrentCellOutsideTheListAnswersZero) {
  auto maps = parse(R"(<imagemap name="a"><cell x1="0" y1="0" x2="4" y2="4"/></imagemap>)");
  ImageMap *a = maps->getImageMap("a");
  // One before the list, one past its single cell, and far outside it.
  for (int index : {-1, 1, 1000}) {
    a->setCurrentCell(index);
    EXPECT_EQ(a->getCellWidth(), 0);
    EXPECT_EQ(a->getCellHeight(), 0);
    EXPECT_EQ(a->getCell(index), nullptr);
  }
}

TEST(GraphicSourceTest, Kinds) {
  // The kind follows the last setter called: 0 is nothing, 1 a cell and 2 an animation.
  GraphicSource source;
  EXPECT_EQ(source.getKind(), 0);
  EXPECT_EQ(source.getCellName(), "");
  source.setCell("rock");
  EXPECT_EQ(source.getKind(), 1);
  EXPECT_EQ(source.getCellName(), "rock");
  source.setAnimation("walk");
  EXPECT_EQ(source.getKind(), 2);
  EXPECT_EQ(source.getAnimationName(), "walk");
}

// ---- Pictures: which file is loaded, and how.

class ImageMapPictures : public PictureTest {
protected:
  // A w x h picture of one colour.
  static Picture solid(int w, int h, Rgba c) {
    Picture p(w, h, 4);
    p.fill(0, 0, w, h, {c.r, c.g, c.b, c.a});
    return p;
  }
  void writeJpg(const std::string &name, int w, int h, Rgba c) {
    // Three channels, since JPEG has no alpha; only the red, green and blue of the colour are
    // used.
    Picture p(w, h, 3);
    p.fill(0, 0, w, h, {c.r, c.g, c.b});
    ASSERT_NE(stbi_write_jpg(dir.file(name).c_str(), w, h, 3, p.bytes.data(), 95), 0);
  }
  // Alpha of the picture's pixel (x, y).
  static int alphaAt(KGraphicSDL *texture, int x, int y) {
    // readPixels hands over a new array that the caller must delete, which the unique_ptr does.
    std::unique_ptr<uint32_t[]> pixels(texture->readPixels());
    // Pixels lie row by row, so (6, 6) in a picture 8 wide is entry 6 * 8 + 6 = 54.
    return graphictest::fromArgb(pixels[size_t(y * int(texture->getWidth()) + x)]).a;
  }
};

TEST_F(ImageMapPictures, PngIsTakenBeforeJpg) {
  // The two files differ in size, so the loaded width of 8 tells which one was taken.
  writePng("both.png", solid(8, 4, kRed));
  writeJpg("both.jpg", 6, 6, kGreen);
  ImageMap map(folder(), "both");
  map.load();
  ASSERT_TRUE(map.isLoaded());
  EXPECT_FLOAT_EQ(map.getTexture()->getWidth(), 8);
  std::string log = debugLog();
  EXPECT_NE(log.find("Loading " + folder() + "both.png\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(".jpg"), std::string::npos) << log;
}

TEST_F(ImageMapPictures, JpgTakesItsAlphaFromTheFirstMaskFound) {
  writeJpg("photo.jpg", 8, 8, kWhite);
  Picture pngMask(8, 8, 1);
  // A grey mask, white in columns 0 to 3 and black in the rest: the pixel at x = 1 must come out
  // opaque and the one at x = 6 transparent.
  pngMask.fill(0, 0, 8, 8, {0});
  pngMask.fill(0, 0, 4, 8, {255});
  ASSERT_TRUE(pngMask.writePng(dir.file("photomask.png")));
  writeJpg("photomask.jpg", 8, 8, kBlack); // would make it all transparent
  ImageMap map(folder(), "photo");
  map.load();
  ASSERT_TRUE(map.isLoaded());
  EXPECT_NE(debugLog().find("Loading " + folder() + "photo.jpg and " + folder() + "photomask.png\n"),
            std::string::npos)
      << debugLog();
  EXPECT_EQ(alphaAt(map.getTexture(), 1, 1), 255);
  EXPECT_EQ(alphaAt(map.getTexture(), 6, 6), 0);

  // Without a mask the JPEG is opaque.
  writeJpg("plain.jpg", 4, 4, kWhite);
  ImageMap plain(folder(), "plain");
  plain.load();
  ASSERT_TRUE(plain.isLoaded());
  EXPECT_EQ(alphaAt(plain.getTexture(), 2, 2), 255);
  EXPECT_NE(debugLog().find("Loading " + folder() + "plain.jpg\n"), std::string::npos);
}

TEST_F(ImageMapPictures, MissingAndBrokenPictures) {
  ImageMap missing(folder(), "missing");
  missing.setSize(16, 16);
  missing.addCell(0, 0, 8, 8, 1, 1, 12, 10);
  missing.load();
  EXPECT_FALSE(missing.isLoaded());
  missing.setCurrentCell(0);
  // Cells and their frame sizes work without a picture: the answer is the frame's 12, not the
  // rectangle's 8.
  EXPECT_EQ(missing.getCellWidth(), 12);
  // Colour, blending and drawing must all cope with there being no texture at all.
  missing.setColour(1, 0, 0, 1);
  missing.setAdditiveBlend();
  missing.drawCell(0, 0, 0, 1, 1, false, false);
  missing.drawCellCentred(5, 5, 0, 1, 1, false, false);

  // The right signature followed by junk, so the file is found and opened but its decoding fails.
  // This is a different path from the missing file above.
  ASSERT_TRUE(testsupport::writeFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\n not really"));
  ImageMap broken(folder(), "broken");
  broken.load();
  EXPECT_NE(debugLog().find("Loading " + folder() + "broken.png\n*** ERROR ***\n"), std::string::npos)
      << debugLog();
  // The empty picture stays attached and draws nothing.
  broken.addCell(0, 0, 4, 4);
  broken.setCurrentCell(0);
  broken.drawCell(0, 0, 0, 1, 1, false, false);
  expectScreen("imagemap_missing_pictures.png", {{2, 2, kBlack}});
}

TEST_F(ImageMapPictures, LoadResetsCurrentCellAndClipAndTakesSizes) {
  writePng("s.png", solid(24, 12, kRed));
  ImageMap map(folder(), "s");
  map.addCell(0, 0, 4, 4);
  // Both this selection and the clip below are set before loading to show that load() drops them.
  // Callers have to choose the cell after loading.
  map.setCurrentCell(0);
  map.setClip(true, 0, 0, 1, 1);
  map.load();
  EXPECT_EQ(map.getCurrentCell(), -1);
  map.setCurrentCell(0);
  map.drawCell(10, 10, 0, 1, 1, false, false); // clip was reset: drawn whole
  expectScreen("imagemap_load_resets_clip.png", {{12, 12, kRed}});
  // Copies the texture's 24 x 12 into the map, the size that the full image cell is then made
  // from. That cell gets index 1, after the one added by hand.
  map.updateSizeFromTexture();
  EXPECT_EQ(map.getWidth(), 24);
  EXPECT_EQ(map.getHeight(), 12);
  map.addFullImageCell();
  expectCell(map, 1, {0, 0, 24, 12, 0, 0, 24, 12});
  // Loading again keeps the picture.
  KGraphicSDL *texture = map.getTexture();
  map.load();
  EXPECT_EQ(map.getTexture(), texture);
}

TEST_F(ImageMapPictures, MipmapSwitchAndFilteringReachTheTexture) {
  writePng("m.png", solid(4, 4, kRed));
  ImageMap on(folder(), "m");
  EXPECT_TRUE(on.getMipmaps());
  on.load();
  EXPECT_TRUE(on.getTexture()->getMipmapping());
  EXPECT_TRUE(on.getTexture()->getTextureFiltering());
  EXPECT_EQ(on.getTexture()->getWrapMode(), 0);
  // The switch overrules the map: a map made while it is off starts without mipmaps, and
  // setMipmaps(true) cannot turn them on.
  AppShell::setMipmapsEnabled(false); // "-nomipmaps"
  ImageMap off(folder(), "m");
  EXPECT_FALSE(off.getMipmaps());
  off.setMipmaps(true);
  EXPECT_FALSE(off.getMipmaps());
  off.load();
  EXPECT_FALSE(off.getTexture()->getMipmapping());
}

TEST_F(ImageMapPictures, RegistryLoadsAlwaysNeededAndSwitchesTheNeededSet) {
  writePng("always.png", solid(4, 4, kRed));
  writePng("level.png", solid(4, 4, kGreen));
  writePng("menu.png", solid(4, 4, kBlue));
  writeXml("imagemaps.xml", R"(<imagemaps>
    <imagemap name="menu"/><imagemap name="level"/><imagemap name="always" alwaysneeded="true"/>
  </imagemaps>)");
  // Creating the registry loads just the maps marked as always needed; the other two wait for a
  // reload.
  ImageMaps *maps = ImageMaps::createInstance(folder());
  EXPECT_EQ(ImageMaps::getInstance(), maps);
  ImageMap *always = maps->getImageMap("always");
  ImageMap *level = maps->getImageMap("level");
  ImageMap *menu = maps->getImageMap("menu");
  EXPECT_TRUE(always->isLoaded());
  EXPECT_FALSE(level->isLoaded());
  EXPECT_FALSE(menu->isLoaded());
  EXPECT_EQ(Manager::getBootStepCount(), 2); // one map, plus one

  // Into a level.
  maps->setAllNeeded(false);
  level->setNeeded(true);
  maps->reloadNeeded();
  EXPECT_TRUE(always->isLoaded());
  EXPECT_TRUE(level->isLoaded());
  EXPECT_FALSE(menu->isLoaded());
  // The count carries on from the 2 above. A reload takes a step for every map, loaded or not, and
  // one more.
  EXPECT_EQ(Manager::getBootStepCount(), 2 + 4 + 1); // 4 maps with "0null"

  // Back to the menus.
  maps->setAllNeeded(true);
  maps->reloadNeeded();
  EXPECT_TRUE(menu->isLoaded());
  maps->setAllNeeded(false);
  // A reload also releases: menu and level are no longer needed and lose their pictures, while the
  // map that is always needed keeps its own.
  maps->reloadNeeded();
  EXPECT_TRUE(always->isLoaded());
  EXPECT_FALSE(menu->isLoaded());
  EXPECT_FALSE(level->isLoaded());

  // Destroyed before the log is read, because the lines looked for are written during deletion.
  ImageMaps::destroy();
  std::string log = debugLog();
  for (const char *line : {"Delete ImageMap: always\nClear All Graphics: always\nSAFE_DELETE( graphic )\n",
                           "Delete ImageMap: menu\n", "Delete ImageMap: 0null\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
}

TEST_F(ImageMapPictures, ReplacedMapStillDrawsItsNamedCells) {
  Picture p(8, 8, 4);
  p.fill(0, 0, 8, 8, {0, 255, 0, 255});
  writePng("twice.png", p);
  writeXml("imagemaps.xml", R"(<imagemaps>
    <imagemap name="twice"><cell name="old" x1="0" y1="0" x2="8" y2="8"/></imagemap>
    <imagemap name="twice"><cell name="new" x1="0" y1="0" x2="4" y2="4"/></imagemap>
  </imagemaps>)");
  ImageMaps *maps = ImageMaps::createInstance(folder());
  // Both maps share a name and therefore a picture file. The first can no longer be looked up by
  // name, so its picture loads only if the whole-set calls reach it.
  maps->setAllNeeded(true);
  maps->reloadNeeded();
  CellRef *old = maps->getCell("old");
  old->makeCurrent();
  old->getMap()->drawCell(20, 20, 0, 1, 1, false, false);
  expectScreen("imagemap_replaced_map.png", {{23, 23, kGreen}});
}

TEST_F(ImageMapPictures, ShutDownOrderDoesNotMatter) {
  writePng("late.png", solid(4, 4, kRed));
  writeXml("imagemaps.xml", R"(<imagemaps><imagemap name="late" alwaysneeded="true"/></imagemaps>)");
  ImageMaps *maps = ImageMaps::createInstance(folder());
  ASSERT_TRUE(maps->getImageMap("late")->isLoaded());
  // The window goes first: it releases the texture before its renderer, and
  // the registry's later clean-up only deletes empty pictures.
  delete window;
  // Leaves no pointer to the deleted window in the fixture for its later teardown.
  window = nullptr;
  ImageMaps::destroy();
}

} // namespace

// Every picture the registry loads was decoded ahead and handed over (the
// paths the prefetch asks for are those the loads read, a JPEG's mask
// included), more maps than the look-ahead holds, and none is left behind.
TEST_F(ImageMapPictures, RegistryLoadsTakePrefetchedPictures) {
  KWorkerPool::setWorkerCount(3);
  std::string maps;
  for (int i = 0; i < 11; ++i) {
    const std::string name = "m" + std::to_string(i);
    // Each picture is one pixel wider than the one before, so m10 must be 14 wide; a picture
    // handed to the wrong map would show.
    writePng(name + ".png", solid(4 + i, 4, kRed));
    maps += "<imagemap name=\"" + name + "\" alwaysneeded=\"true\"/>";
  }
  writeJpg("photo.jpg", 8, 8, kWhite);
  writePng("photomask.png", solid(8, 8, kWhite));
  writePng("later.png", solid(4, 4, kBlue));
  writeXml("imagemaps.xml", "<imagemaps>" + maps + R"(<imagemap name="photo" alwaysneeded="true"/>
    <imagemap name="later"/></imagemaps>)");
  // The counter is shared and may already hold earlier loads, so only differences from this value
  // are checked.
  const size_t before = KPicturePrefetch::handedOverCount();
  ImageMaps *registry = ImageMaps::createInstance(folder());
  // Eleven PNG files, plus the JPEG and its mask counted separately. The map called later is not
  // needed yet and must not be decoded ahead.
  EXPECT_EQ(KPicturePrefetch::handedOverCount() - before, 11u + 2u);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  EXPECT_FLOAT_EQ(registry->getImageMap("m10")->getTexture()->getWidth(), 14);
  EXPECT_EQ(alphaAt(registry->getImageMap("photo")->getTexture(), 1, 1), 255);

  registry->setAllNeeded(true);
  registry->reloadNeeded();
  EXPECT_TRUE(registry->getImageMap("later")->isLoaded());
  // Only one more: the maps that are already loaded keep their pictures and ask for nothing.
  EXPECT_EQ(KPicturePrefetch::handedOverCount() - before, 11u + 2u + 1u);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  KWorkerPool::setWorkerCount(-1);
}
