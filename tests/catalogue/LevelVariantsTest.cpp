// The catalogue's builders 6 to 10 and its closing: the whole catalogue's
// counts, every name its rules and controllers use, and a table of level
// variants checked against their blocks.
#include "tests/catalogue/BuiltCatalogue.h"

#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "entities/controllers/EntityController.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/rules/SizeComparison.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks a catalogue that is already built by joining two views of it by name: the store, which
// holds the finished definitions, and BuildRecord, which keeps how each was made (builder, base,
// filing, display key, controller calls). Broad tests sweep every definition for counts and
// unresolved names, and table tests then turn the rules and controllers of chosen variants into
// short strings and compare them with expected lists. The tests only read the catalogue, so they
// need no order among themselves.
class LevelVariants : public BuiltCatalogue {
protected:
  // A missing name is recorded as a failure but still comes back null, so a caller that goes on to
  // use the pointer in more than one check should assert on it first, as the table tests do.
  static ElementEntityPtr def(const std::string &name) {
    ElementEntityPtr d = store->find(name);
    // ADD_FAILURE lets the function carry on. A fatal ASSERT could not stand here, because
    // GoogleTest allows those only in functions returning void.
    if (!d)
      ADD_FAILURE() << "not in the store: " << name;
    return d;
  }
  // The projectile names the block gave its attack controllers.
  static std::vector<std::string> projectiles(const BuiltDefinition &built) {
    // One entry for each matching call, in controller order and with repeats kept, so the size of
    // the result counts calls and not distinct projectiles. Calls without arguments are passed
    // over before the first argument is read.
    std::vector<std::string> out;
    for (const NotationGroup &controller : built.controllers)
      for (const NotationCall &call : controller.calls)
        if (call.op == "setProjectileName" && !call.args.empty())
          out.push_back(call.args[0].text);
    return out;
  }
};

TEST_F(LevelVariants, WholeCatalogueCounts) {
  // The streamed message is evaluated only when the check fails, so front() is never reached on an
  // empty list.
  EXPECT_TRUE(BuildRecord::instance().errors.empty()) << BuildRecord::instance().errors.front();
  EXPECT_EQ(423u, store->getCount());
  EXPECT_EQ(423u, BuildRecord::instance().definitions.size()) << "no name added twice";
  // Entry 0 belongs to builder 1. The ten numbers add up to the 423 expected above, so a
  // definition added to a builder changes its entry here and both totals.
  const int perBuilder[] = {23, 26, 42, 41, 133, 34, 23, 32, 40, 29};
  // Eleven slots let the builder number be the index directly; slot 0 stands for no builder and is
  // not compared.
  int counts[11] = {};
  int templates = 0, secondaries = 0;
  for (const BuiltDefinition &d : BuildRecord::instance().definitions) {
    ++counts[d.builder];
    // Each comparison adds 0 or 1. With 240 templates and 157 secondaries, 397 of the 423
    // definitions are counted, and the other 26 carry some other filing.
    templates += d.filing == "template";
    secondaries += d.filing == "secondary";
  }
  for (int b = 1; b <= 10; ++b)
    EXPECT_EQ(perBuilder[b - 1], counts[b]) << "builder " << b;
  EXPECT_EQ(259, EntityAICategories::getInstance()->getCount());
  EXPECT_EQ(240, templates);
  EXPECT_EQ(157, secondaries);
  // The same number as the templates: a template brings a kind of its own, while a secondary
  // filing joins an existing one and adds nothing here.
  EXPECT_EQ(240, EatenEntityDefs::getInstance()->getCount());
  EXPECT_EQ(store->find("goo")->getTypeId(), gooTypeId);
  // The last definition of the build is the mouse; the own types of the
  // variants come in build order after every base's.
  EXPECT_EQ("mouse_japan1", BuildRecord::instance().definitions.back().name);
  // 258 is one below the count of 259 checked above, so with ids counted from 0 this is the last
  // one given out. A new variant with its own type moves the count, and may move this id as well.
  EXPECT_EQ(258, EntityAICategories::getInstance()->find("laserbolt_tank2"));
}

