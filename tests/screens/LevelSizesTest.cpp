// The generated levels hold their things at the true sizes of their kinds:
// read by the game's own readers, every entity of every part, at the
// part's metres per level unit, measures within the tolerance of its
// kind's typical length. And every kind the level generator may place has
// a true size to be placed at.
#include "tests/screens/GameWindowFixture.h"
#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/LevelMenus.h"
#include "tools/contentgen/LevelPartLayout.h"
#include "tools/contentgen/LevelSet.h"
#include "tools/contentgen/TrueSizes.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using gamewindowtest::levelsFolder;

// Every multi-level file the build generated.
std::vector<std::string> generatedLevels() {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(levelsFolder() + "multilevels"))
    if (entry.path().extension() == ".xml")
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class LevelSizesTest : public gamewindowtest::GameWindowTest {
protected:
  void SetUp() override {
    gamewindowtest::GameWindowTest::SetUp();
    screen(1024, 768, false, false);
  }
};

TEST_F(LevelSizesTest, EveryThingInEveryPartIsOfItsKindsTrueSizeAtThePartsScale) {
  const std::vector<std::string> levels = generatedLevels();
  ASSERT_GE(levels.size(), 80u);
  // A little over the tolerance for the areas' rounding to whole units.
  const double allowed = contentgen::kSizeTolerance * 1.001;
  int checked = 0;
  std::set<double> scales;
  std::set<std::string> seen;
  for (const std::string &name : levels) {
    SCOPED_TRACE(name);
    game.reset(new GameWindow());
    game->setLevelsFolder(levelsFolder());
    ASSERT_TRUE(game->startLevel(name, 1, 1, false));
    MultiLevel *multi = game->getMultiLevel();
    ASSERT_NE(multi, nullptr);
    for (int p = 0; p < multi->getNumParts(); ++p) {
      Level *part = multi->getPart(p);
      const double scale = part->getMetersPerPixel();
      scales.insert(scale);
      std::vector<ElementPtr> all;
      part->getElementEngine()->collectEntities(all);
      for (const ElementPtr &element : all) {
        auto *entity = dynamic_cast<ElementEntity *>(element.get());
        if (!entity || entity->isPlayer() || entity->getEatenIndex() == -1)
          continue;
        ++checked;
        seen.insert(entity->getName());
        const double size = contentgen::trueSize(entity->getName());
        EXPECT_GT(size, 0.0) << entity->getName() << " has no true size";
        const double length = contentgen::lengthOfArea(entity->getArea(), scale);
        EXPECT_LE(contentgen::sizeMismatch(entity->getName(), entity->getArea(), scale), allowed)
            << multi->getPart(p)->getName() << ": " << entity->getName() << " of " << size << " m is " << length
            << " m long here";
      }
    }
  }
  EXPECT_GT(checked, 1000);
  // Eras and parts differ in scale: one scale for all would leave the
  // sizes nothing to measure.
  EXPECT_GE(scales.size(), 6u);
  // True sizes must not cost the future its range: microbes, machines,
  // planets and galaxies each have levels of their own.
  for (const char *kind : {"nanobot_future1", "hoverguy_future1", "earth_future1", "galaxyspiral_future1"})
    EXPECT_EQ(seen.count(kind), 1u) << kind << " is in no level";
}

// Level variants no level of their era holds at true size, as a player
// would meet them: of sizes between the era's levels, where no level could
// be set with meals from its start and a danger in its first view.
const char *const kVariantsNoLevelHolds[] = {
    // The dinosaurs' world has no danger of an insect's size: its smallest
    // level starts at eight centimetres, among its hunters' food.
    "ant_dino1",
    "ant_dino2",
    "aphid_dino1",
    "larva_dino1",
    "snail_dino1",
    "termite_dino1",
    // The future's levels are set among microbes (a few micrometres up),
    // among its small machines (a quarter of a metre up), among its
    // vehicles (to twenty metres), among the planets up to the ice giants
    // and among the galaxies. Between them it has too few things for a
    // level's meals: a shooting ant of five millimetres, a space station,
    // asteroids, the gas giants, nebulae and star clusters; and beyond
    // the galaxies only their superclusters.
    "ant_future1",
    "spacestation_future1",
    "asteroid1_future1",
    "asteroid1_future2",
    "asteroid1_future3",
    "asteroid2_future1",
    "asteroid2_future2",
    "asteroid2_future3",
    "jupiter_future1",
    "saturn_future1",
    "nebula1_future1",
    "nebula2_future1",
    "starcluster_future1",
    "supercluster_future1",
};

