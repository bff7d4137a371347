// The generated level lab2 as the level preview shows it: loaded from
// the assets folder the build wrote, drawn headless through the panning
// camera and read back; and the cells its level files name all exist.
#include "gui/data/BinaryFile.h"
#include "world/decoration/ElementDecoration.h"
#include "world/goostart/ElementGooStart.h"
#include "world/path/ElementPath.h"
#include "world/walls/ElementWall.h"
#include "gui/time/FrameTimer.h"
#include "engine/src/generic/KImage.h"
#include "world/level/Level.h"
#include "tests/support/world/LevelPreview.h"
#include "world/level/MultiLevel.h"
#include "world/path/PathList.h"
#include "tests/gui/PictureTestSupport.h"
#include "tests/support/world/WorldTestServices.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Where the build wrote the generated content.
std::string assetsFolder() { return GAME_ASSETS_DIR; }

// The window is created at this size and the camera limits are worked out from half of it, so both
// follow from this one line. The pixel counts cover 512 * 384 = 196608 pixels.
const int kViewWidth = 512, kViewHeight = 384;

class Lab2Scene : public ::testing::Test {
protected:
  // The order matters: the viewport size is set before the window is made at that size, and the
  // image maps are created last, once the window exists. A failed ASSERT ends SetUp early and the
  // test body is skipped, but TearDown still runs.
  void SetUp() override {
    picturetest::resetPictureServices();
    WorldTestServices::setViewportSize(kViewWidth, kViewHeight);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createGameWindow(kViewWidth, kViewHeight, 32, true, "lab2"));
    window->setClearColor(0, 0, 0, 1);
    clearScreen();
    ImageMaps::createInstance(assetsFolder() + "graphics/");
  }
  // Undoes SetUp in reverse: the image maps go while the window still exists, and SDL shuts down
  // after the window is gone. If SetUp stopped before creating a window, the pointer is still null
  // and the delete does nothing.
  void TearDown() override {
    ImageMaps::destroy();
    delete window;
    KMain::shutDownSdl();
    WorldTestServices::reset();
    picturetest::resetPictureServices();
  }

  // Black, no view.
  void clearScreen() {
    // SetUp sets the black clear colour before its first call here. Tests call this again right
    // before drawing, so that a pixel left black means nothing was painted there.
    window->setWorldView(0, 0, 0, 1, true);
    window->resetWorldView();
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans all the
  // work of a test.
  UserFolderSandbox sandbox;
  KWindowSDL *window = nullptr;
};

// Every element of the part's layers whose update group is "always".
std::vector<Element *> updatedElements(const Level &part) {
  // One list is handed to every layer in turn and the layers append to it. The raw pointers do not
  // keep the elements alive, so use the result only while the level exists.
  std::vector<Element *> list;
  const int everywhere = 1000000;
  for (int i = 0; i < part.getElementEngine()->getNumLayers(); ++i)
    part.getElementEngine()->getLayer(i)->collectAlwaysUpdated(-everywhere, -everywhere, everywhere,
                                                                everywhere, list);
  return list;
}

// Gathers from every layer like updatedElements, but returns ElementPtr handles instead of raw
// pointers.
std::vector<ElementPtr> decorations(const Level &part) {
  std::vector<ElementPtr> list;
  for (int i = 0; i < part.getElementEngine()->getNumLayers(); ++i)
    part.getElementEngine()->getLayer(i)->collectDecorations(-1e6, -1e6, 1e6, 1e6, list);
  return list;
}