// A negative type id marks a name that was not resolved. Rules for all types have no single
// target, so they are left out of the check in both the interaction rules and the controllers'
// affect rules.
TEST_F(LevelVariants, EveryNameTheCatalogueUsesResolves) {
  for (const auto &entry : store->getDefinitions()) {
    const ElementEntity &e = *entry.second;
    SCOPED_TRACE(entry.first);
    for (const InteractionRule &r : e.getInteractionRules().getRules())
      if (!r.all)
        EXPECT_GE(r.typeId, 0) << "rule target " << r.typeName;
    for (int i = 0; i < e.getControllerCount(); ++i)
      for (const AffectEntityPtr &rule : e.getController(i)->getRules())
        if (!rule->allTypes)
          EXPECT_GE(rule->typeId, 0) << "affect target " << rule->typeName;
  }
  // Without this total the loop would pass even if projectiles() found nothing, for example after
  // a change to the call's name. It counts calls, so a definition that sets two projectiles adds
  // two.
  int shooters = 0;
  for (const BuiltDefinition &d : BuildRecord::instance().definitions)
    for (const std::string &projectile : projectiles(d)) {
      ++shooters;
      EXPECT_TRUE(store->find(projectile)) << d.name << " fires " << projectile;
    }
  EXPECT_EQ(15, shooters);
}

TEST_F(LevelVariants, EveryFiledDefinitionHasItsKind) {
  for (const BuiltDefinition &d : BuildRecord::instance().definitions) {
    SCOPED_TRACE(d.name);
    // An index into EatenEntityDefs, with -1 meaning that the definition belongs to no kind.
    const int index = d.definition->getEatenIndex();
    if (d.filing == "none") {
      EXPECT_EQ(-1, index);
      continue;
    }
    // Fatal because the index is used for a lookup next. The first bad definition ends the whole
    // test, and those after it are not looked at.
    ASSERT_GE(index, 0);
    // A template names its kind; a secondary filing joins the kind of that name.
    EXPECT_EQ(d.filingName, EatenEntityDefs::getInstance()->getEatenDef(index)->getName());
  }
  // The rat copied twice lands in two kinds; the projectiles in none.
  EXPECT_NE(def("rat_rome1")->getEatenIndex(), def("mouse_japan1")->getEatenIndex());
  EXPECT_EQ(def("rat_egypt1")->getEatenIndex(), def("rat_rome1")->getEatenIndex());
  for (const char *bolt : {"laserbolt_shuttle1", "ballistabolt1", "shuriken_throw1",
                           "laserbolt_ant1", "laserbolt_tank2"})
    EXPECT_EQ(-1, def(bolt)->getEatenIndex()) << bolt;
}

// One expected variant, written as text so that a mismatch prints readably. An empty field does
// not mean the same everywhere: empty rules are not compared at all, while empty controllers or an
// empty projectile demand that there are none.
struct VariantRow {
  const char *name;
  const char *copiedFrom;
  // True when the variant is registered as a type under its own name, false when it shares the
  // type id of its base.
  bool ownType;
  const char *displayKey; // "" keeps the base's
  const char *filing;     // "template kind", "secondary kind" or "none"
  std::vector<std::string> rules;
  // Per controller: "Kind speed accel" and its number of affect rules.
  std::vector<std::string> controllers;
  const char *projectile;
};

// Gives target, size condition and result number, as in "goo smaller 3 deadly". In "all all 4" the
// first word is the target, any type, and the second is the size condition.
std::string ruleText(const InteractionRule &r) {
  return (r.all ? std::string("all") : r.typeName) + " " + sizeComparisonName(r.condition) + " " +
         std::to_string(r.result) + (r.deadlyEat ? " deadly" : "");
}

