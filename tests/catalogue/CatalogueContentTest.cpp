// The catalogue built over the content the generator wrote: every name it
// asks for is there and loads through the game's readers, every base
// definition and prop gets a usable physics shape from "entityintersections.xml",
// and a contact sheet of the entity pictures goes to the test output.
#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/MissingNames.h"
#include "engine/src/generic/KEngine.h"
#include "entities/entity/ElementEntity.h"
#include "entities/intersections/EntityIntersections.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/EntitySingletons.h"
#include "gui/anim/AnimationDef.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "tests/engine/GraphicTestSupport.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#if defined(GAME_ASSETS_DIR)

namespace {

// Builds the whole catalogue over the real asset directory and checks that what its definitions
// ask for can be loaded, shaped and drawn. Each test gets a fresh window, fresh content managers
// and a fresh store. Building the store looks names up in those managers and leaves two records,
// the missing names and the built definitions, which the tests go through. The managers must
// therefore be filled before the store is built.
const std::string kAssets = GAME_ASSETS_DIR;

class CatalogueContentTest : public ::testing::Test {
protected:
  static constexpr int W = 1024, H = 768;
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "catalogue"));
    // Whatever an earlier test may have left goes first, then pictures, animations and strings are
    // set up, and the store is built last. Were it built sooner, names that do exist would be
    // reported as missing.
    EntitySingletons::deleteAll();
    ImageMaps::destroy();
    AnimationDefs::destroy();
    StringTable::destroy();
    MissingNames::reset();
    ImageMaps::createInstance(kAssets + "graphics/");
    AnimationDefs::createInstance(kAssets);
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(kAssets + "strings.xml"));
    StringTable::getInstance()->load(strings);
    store.reset(new ElementEntityDefs(Catalogue::builders()));
  }
  void TearDown() override {
    // The store goes before the managers its definitions were built over, and the window before
    // SDL itself. This also runs when an assertion stops SetUp early, where window may still be
    // null and delete does nothing.
    store.reset();
    BuildRecord::instance().clear();
    EntitySingletons::deleteAll();
    MissingNames::reset();
    AnimationDefs::destroy();
    ImageMaps::destroy();
    StringTable::destroy();
    delete window;
    SDL_Quit();
  }
  KWindowSDL *window = nullptr;
  std::unique_ptr<ElementEntityDefs> store;
};

TEST_F(CatalogueContentTest, EveryPictureAnimationAndTextTheCatalogueNamesIsThere) {
  for (const std::string &missing : MissingNames::reported()) {
    // rfind with position 0 matches only at the start of the text, so each of these lines fails
    // for one kind of missing content. Other kinds, such as sound effects, are let through.
    EXPECT_NE(missing.rfind("image cell ", 0), 0u) << missing;
    EXPECT_NE(missing.rfind("animation ", 0), 0u) << missing;
    EXPECT_NE(missing.rfind("string key ", 0), 0u) << missing;
  }
  for (const char *cell : {"goohead", "gooeyes", "goopupils"})
    EXPECT_TRUE(ImageMaps::getInstance()->getCell(cell)) << cell;
  // Animations play cells that exist, and moving ones have frames that move.
  for (const char *name : {"goo", "eyelid", "tyran_walk_foot_left", "butt_walk_wing_left"}) {
    AnimationDef *def = AnimationDefs::getAnimationDef(name);
    ASSERT_TRUE(def) << name;
    ASSERT_GT(def->getFrameCount(), 1) << name;
    for (int i = 0; i < def->getFrameCount(); ++i)
      EXPECT_TRUE(def->getFrameImageMap(i)) << name << " frame " << i;
  }
  const AnimationFrame *a = AnimationDefs::getAnimationDef("tyran_walk_foot_left")->getFrame(1);
  const AnimationFrame *b = AnimationDefs::getAnimationDef("tyran_walk_foot_left")->getFrame(3);
  EXPECT_NE(a->offsetX, b->offsetX);
  EXPECT_EQ(StringTable::getInstance()->getString("tyrannosaurus_disp"), "Tyrannosaurus");
}

