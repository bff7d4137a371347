// The entity gallery over kinds the test files: pages of 18 cells that
// wrap around, one page turn per press while the pages slide, the counts
// with digit groups in the cells and the title, question marks for kinds
// never eaten, and the way back to the options window.
#include "tests/frontend/DrawnWindowTest.h"

#include <cstdio>
#include <map>

#include "entities/eaten/EatenEntityDefs.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/gallery/GalleryItem.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/util/TextUtils.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"

namespace {

class EntityGalleryTest : public DrawnWindowTest {
protected:
  void SetUp() override {
    DrawnWindowTest::SetUp();
    XmlDocument doc;
    doc.parse(
        "<Workbook><Worksheet><Table>"
        "<Row><Cell><Data>gallerypagenumber</Data></Cell><Cell><Data>Page %1% of "
        "%2%</Data></Cell></Row>"
        "<Row><Cell><Data>gallerynumeaten</Data></Cell><Cell><Data>Eaten: %1%</Data></Cell></Row>"
        "<Row><Cell><Data>gallerytitle</Data></Cell><Cell><Data>%1% things "
        "eaten</Data></Cell></Row>"
        "<Row><Cell><Data>digitgroupseparator</Data></Cell><Cell><Data>,</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>");
    StringTable::getInstance()->load(doc);
    // A white question mark of our own.
    graphictest::Picture p(64, 64, 4);
    p.fill(0, 0, 64, 64, {0, 0, 0, 0});
    p.fill(0, 0, 40, 40, {255, 255, 255, 255});
    ASSERT_TRUE(p.writePng(graphics.file("sheet.png")));
    // Three maps of kinds' pictures, loaded only when needed.
    std::string xml =
        "<imagemaps><imagemap name=\"sheet\" width=\"64\" height=\"64\" alwaysneeded=\"true\">"
        "<cell name=\"questionmark\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"40\"/></imagemap>";
    for (const char *map : {"mapa", "mapb", "mapc"}) {
      ASSERT_TRUE(p.writePng(graphics.file(std::string(map) + ".png")));
      xml += std::string("<imagemap name=\"") + map +
             "\" width=\"64\" height=\"64\"><cell name=\"" + map +
             "_pic\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"40\"/></imagemap>";
    }
    ASSERT_TRUE(testsupport::writeFile(graphics.file("imagemaps.xml"), xml + "</imagemaps>"));
    ImageMaps::destroy();
    ImageMaps::createInstance(graphics.path() + "/");
    EatenEntityDefs::deleteInstance();
    manager->addWindow(&options);
    options.setFocusLock(false);
  }
  void TearDown() override {
    delete gallery;
    EatenEntityDefs::deleteInstance();
    ImageMaps::destroy();
    StringTable::destroy();
    DrawnWindowTest::TearDown();
  }
  // n kinds "kind00".. in red, the given counts for the first ones, the
  // pictures of some kinds, and the gallery built over them and opened.
  void build(int n, const std::vector<int> &counts,
             const std::map<int, std::string> &pictures = {}) {
    EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "kind%02d", i);
      ElementEntityPtr e(new ElementEntity());
      e->setName(name, true);
      e->setColour(Colour(1, 0, 0, 1));
      if (pictures.count(i))
        e->setImageCell(pictures.at(i) + "_pic");
      eaten->addTemplate(name, e);
    }
    eaten->buildEatenDefs();
    TotalEntitiesEaten::destroyInstance();
    TotalEntitiesEaten *totals = TotalEntitiesEaten::getInstance();
    totals->load("", "");
    EatenList list;
    for (size_t i = 0; i < counts.size(); ++i)
      for (int k = 0; k < counts[i]; ++k)
        list.add(static_cast<int>(i));
    totals->addEatenCounts(list);
    totals->copyToGalleryView();
    gallery = new EntityGallery();
    hidden(*gallery);
    open(*gallery);
  }
  int cellsOn(int page) {
    int cells = 0;
    for (GalleryItem *item : gallery->getItems())
      cells += item->getParent() == gallery->getPage(page);
    return cells;
  }
  // Ticks until no page slides (at most 4 s).
  void settlePages() {
    auto sliding = [&] {
      for (int i = 0; i < gallery->getPageCount(); ++i)
        if (gallery->getPage(i)->getTransition())
          return true;
      return false;
    };
    for (int i = 0; i < 200 && sliding(); ++i)
      tick();
    tick();
  }

  testsupport::TempDir graphics;
  windowtest::RecordingWindow options{"optionswindow", 0, 0, 800, 600};
  EntityGallery *gallery = nullptr;
};

TEST_F(EntityGalleryTest, ThirtySevenKindsMakeThreePagesThatWrapAround) {
  build(37, {});
  ASSERT_EQ(gallery->getPageCount(), 3);
  EXPECT_EQ(cellsOn(0), 18);
  EXPECT_EQ(cellsOn(1), 18);
  EXPECT_EQ(cellsOn(2), 1);
  EXPECT_EQ(gallery->getPageLabel()->getText(), "Page 1 of 3");
  EXPECT_TRUE(gallery->getPage(0)->isVisible());
  EXPECT_FALSE(gallery->getPage(1)->isVisible());

  struct Step {
    bool right;
    int page;
  } steps[] = {{false, 2}, {true, 0}, {true, 1}, {true, 2}, {true, 0}};
  for (const Step &s : steps) {
    gallery->onButtonClicked(s.right ? gallery->getRightButton() : gallery->getLeftButton());
    EXPECT_EQ(gallery->getCurrentPage(), s.page);
    // A second press while the pages slide turns nothing.
    gallery->onButtonClicked(gallery->getRightButton());
    EXPECT_EQ(gallery->getCurrentPage(), s.page);
    settlePages();
    EXPECT_TRUE(gallery->getPage(s.page)->isVisible());
    EXPECT_EQ(gallery->getPageLabel()->getText(), "Page " + std::to_string(s.page + 1) + " of 3");
  }
}