std::string controllerText(const EntityController &c) {
  // Indexed by the value of getKind(), so the names must stay in the order of that enumeration,
  // and a new kind needs its name at the matching place.
  static const char *kinds[] = {"Attack",  "Avoid",         "Evade",
                                "GreyGoo", "MoveDirection", "PathFollow"};
  // Default stream formatting drops trailing zeros and rounds to six significant digits, so an
  // acceleration of 2 reads "2" and not "2.000000" as std::to_string would give. The tables are
  // written to match: "Evade 0.5 2 x1" is speed 0.5, acceleration 2 and one affect rule.
  std::ostringstream s;
  s << kinds[c.getKind()] << " " << c.getSpeed() << " " << c.getAccel() << " x"
    << c.getRules().size();
  return s.str();
}

TEST_F(LevelVariants, VariantsMatchTheirTables) {
  // Named rules are listed newest first, all-type rules after them.
  const VariantRow rows[] = {
      {"alphadon_dino1",
       "possum_base",
       false,
       "alphadon_disp",
       "template alphadon_dino1",
       {"goo smaller 3"},
       {"Evade 0.5 2 x1", "Avoid 0.5 2 x1"},
       ""},
      {"nanotyrannus_dino1",
       "nanotyrannus_base",
       false,
       "",
       "secondary nanotyrannus_base",
       {"goo smaller 3 deadly", "bambiraptor_base smaller 2"},
       {"Evade 1.1 4.4 x1", "Avoid 1.1 4.4 x5", "Attack 1.1 4.4 x2"},
       ""},
      {"horse_baby_egypt1",
       "horse_base",
       true,
       "horse_baby_disp",
       "template horse_baby",
       {"goo smaller 3"},
       {"Evade 2.2 8.8 x1", "Avoid 0.9 3.6 x2"},
       ""},
      {"hippo_baby1",
       "hippo_base",
       true,
       "hippo_baby_disp",
       "template hippo_baby",
       {"goo smaller 3 deadly"},
       {"Evade 0.8 3.2 x1", "Avoid 0.4 1.6 x2"},
       ""},
      {"cobra_egypt1",
       "cobra_base",
       false,
       "",
       "secondary cobra_base",
       {"egypt_noble_base smaller 2", "goo smaller 3 deadly"},
       {"Evade 0.4 1.6 x1", "Avoid 0.4 1.6 x3", "Attack 0.4 1.6 x1", "Attack 0.4 1.6 x1"},
       ""},
      {"scientist_old_lab1",
       "scientist_old_shuffle",
       false,
       "",
       "secondary scientist_old_base",
       {"goo smaller 3"},
       {"Attack 0 0 x1"},
       ""},
      {"scientist_old_lab2",
       "scientist_old_base",
       true,
       "",
       "secondary scientist_old_base",
       {"goo all 3"},
       {},
       ""},
      {"scientist_young_lab2",
       "scientist_young_base",
       true,
       "",
       "secondary scientist_young_base",
       {"goo all 3"},
       {},
       ""},
      {"rat_lab2",
       "rat_base",
       false,
       "labrat_disp",
       "secondary labrat",
       {"goo smaller 3 deadly"},
       {"Evade 1.2 4.8 x2", "Avoid 0.6 2.4 x3"},
       ""},
      {"laserbolt_ant1",
       "laserbolt_base",
       false,
       "",
       "none",
       {"ant_laser_base all 0", "goo all 5", "all all 4"},
       {},
       ""},
      {"simon_future3",
       "simon_laser_base",
       false,
       "",
       "secondary simon_laser_base",
       {"goo smaller 2"},
       {"Evade 1.4 5.6 x1", "Avoid 1.4 5.6 x4", "Attack 1.4 5.6 x1"},
       "laserbolt_simon3"},
      {"laserbolt_simon3",
       "laserbolt_base",
       true,
       "",
       "none",
       {"simon_laser_base all 0", "goo all 5", "all all 4"},
       {},
       ""},
      {"future_person_blue_1",
       "future_person_blue_base",
       false,
       "",
       "secondary future_person",
       {"laserbolt_tank1 all 4", "solarpanel smaller 0", "writingpad smaller 0", "raygun smaller 0",
        "goo smaller 3"},
       {"Evade 1.6 6.4 x1", "Avoid 1.2 4.8 x6"},
       ""},
      {"laserbolt_tank1",
       "laserbolt_base",
       true,
       "",
       "none",
       {"hoverboard all 0", "future_tank_base all 0", "goo all 5", "all all 4"},
       {},
       ""},
      {"future_tank_2",
       "future_tank_base",
       false,
       "",
       "secondary future_tank_base",
       {},
       {"Evade 0.5 2 x1", "Avoid 5 2 x4", "Attack 5 2 x1"},
       "laserbolt_tank1"},
      {"laserbolt_tank2",
       "laserbolt_base",
       true,
       "",
       "none",
       {"writingpad all 0", "solarpanel all 0", "future_tank_base all 0", "goo all 5", "all all 4"},
       {},
       ""},
      {"laserbolt_ufo1",
       "laserbolt_base",
       false,
       "",
       "none",
       {"ufo_base all 0", "goo all 5", "all all 4"},
       {},
       ""},
      {"galaxygroup_future1",
       "galaxygroup_base",
       false,
       "",
       "secondary galaxygroup_base",
       {"goo smaller 3 deadly", "all all 0"},
       {},
       ""},
      {"goo_enemy_future1",
       "goo_enemy_base",
       false,
       "",
       "secondary goo_enemy_base",
       {"goo_enemy_base all 1", "all smallerequal 2"},
       {"Evade 2.5 10 x1", "Attack 2.5 10 x1", "Attack 2.5 10 x1"},
       ""},
      {"ballista_rome3",
       "ballista_base",
       false,
       "",
       "secondary ballista_base",
       {"roman_glad_base all 4"},
       {"Attack 0 0 x1"},
       "ballistabolt1"},
      {"ninja_japan1",
       "ninja_base",
       false,
       "",
       "secondary ninja_base",
       {},
       {"Evade 3 12 x1", "Evade 2.4 9.6 x1", "Avoid 1.4 5.6 x15", "Attack 1.4 5.6 x2"},
       "shuriken_throw1"},
      {"mouse_japan1",
       "rat_base",
       false,
       "mouse_disp",
       "template mouse",
       {"rice smaller 2", "goo smaller 3 deadly"},
       {"Evade 0.8 3.2 x1", "Avoid 0.8 3.2 x3", "Attack 0.8 3.2 x2"},
       ""},
  };
  for (const VariantRow &row : rows) {
    SCOPED_TRACE(row.name);
    // The base is whatever the variant was copied from directly, which need not be a "_base"
    // definition: scientist_old_lab1 is compared with scientist_old_shuffle.
    const ElementEntityPtr e = def(row.name), base = def(row.copiedFrom);
    const BuiltDefinition *built = BuildRecord::instance().find(row.name);
    // Everything below dereferences these three, so one missing name stops the test and leaves the
    // later rows unchecked.
    ASSERT_TRUE(e && base && built);
    EXPECT_EQ(row.copiedFrom, built->copiedFrom);
    EXPECT_TRUE(e->isLevelVariant());
    EXPECT_EQ(row.ownType, e->getTypeId() != base->getTypeId());
    // The check before only tells whether the ids differ; this one pins the id down.
    // horse_baby_egypt1 must have the id registered under its own name, cobra_egypt1 that of
    // cobra_base.
    EXPECT_EQ(row.ownType ? EntityAICategories::getInstance()->find(row.name) : base->getTypeId(),
              e->getTypeId());
    EXPECT_EQ(row.displayKey, built->displayKey);
    // With no key of its own, the variant must show the same name as its base.
    if (!*row.displayKey)
      EXPECT_EQ(base->getDisplayName(), e->getDisplayName());
    // Filing and kind are joined by a space, so rat_lab2 gives "secondary labrat"; "none" stands
    // alone, without a kind name.
    EXPECT_EQ(std::string(row.filing),
              built->filing == "none" ? built->filing : built->filing + " " + built->filingName);
    // A row with an empty list, such as future_tank_2 or ninja_japan1, leaves the rules unchecked.
    // It does not claim that the variant has none.
    if (!row.rules.empty()) {
      std::vector<std::string> rules;
      for (const InteractionRule &r : e->getInteractionRules().getRules())
        rules.push_back(ruleText(r));
      EXPECT_EQ(row.rules, rules);
    }
    // Compared even when the row lists nothing, and in order, so moving a controller in a block
    // shows up here.
    std::vector<std::string> controllers;
    for (int i = 0; i < e->getControllerCount(); ++i)
      controllers.push_back(controllerText(*e->getController(i)));
    EXPECT_EQ(row.controllers, controllers);
    const std::vector<std::string> fired = projectiles(*built);
    // An empty name becomes an empty list, so rows without a projectile also prove that the block
    // sets none, and a shooter must set its one exactly once.
    EXPECT_EQ(*row.projectile ? std::vector<std::string>{row.projectile}
                              : std::vector<std::string>{},
              fired);
    // Drawn as its base.
    EXPECT_EQ(base->getVisualRepCount(), e->getVisualRepCount());
  }
}

