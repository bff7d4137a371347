// The gallery's pictures of eaten kinds, read back from the screen: three
// quarters opaque until hovered, fully opaque when hovered, and fading with
// the gallery itself (its slides and fades), shadow included.
#include "tests/frontend/DrawnWindowTest.h"

#include "entities/eaten/EatenEntityDefs.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/gallery/GalleryItem.h"
#include "gui/image/ImageMaps.h"
#include "gui/util/Point.h"

namespace {

class GalleryIconAlphaTest : public DrawnWindowTest {
protected:
  void SetUp() override {
    DrawnWindowTest::SetUp();
    // A white square picture, tinted by the kind's colour.
    graphictest::Picture p(64, 64, 4);
    p.fill(0, 0, 64, 64, {255, 255, 255, 255});
    ASSERT_TRUE(p.writePng(graphics.file("sheet.png")));
    ASSERT_TRUE(testsupport::writeFile(
        graphics.file("imagemaps.xml"),
        "<imagemaps><imagemap name=\"sheet\" width=\"64\" height=\"64\" alwaysneeded=\"true\">"
        "<cell name=\"questionmark\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"40\"/>"
        "<cell name=\"square\" x1=\"0\" y1=\"0\" x2=\"40\" y2=\"40\"/></imagemap></imagemaps>"));
    ImageMaps::destroy();
    ImageMaps::createInstance(graphics.path() + "/");
    EatenEntityDefs::deleteInstance();
    manager->addWindow(&options);
    options.setFocusLock(false);

    // One kind, eaten once: a red square whose shadow lies a third of its
    // width to the lower right.
    ElementEntityPtr e(new ElementEntity());
    e->setName("square", true);
    e->setColour(Colour(1, 0, 0, 1));
    e->setImageCell("square");
    e->setShadowType(2);
    e->setShadowOffset(Point(0.35, 0.35));
    e->setShadowOpacity(0.6);
    kind = e.get();
    EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
    eaten->addTemplate("square", e);
    eaten->buildEatenDefs();
    TotalEntitiesEaten::destroyInstance();
    TotalEntitiesEaten *totals = TotalEntitiesEaten::getInstance();
    totals->load("", "");
    EatenList list;
    list.add(0);
    totals->addEatenCounts(list);
    totals->copyToGalleryView();
    gallery = new EntityGallery();
    hidden(*gallery);
    open(*gallery);
    item = gallery->getItems().at(0);
  }
  void TearDown() override {
    delete gallery;
    EatenEntityDefs::deleteInstance();
    ImageMaps::destroy();
    DrawnWindowTest::TearDown();
  }

  // The opacity the icon and its shadow were drawn with, worked out from
  // the green of the cell behind (the square is pure red and the shadow
  // black, so each takes away its own share of the green).
  struct Seen {
    double icon, shadow;
  };
  Seen drawAndRead(const std::string &png) {
    // A green backdrop, so that a faded gallery still has green behind it.
    clear(0, 200, 0);
    gallery->draw();
    graphictest::Screen shot(screen.renderer(), W, H, png);
    const int cx = item->getScreenLeft() + item->getWidth() / 2;
    const int cy = item->getScreenTop() + item->getHeight() / 2;
    const int half = static_cast<int>(item->getWidth() * (item->getHoverFraction() * 0.4 + 0.4)) / 2;
    // The next cell's place is empty.
    const double behind = shot.at(cx + item->getWidth(), cy).g;
    EXPECT_GT(behind, 100);
    // The icon's upper left quarter, clear of the shadow; the shadow alone
    // past the square's lower right corner (turned away while hovered).
    const double icon = 1.0 - shot.at(cx - half / 2, cy - half / 2).g / behind;
    const int s = half + half * 35 / 100 - 3;
    const double shadow = (1.0 - shot.at(cx + s, cy + s).g / behind) / 0.6;
    return {icon, shadow};
  }

  testsupport::TempDir graphics;
  windowtest::RecordingWindow options{"optionswindow", 0, 0, 800, 600};
  EntityGallery *gallery = nullptr;
  GalleryItem *item = nullptr;
  ElementEntity *kind = nullptr;
};

TEST_F(GalleryIconAlphaTest, EatenKindsAreDrawnWithTheCellsAlpha) {
  ASSERT_TRUE(item->isEaten());
  struct Case {
    const char *what;
    double galleryAlpha;
    bool hovered;
    double expected;
  } cases[] = {
      {"not hovered: three quarters", 1.0, false, 0.75},
      {"hovered: opaque", 1.0, true, 1.0},
      {"the gallery half faded, not hovered", 0.5, false, 0.375},
      {"the gallery half faded, hovered", 0.5, true, 0.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    gallery->setAlpha(c.galleryAlpha);
    const int x = c.hovered ? item->getScreenLeft() + item->getWidth() / 2 : 5;
    const int y = c.hovered ? item->getScreenTop() + item->getHeight() / 2 : 5;
    // The hover fraction moves with each drawn frame.
    for (int i = 0; i < 12; ++i) {
      step(x, y, false);
      clear(0, 0, 0);
      gallery->draw();
    }
    ASSERT_DOUBLE_EQ(item->getHoverFraction(), c.hovered ? 1.0 : 0.0);
    ASSERT_DOUBLE_EQ(item->getEffectiveAlpha(), c.galleryAlpha);
    const std::string png = std::string("gallery_icon_alpha_") + (c.hovered ? "hovered_" : "") +
                            std::to_string(static_cast<int>(c.galleryAlpha * 100)) + ".png";
    const Seen seen = drawAndRead(png);
    EXPECT_NEAR(seen.icon, c.expected, 0.03);
    if (!c.hovered)
      EXPECT_NEAR(seen.shadow, c.expected, 0.06);
  }
  // The template keeps its own colour and shadow.
  EXPECT_FLOAT_EQ(kind->getColour().a, 1.0f);
  EXPECT_DOUBLE_EQ(kind->getShadowOpacity(), 0.6);
}

} // namespace