// Compares the loaded level with itself, not with fixed coordinates: the walls must match the
// edges the level reports and the goo starts must lie inside them. The generated level can thus
// change size without breaking the test.
TEST_F(Lab2Scene, LoadsWithWallsGooStartPathAndDecorations) {
  LevelPreviewWindow preview("lab2", assetsFolder() + "levels/");
  Level *part = preview.getPart();
  ASSERT_NE(part, nullptr) << "no lab2 in " << assetsFolder();
  EXPECT_EQ(part->getName(), "lab2");
  ASSERT_GE(part->getElementEngine()->getNumLayers(), 1);
  EXPECT_LT(part->getEdgeLeft(), part->getEdgeRight());
  EXPECT_LT(part->getEdgeTop(), part->getEdgeBottom());
  EXPECT_GT(part->getTriggerArea(), 0);

  // Walls are looked up among the always updated elements, so a wall filed under another update
  // group would be missing from the count of four.
  std::vector<ElementWall *> walls;
  for (Element *e : updatedElements(*part))
    if (e->getKind() == Element::KindWall)
      walls.push_back(static_cast<ElementWall *>(e));
  // The room is closed on all four sides by walls along its edges.
  ASSERT_EQ(walls.size(), 4u);
  // The start values lie far outside any real coordinate and are the wrong way round, so the first
  // wall replaces all four.
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (ElementWall *w : walls) {
    EXPECT_EQ(w->getWallType(), ElementWall::Edge);
    EXPECT_NE(w->getBody(), nullptr);
    left = std::min(left, w->getLeft());
    right = std::max(right, w->getRight());
    top = std::min(top, w->getTop());
    bottom = std::max(bottom, w->getBottom());
  }
  // Only the extremes are compared. Four walls that together reach each edge pass, whichever wall
  // reaches which edge.
  EXPECT_DOUBLE_EQ(left, part->getEdgeLeft());
  EXPECT_DOUBLE_EQ(right, part->getEdgeRight());
  EXPECT_DOUBLE_EQ(top, part->getEdgeTop());
  EXPECT_DOUBLE_EQ(bottom, part->getEdgeBottom());

  const auto &starts = part->getGooStarts();
  ASSERT_FALSE(starts.empty());
  EXPECT_TRUE(std::any_of(starts.begin(), starts.end(),
                          [](const boost::shared_ptr<ElementGooStart> &s) { return s->isSinglePlayer(); }));
  // The comparisons are strict, so a start exactly on an edge fails. Since the walls span out to
  // those edges, such a start would lie at the wall.
  for (const auto &s : starts) {
    EXPECT_GT(s->getX(), part->getEdgeLeft());
    EXPECT_LT(s->getX(), part->getEdgeRight());
    EXPECT_GT(s->getY(), part->getEdgeTop());
    EXPECT_LT(s->getY(), part->getEdgeBottom());
  }

  ASSERT_EQ(part->getPaths().size(), 1);
  auto path = part->getPaths().get(0);
  EXPECT_FALSE(path->getName().empty());
  // The lookup by name has to give back the very same path object, not one that merely has equal
  // contents.
  EXPECT_EQ(part->getPaths().findByName(path->getName()), path);
  EXPECT_GE(path->getCurve().getPointCount(), 2);
  EXPECT_GT(path->getCurve().getLength(), 0);

  // Floor tiles, wall pieces and furniture, each showing a picture.
  std::vector<ElementPtr> decos = decorations(*part);
  EXPECT_GT(decos.size(), 100u);
  std::set<std::string> shown;
  for (const ElementPtr &d : decos) {
    // The cast is unchecked, so it holds only while the collected group contains nothing but
    // ElementDecoration objects in this level.
    auto *deco = static_cast<ElementDecoration *>(d.get());
    ASSERT_NE(deco->getSprite(), nullptr) << deco->getDebugName();
    // A set keeps each debug name once, so a hundred equal floor tiles count as one towards the
    // five different names wanted below.
    shown.insert(deco->getDebugName());
  }
  EXPECT_GE(shown.size(), 5u);
}