TEST_F(LevelVariants, FuturePeopleAndLaserBoltsFollowTheirPattern) {
  // The same list stands in the future_person_blue_1 row of the variants table, so a change to
  // these rules has to be made in both places.
  const std::vector<std::string> personRules = {"laserbolt_tank1 all 4", "solarpanel smaller 0",
                                                "writingpad smaller 0", "raygun smaller 0",
                                                "goo smaller 3"};
  for (const char *colour : {"white", "greyalien", "blue", "green"}) {
    const std::string name = std::string("future_person_") + colour + "_1";
    SCOPED_TRACE(name);
    const BuiltDefinition *built = BuildRecord::instance().find(name);
    // The record entry and the definition it points to are both needed below, so both are tested.
    ASSERT_TRUE(built && built->definition);
    EXPECT_EQ(BlockForm::DerivedFuturePerson, built->form);
    EXPECT_EQ(std::string("future_person_") + colour + "_base", built->copiedFrom);
    EXPECT_EQ(def(built->copiedFrom)->getTypeId(), built->definition->getTypeId());
    EXPECT_TRUE(built->definition->getImpactTracker());
    std::vector<std::string> rules;
    for (const InteractionRule &r : built->definition->getInteractionRules().getRules())
      rules.push_back(ruleText(r));
    EXPECT_EQ(personRules, rules);
    // Fatal, since controller 1 is fetched next. Controller 0 is counted but its values are not
    // compared here.
    ASSERT_EQ(2, built->definition->getControllerCount());
    EXPECT_EQ("Avoid 1.2 4.8 x6", controllerText(*built->definition->getController(1)));
  }
  // Each bolt ignores its shooter's kind, bites and explodes on the goo,
  // explodes on anything else, and steers by nothing.
  const std::pair<const char *, std::vector<std::string>> bolts[] = {
      {"laserbolt_ant1", {"ant_laser_base"}},
      {"laserbolt_rat1", {"rat_laser_base"}},
      {"laserbolt_rat2", {"rat_laser_base"}},
      {"laserbolt_simon1", {"simon_laser_base"}},
      {"laserbolt_simon2", {"simon_laser_base"}},
      {"laserbolt_simon3", {"simon_laser_base"}},
      {"laserbolt_tank1", {"future_tank_base", "hoverboard"}},
      {"laserbolt_tank2", {"future_tank_base", "solarpanel", "writingpad"}},
      {"laserbolt_ufo1", {"ufo_base"}},
      {"laserbolt_shuttle1", {"shuttlecraft_base"}},
  };
  for (const auto &bolt : bolts) {
    SCOPED_TRACE(bolt.first);
    const ElementEntityPtr e = def(bolt.first);
    ASSERT_TRUE(e);
    std::vector<std::string> expected;
    // The table names targets oldest first while the rules are listed newest first, hence the
    // reverse walk. laserbolt_tank2 gives writingpad, solarpanel, future_tank_base, each with "all
    // 0", then "goo all 5" and "all all 4".
    for (auto it = bolt.second.rbegin(); it != bolt.second.rend(); ++it)
      expected.push_back(*it + " all 0");
    expected.push_back("goo all 5");
    expected.push_back("all all 4");
    std::vector<std::string> rules;
    for (const InteractionRule &r : e->getInteractionRules().getRules())
      rules.push_back(ruleText(r));
    EXPECT_EQ(expected, rules);
    EXPECT_EQ(0, e->getControllerCount());
    EXPECT_EQ(-1, e->getEatenIndex());
    EXPECT_EQ(def("laserbolt_base")->getVisualRepCount(), e->getVisualRepCount());
  }
}