TEST_F(EntityGalleryTest, EatenKindsShowTheirCountsAndTheOthersAQuestionMark) {
  build(20, {1, 1234, 0});
  EXPECT_EQ(gallery->getTitle(), toUpper("1,235 things eaten")) << "frame titles show in capitals";
  const std::vector<GalleryItem *> &items = gallery->getItems();
  ASSERT_EQ(items.size(), 20u);
  EXPECT_TRUE(items[0]->isEaten());
  EXPECT_EQ(items[0]->countText(), "Eaten: 1");
  EXPECT_EQ(items[1]->countText(), "Eaten: 1,234");
  EXPECT_FALSE(items[2]->isEaten()) << "in the catalogue but never eaten";

  // Hovering the third cell (never eaten) enlarges its question mark.
  const int cx = items[2]->getScreenLeft() + items[2]->getWidth() / 2;
  const int cy = items[2]->getScreenTop() + items[2]->getHeight() / 2;
  step(cx, cy, false);
  for (int i = 0; i < 10; ++i) {
    tick();
    clear(40, 40, 60);
    gallery->draw();
  }
  EXPECT_GT(items[2]->getHoverFraction(), 0.99);
  EXPECT_EQ(items[3]->getHoverFraction(), 0);
  graphictest::Screen shot(screen.renderer(), W, H, "entity_gallery.png");
  // A red question mark (white tinted with the kind's colour) at both
  // cells' centres; the hovered one is 80 % of the cell wide, the other 40 %.
  auto redAt = [&](int x, int y) {
    const graphictest::Rgba p = shot.at(x, y);
    return p.r > 200 && p.g < 60 && p.b < 60;
  };
  EXPECT_TRUE(redAt(cx, cy));
  EXPECT_TRUE(redAt(cx - 40, cy)) << "the hovered mark is 92 pixels wide, turning";
  const int qx = items[3]->getScreenLeft() + items[3]->getWidth() / 2;
  const int qy = items[3]->getScreenTop() + items[3]->getHeight() / 2;
  EXPECT_TRUE(redAt(qx, qy));
  EXPECT_FALSE(redAt(qx - 40, qy)) << "the other is 46 pixels wide";
  EXPECT_FALSE(redAt(items[0]->getScreenLeft() + 57, items[0]->getScreenTop() + 66))
      << "an eaten kind shows no question mark";
}

TEST_F(EntityGalleryTest, OnlyTheCurrentPagesEatenKindsKeepTheirPicturesLoaded) {
  // Sorted by picture name, the kinds without one first: kind19 ("mapa")
  // ends page 1, kind00 ("mapb") and kind05 ("mapc", never eaten) open
  // page 2.
  std::vector<int> counts(20, 1);
  counts[5] = 0;
  build(20, counts, {{0, "mapb"}, {19, "mapa"}, {5, "mapc"}});
  const std::vector<GalleryItem *> &items = gallery->getItems();
  EXPECT_EQ(items[0]->getCount()->eatenIndex, 1);
  EXPECT_EQ(items[17]->getCount()->eatenIndex, 19);
  EXPECT_EQ(items[18]->getCount()->eatenIndex, 0);
  EXPECT_EQ(items[19]->getCount()->eatenIndex, 5);

  ImageMaps *maps = ImageMaps::getInstance();
  auto loaded = [&](const char *map) { return maps->getImageMap(map)->isLoaded(); };
  EXPECT_TRUE(loaded("mapa"));
  EXPECT_FALSE(loaded("mapb"));
  EXPECT_FALSE(loaded("mapc"));

  gallery->onButtonClicked(gallery->getRightButton());
  settlePages();
  EXPECT_FALSE(loaded("mapa"));
  EXPECT_TRUE(loaded("mapb"));
  EXPECT_FALSE(loaded("mapc")) << "a kind never eaten shows a question mark";
  EXPECT_TRUE(loaded("sheet"));

  // Leaving frees them all.
  gallery->onButtonClicked(gallery->getBackButton());
  settle(*gallery);
  EXPECT_FALSE(loaded("mapb"));
  EXPECT_TRUE(loaded("sheet"));
}

TEST_F(EntityGalleryTest, BackReturnsToTheOptionsWindow) {
  build(3, {});
  EXPECT_EQ(gallery->getPageCount(), 1);
  gallery->onButtonClicked(gallery->getRightButton());
  EXPECT_EQ(gallery->getCurrentPage(), 0) << "one page turns onto itself";
  settlePages();
  gallery->onButtonClicked(gallery->getBackButton());
  ASSERT_NE(gallery->getTransition(), nullptr);
  EXPECT_EQ(gallery->getTransition()->getType(), 7);
  EXPECT_TRUE(options.isFocusLocked());
  EXPECT_FALSE(gallery->isFocusLocked());
  settle(*gallery);
  EXPECT_FALSE(gallery->isVisible());
}

} // namespace