// The colours of the pixels of the named cell, in steps of 8.
std::set<int> cellColours(const std::string &cellName) {
  // An empty result means that the cell is unknown, has no entry in its map, or that its picture
  // could not be decoded. Callers must check for that, because an empty set would match no pixel.
  std::set<int> colours;
  CellRef *ref = ImageMaps::getInstance()->getCell(cellName);
  if (!ref)
    return colours;
  const ImageMapCell *cell = ref->getMap()->getCell(ref->getIndex());
  std::string bytes = testsupport::readFile(ref->getMap()->getPicturePath() + ".png");
  KImage image;
  if (!cell || !image.decodeImage(KImage::FormatPng, reinterpret_cast<const unsigned char *>(bytes.data()),
                                  bytes.size()))
    return colours;
  // x2 and y2 are exclusive: a cell from x1 = 0 to x2 = 64 covers columns 0 to 63.
  for (int y = cell->y1; y < cell->y2; ++y)
    for (int x = cell->x1; x < cell->x2; ++x) {
      // Reads the first three bytes of the pixel in memory order and drops the low three bits of
      // each, which leaves 5 bits per channel packed into one number. Bytes 200, 100, 50 become
      // 25, 12, 6 and the key 25 * 1024 + 12 * 32 + 6 = 25990. The screen comparison in the camera
      // test must build its key the same way.
      const uint8_t *p = reinterpret_cast<const uint8_t *>(&image.getPixels()[y * image.getWidth() + x]);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  return colours;
}

TEST_F(Lab2Scene, PanningCameraShowsTheFloorAndStaysInside) {
  LevelPreviewWindow preview("lab2", assetsFolder() + "levels/");
  Level *part = preview.getPart();
  ASSERT_NE(part, nullptr);
  GameCamera &camera = preview.getCamera();

  // Long enough to cross the level and come back.
  const double minX = part->getEdgeLeft() + kViewWidth / 2.0 - 1;
  // The camera position is the middle of the view, so it has to stay half a view away from each
  // edge, with one unit of slack. For edges at 0 and 2000 the allowed range is 255 to 1745.
  const double maxX = part->getEdgeRight() - kViewWidth / 2.0 + 1;
  const double minY = part->getEdgeTop() + kViewHeight / 2.0 - 1;
  const double maxY = part->getEdgeBottom() - kViewHeight / 2.0 + 1;
  // Distance divided by pan speed and by the game step gives the stepCamera calls needed for one
  // full crossing.
  const double crossing = (maxX - minX) / LevelPreviewWindow::kPanSpeedX / g_gameStep;
  double lowestX = 1e9, highestX = -1e9, lastX = camera.getPosition().x;
  bool turnedBack = false;
  // Two and a half crossings are enough from any start: at worst the camera first runs to the left
  // side, then crosses to the right, and still has half a crossing left to turn back.
  for (int tick = 0; tick < int(crossing * 2.5); ++tick) {
    preview.stepCamera();
    Point p = camera.getPosition();
    ASSERT_GE(p.x, minX) << "tick " << tick;
    ASSERT_LE(p.x, maxX) << "tick " << tick;
    ASSERT_GE(p.y, minY) << "tick " << tick;
    ASSERT_LE(p.y, maxY) << "tick " << tick;
    // Moving left counts as turning back only after the camera has come within 20 units of its
    // right limit, so a pan that starts out leftwards does not pass by mistake.
    if (p.x < lastX && highestX > maxX - 20)
      turnedBack = true;
    lowestX = std::min(lowestX, p.x);
    highestX = std::max(highestX, p.x);
    lastX = p.x;
  }
  EXPECT_GT(highestX - lowestX, (maxX - minX) * 0.9);
  EXPECT_TRUE(turnedBack);

  clearScreen();
  preview.drawLevel(0, 0, kViewWidth, kViewHeight);
  graphictest::Screen screen(window->getRenderer(), kViewWidth, kViewHeight, "lab2_scene.png");

  // The expected colours come from the picture file rather than from the screen, so a wrongly
  // drawn floor cannot confirm itself.
  const std::set<int> floor = cellColours("lab_floor");
  ASSERT_FALSE(floor.empty());
  int floorPixels = 0, blackPixels = 0;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      graphictest::Rgba c = screen.at(x, y);
      if (floor.count((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)))
        ++floorPixels;
      // Below 8 in each channel is the darkest step of the colour key, so a pixel still showing
      // the clear colour is counted here.
      if (c.r < 8 && c.g < 8 && c.b < 8)
        ++blackPixels;
    }
  const int total = kViewWidth * kViewHeight;
  EXPECT_GT(floorPixels, total / 2);
  // The camera keeps to the level, and the floor covers all of it without
  // seams.
  EXPECT_EQ(blackPixels, 0);
}