TEST_F(LevelVariants, SettingsOfTheRowsReachTheCopies) {
  // Two copies of one animal are set differently, which shows that a setting stays with its own
  // copy and does not reach its sibling.
  EXPECT_FALSE(def("bambiraptor_dino2")->isSmoothTurning());
  EXPECT_DOUBLE_EQ(900, def("bambiraptor_dino2")->getMaxTurnSpeed());
  EXPECT_TRUE(def("bambiraptor_dino1")->isSmoothTurning());
  EXPECT_DOUBLE_EQ(32, def("agomphus_dino2")->getSizeRatio());
  EXPECT_DOUBLE_EQ(1000, def("mouse_japan1")->getSizeRatio());
  // The expected value is a float literal and the comparison is done in double, so a small
  // tolerance absorbs any rounding of the stored channel.
  EXPECT_NEAR(0.7f, def("mouse_japan1")->getColour().r, 1e-6);
  EXPECT_NEAR(0.34f, def("watusi_egypt1")->getColour().b, 1e-6);
  // Compared exactly, because this blue is meant to be the unchanged value of cow_base, unlike the
  // one set for watusi_egypt1 above.
  EXPECT_EQ(def("cow_base")->getColour().b, def("watusi_egypt2")->getColour().b);
  EXPECT_TRUE(def("hovercar_stationary1")->isStatic());
  EXPECT_TRUE(def("brain_future1")->isStatic());
  EXPECT_DOUBLE_EQ(-360, def("shuriken_throw1")->getInitialAngularVelocity());
  // Builder 7 gives every variant an impact tracker; builder 8 only its first table.
  for (const char *name : {"struthiomimus_dino3", "watusi_egypt1", "egypt_peasant_egypt2",
                           "scientist_young_lab3", "mouse_japan1"})
    EXPECT_TRUE(def(name)->getImpactTracker()) << name;
  for (const char *name : {"worm_dino1", "bacteria1_future1", "laserbolt_simon1", "ballista_rome1"})
    EXPECT_FALSE(def(name)->getImpactTracker()) << name;
  // The bases lend their copies nothing back.
  for (const char *name : {"maiasaura_base", "rat_base", "laserbolt_base"}) {
    // Variants of these bases add rules and controllers of their own, as rat_lab2 and mouse_japan1
    // do to rat_base. If a copy shared those lists with its base, the additions would turn up
    // here.
    EXPECT_EQ(0, def(name)->getControllerCount()) << name;
    EXPECT_TRUE(def(name)->getInteractionRules().getRules().empty()) << name;
    EXPECT_FALSE(def(name)->isLevelVariant()) << name;
  }
}

} // namespace