// Every base definition and single-picture prop takes a shape from the
// file, and each shape makes a Box2D fixture at small and large sizes.
TEST_F(CatalogueContentTest, EveryBaseDefinitionHasAShapeTheWorldAccepts) {
  // The file is read twice: through the game's reader into the store, and as plain XML, so that
  // each listed shape can be tried by itself and the names collected.
  EntityIntersections reader(*store);
  ASSERT_TRUE(reader.readFile(kAssets + "entityintersections.xml"));
  XmlDocument doc;
  ASSERT_TRUE(doc.loadFile(kAssets + "entityintersections.xml"));
  std::set<std::string> listed;
  XmlElement root = doc.getRootElement();
  for (XmlElement e = root.nextChildNamed("entitydef"); e.isValid(); e = root.nextChildNamed("entitydef")) {
    std::string name;
    e.getStringAttribute("name", &name);
    ShapeDefs shapes;
    shapes.readXml(e);
    ASSERT_FALSE(shapes.shapes.empty()) << name;
    // Shape coordinates are multiplied by each size: a radius of 0.5 is tried as 0.15, 2 and 30.
    for (const ShapeDefPtr &shape : shapes.shapes)
      for (double size : {0.3, 4.0, 60.0}) {
        std::string reason;
        if (shape->getType() == ShapeDef::TypeCircle) {
          const auto &c = static_cast<const ShapeDefCircle &>(*shape);
          b2CircleShape out;
          EXPECT_TRUE(PhysicsShapeAdapter::makeCircle(c.getPosition().x * size, c.getPosition().y * size,
                                                      c.getRadius() * size, out, &reason))
              << name << ": " << reason;
        } else {
          // What is not a circle is taken as a convex polygon; the cast is unchecked, so a third
          // shape type would need its own branch here.
          const auto &p = static_cast<const ShapeDefConPoly &>(*shape);
          std::vector<PhysicsShapeAdapter::Vertex> points;
          for (int i = 0; i < p.getVertexCount(); ++i)
            points.push_back({p.getVertex(i).x * size, p.getVertex(i).y * size});
          b2PolygonShape out;
          EXPECT_TRUE(PhysicsShapeAdapter::makePolygon(points, out, &reason)) << name << ": " << reason;
        }
      }
    listed.insert(name);
  }
  // Variants and future persons are not asked for an entry of their own in the file.
  for (const BuiltDefinition &built : BuildRecord::instance().definitions)
    if (built.form == BlockForm::Base || built.form == BlockForm::ImageDef) {
      EXPECT_TRUE(listed.count(built.name)) << built.name;
      ElementEntity *def = store->get(built.name);
      ASSERT_TRUE(def) << built.name;
      EXPECT_GT(def->getNatWidth(), 0) << built.name;
    }
}

// Each base definition drawn once: its image cell, or the first frames of
// its first representation's parts.
TEST_F(CatalogueContentTest, ContactSheetOfEveryEntityPicture) {
  SDL_Renderer *renderer = window->getRenderer();
  SDL_SetRenderDrawColor(renderer, 90, 110, 90, 255);
  SDL_RenderClear(renderer);
  const int step = 48, columns = W / step;
  int slot = 0, drawn = 0;
  for (const BuiltDefinition &built : BuildRecord::instance().definitions) {
    if (built.form == BlockForm::Variant)
      continue;
    // At 48 pixels a step, 1024 gives 21 columns and 768 gives 16 rows, room for 336 pictures.
    // Slot 22 is column 1 of row 1, centred at 72, 72.
    const float x = float(slot % columns * step + step / 2), y = float(slot / columns * step + step / 2);
    // The image cell, else the pictures and first frames its first
    // representation names, else the goo's head.
    std::vector<std::string> layers;
    if (!built.imageCell.empty())
      layers.push_back(built.imageCell);
    else if (!built.representations.empty())
      for (const NotationCall &call : built.representations.front().calls)
        for (const NotationValue &v : call.args) {
          if (v.kind == NotationValue::Text)
            layers.push_back(v.text);
          layers.insert(layers.end(), v.names.begin(), v.names.end());
        }
    if (layers.empty())
      layers.push_back("goohead");
    bool any = false;
    for (const std::string &layer : layers) {
      // A layer's name is tried as an image cell first and then as an animation; a text argument
      // that is neither draws nothing.
      if (CellRef *cell = ImageMaps::getInstance()->getCell(layer)) {
        cell->getMap()->load();
        // drawCellCentred is not told which cell to draw, so the map's current cell has to be set
        // before it.
        cell->makeCurrent();
        cell->getMap()->drawCellCentred(x, y, 0, 1, 1, false, false);
        any = true;
      } else if (AnimationDef *def = AnimationDefs::getAnimationDef(layer)) {
        if (ImageMap *map = def->getFrameImageMap(0)) {
          map->load();
          map->setCurrentCell(def->getFrame(0)->cell);
          map->drawCellCentred(x, y, 0, 1, 1, false, false);
          any = true;
        }
      }
    }
    if (any) {
      // The slot moves on only when something was drawn, so the sheet has no gaps, and drawn
      // counts definitions, not layers.
      ++slot;
      ++drawn;
    }
  }
  graphictest::Screen screen(renderer, W, H, "catalogue_contact_sheet.png");
  EXPECT_GT(drawn, 190);
}

} // namespace

#endif