// Every cell named by the level files of every generated level is a cell
// of the generated image maps, and every part's files are there.
TEST_F(Lab2Scene, EveryCellTheLevelFilesNameExists) {
  std::vector<std::string> levels;
  AppFolders::listFiles(assetsFolder() + "levels/multilevels/", levels);
  ASSERT_NE(std::find(levels.begin(), levels.end(), "lab2.xml"), levels.end());
  for (const std::string &file : levels) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadFile(assetsFolder() + "levels/multilevels/" + file)) << file;
    XmlElement root = doc.getRootElement();
    int parts = 0;
    // The same call on root both starts and advances the loop, so root remembers its place among
    // the children. Another call to it inside the body would skip a part.
    for (XmlElement part = root.nextChildNamed("level"); part.isValid(); part = root.nextChildNamed("level")) {
      std::string name;
      part.getStringAttribute("name", &name);
      ASSERT_FALSE(name.empty()) << file;
      ++parts;
      XmlDocument partXml;
      EXPECT_TRUE(partXml.loadFile(assetsFolder() + "levels/" + name + ".xml")) << name;
      BinaryFile bin;
      ASSERT_TRUE(bin.open(assetsFolder() + "levels/" + name + ".bin")) << name;
      // The binary file starts with two integers and then the cell names, and the reads must
      // follow that order. The version is read only to get past it.
      bin.readInt(); // version
      const int cells = bin.readInt();
      EXPECT_GT(cells, 0) << name;
      // Stops at the first failed read, so a damaged count cannot keep the loop running on names
      // that are not there.
      for (int i = 0; i < cells && !bin.failed(); ++i) {
        std::string cell = bin.readString();
        EXPECT_TRUE(ImageMaps::getInstance()->hasCellName(cell)) << name << " names cell " << cell;
      }
      EXPECT_FALSE(bin.failed()) << name;
    }
    EXPECT_GT(parts, 0) << file;
  }
}

// A level that cannot be read gives one log line and a preview that shows
// nothing; a damaged one shows what could be read.
TEST_F(Lab2Scene, BadLevelFilesLeaveAnEmptyScreen) {
  namespace fs = std::filesystem;
  // The damage functions are lambdas without captures, which is what lets them convert to a plain
  // function pointer. They get the folder as their only argument.
  struct Case {
    const char *name;
    void (*damage)(const std::string &levels);
    bool partExpected;
  };
  const Case cases[] = {
      {"missing", [](const std::string &levels) { fs::remove(levels + "multilevels/lab2.xml"); }, false},
      {"unparsable",
       [](const std::string &levels) { testsupport::writeFile(levels + "multilevels/lab2.xml", "<multilevel><le"); },
       false},
      {"part files missing",
       [](const std::string &levels) {
         fs::remove(levels + "lab2.xml");
         fs::remove(levels + "lab2.bin");
       },
       false},
      {"truncated binary",
       [](const std::string &levels) {
         // Half of the file stays, so the binary can be opened but ends early. The part is still
         // expected to exist, and no log line about it may appear.
         std::string bytes = testsupport::readFile(levels + "lab2.bin");
         testsupport::writeFile(levels + "lab2.bin", bytes.substr(0, bytes.size() / 2));
       },
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    // The trailing slash is needed because the damage functions append file names directly to this
    // string.
    const std::string levels = dir.path() + "/";
    fs::copy(assetsFolder() + "levels/", levels, fs::copy_options::recursive);
    c.damage(levels);

    // The capture has to exist before the preview is constructed, because the line it counts is
    // logged while loading.
    LogCapture log;
    LevelPreviewWindow preview("lab2", levels);
    EXPECT_EQ(preview.getPart() != nullptr, c.partExpected);
    const auto mentions = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string &line) {
      return line.find("Level preview") != std::string::npos && line.find("lab2") != std::string::npos;
    });
    EXPECT_EQ(mentions, c.partExpected ? 0 : 1);
    // Stepping the camera and drawing run in every case, so both must cope with a preview whose
    // part is null.
    for (int i = 0; i < 10; ++i)
      preview.stepCamera();
    clearScreen();
    preview.drawLevel(0, 0, kViewWidth, kViewHeight);
    graphictest::Screen screen(window->getRenderer(), kViewWidth, kViewHeight, "lab2_damaged.png");
    if (!c.partExpected)
      EXPECT_EQ(screen.at(kViewWidth / 2, kViewHeight / 2), (graphictest::Rgba{0, 0, 0, 255}));
  }
}

} // namespace