// Every level variant of the catalogue is met in a level of its own era
// at its true size: as a rule in the level its name is made for
// ("alphadon_dino1" in "dinopart1", "croc_egypt3" in "egyptfull"), and
// where that level's sizes cannot hold it, in another of its era's levels
// that can. Where each goes is decided from the generated levels' own
// scales and triggers, as the generator decides it, and it must be there.
TEST_F(LevelSizesTest, EveryLevelVariantIsInALevelOfItsEraThatHoldsIt) {
  const contentgen::EraMenus menus(contentgen::readCatalogueNames());
  const std::vector<contentgen::LevelPlan> plans = contentgen::levelPlans();
  std::set<std::string> ids;
  for (const contentgen::LevelPlan &plan : plans)
    ids.insert(plan.id);
  std::map<std::string, std::vector<contentgen::PartShape>> parts;
  std::map<std::string, std::set<std::string>> placed;
  for (const contentgen::LevelPlan &plan : plans) {
    if (parts.count(plan.id))
      continue;
    SCOPED_TRACE(plan.id);
    game.reset(new GameWindow());
    game->setLevelsFolder(levelsFolder());
    ASSERT_TRUE(game->startLevel(plan.id, 1, 1, false) || game->startLevel(plan.id, 1, 2, false));
    MultiLevel *multi = game->getMultiLevel();
    ASSERT_NE(multi, nullptr);
    for (int p = 0; p < multi->getNumParts(); ++p) {
      Level *part = multi->getPart(p);
      contentgen::PartShape shape;
      shape.name = part->getName();
      shape.startArea = contentgen::kStartArea;
      shape.triggerArea = part->getTriggerArea();
      shape.metersPerPixel = part->getMetersPerPixel();
      shape.halfW = shape.halfH = 0;
      parts[plan.id].push_back(shape);
      std::vector<ElementPtr> all;
      part->getElementEngine()->collectEntities(all);
      for (const ElementPtr &element : all)
        if (auto *entity = dynamic_cast<ElementEntity *>(element.get()))
          placed[plan.id].insert(entity->getName());
    }
  }
  const std::map<std::string, std::string> homes = contentgen::variantLevels(menus, plans, parts);
  auto holds = [&](const std::string &id, const std::string &variant) {
    const contentgen::LevelPlan &plan = *std::find_if(
        plans.begin(), plans.end(), [&](const contentgen::LevelPlan &p) { return p.id == id; });
    for (const contentgen::PartShape &shape : parts[id])
      if (contentgen::variantArea(menus, plan, shape, ids, variant) > 0)
        return true;
    return false;
  };
  const std::set<std::string> variants = menus.variants();
  ASSERT_GE(variants.size(), 120u);
  EXPECT_EQ(homes.count("alphadon_dino1") ? homes.at("alphadon_dino1") : "", "dinopart1");
  std::set<std::string> homeless;
  for (const std::string &variant : variants) {
    SCOPED_TRACE(variant);
    auto home = homes.find(variant);
    if (home == homes.end()) {
      homeless.insert(variant);
      continue;
    }
    contentgen::Era era;
    ASSERT_TRUE(contentgen::eraOfVariant(variant, era));
    EXPECT_EQ(contentgen::eraOfLevel(home->second), era) << home->second;
    EXPECT_TRUE(holds(home->second, variant)) << home->second;
    const std::string named = contentgen::levelOfVariant(variant, ids);
    if (!named.empty() && holds(named, variant))
      EXPECT_EQ(home->second, named);
    EXPECT_EQ(placed[home->second].count(variant), 1u) << variant << " is not in " << home->second;
  }
  const std::set<std::string> expectedHomeless(std::begin(kVariantsNoLevelHolds),
                                               std::end(kVariantsNoLevelHolds));
  EXPECT_EQ(homeless, expectedHomeless);
}

// The table is the one place sizes come from: a kind that a level may
// place without an entry would be placed at no size at all.
TEST(LevelSizes, EveryKindALevelMayPlaceHasATrueSize) {
  const std::set<std::string> kinds = contentgen::placeableKinds(contentgen::readCatalogueNames());
  ASSERT_GE(kinds.size(), 100u);
  for (const std::string &kind : kinds)
    EXPECT_GT(contentgen::trueSize(kind), 0.0) << kind;
}

// Sizes read as the status bar reads the goo's: the diameter of a circle of
// the area, at the part's scale; a variant takes its kind's size.
TEST(LevelSizes, LengthsAndVariantsReadAsTheGameShowsThem) {
  struct Case {
    const char *kind;
    double area, metersPerUnit;
    bool fits;
  };
  // An ant of 5 mm; a T-rex of 12 m.
  const Case cases[] = {
      {"ant_dino1", contentgen::areaOfLength(0.005, 0.001), 0.001, true},
      {"ant_dino2", contentgen::areaOfLength(0.0099, 0.001), 0.001, true},
      {"ant_dino1", contentgen::areaOfLength(0.0101, 0.001), 0.001, false},
      {"ant_dino1", contentgen::areaOfLength(0.0024, 0.001), 0.001, false},
      {"tyrannosaurus_dino2", contentgen::areaOfLength(12, 0.02), 0.02, true},
      {"tyrannosaurus_dino2", contentgen::areaOfLength(12, 0.02), 0.0005, false},
      {"earth_future1", contentgen::areaOfLength(1.27e7, 1e5), 1e5, true},
      // A kind that comes in many sizes fits anywhere in its range and
      // within the tolerance beyond it: an elliptical galaxy may be a dwarf
      // or a giant, a spiral is never the size of a group of galaxies.
      {"galaxyelliptical_future1", contentgen::areaOfLength(3e19, 1e18), 1e18, true},
      {"galaxyelliptical_future1", contentgen::areaOfLength(1e22, 1e20), 1e20, true},
      {"galaxyelliptical_future1", contentgen::areaOfLength(5.1e18, 1e17), 1e17, true},
      {"galaxyelliptical_future1", contentgen::areaOfLength(4.9e18, 1e17), 1e17, false},
      {"galaxyspiral_future1", contentgen::areaOfLength(3e22, 1e20), 1e20, false},
      {"no_such_kind_dino1", 900, 1, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(contentgen::fitsTrueSize(c.kind, c.area, c.metersPerUnit), c.fits) << c.kind << " " << c.area;
  EXPECT_NEAR(contentgen::lengthOfArea(M_PI, 0.5), 1.0, 1e-12);
  EXPECT_EQ(contentgen::trueSize("croc_egypt3"), contentgen::trueSize("croc_egypt1"));
  EXPECT_NEAR(contentgen::trueSize("galaxygroup_future1"), std::sqrt(3e21 * 1e23), 1e9);
}

} // namespace
