// The catalogue's builders 1 to 5: what the store holds after them, a table
// of definitions checked value by value, and the notation the tables are
// written in.
#include "tests/catalogue/BuiltCatalogue.h"

#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/CatalogueJson.h"
#include "catalogue/blocks/MissingNames.h"
#include "catalogue/blocks/Notation.h"
#include "entities/controllers/EntityController.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/rules/SizeComparison.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "entities/visual/VisualRep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the built catalogue from three sides: the build record, which keeps each definition's
// calls as read, the store's live entities, and the JSON dump. The store is built once for the
// suite and shared, so its tests only read it. Fixture tests find a record by name with built()
// and turn its calls and rules into short texts that can be compared with expected lists. The
// notation tests at the end need no store and hand cells straight to the parsers, checking both
// the result and the error text.
class CatalogueTest : public BuiltCatalogue {
protected:
  // An unknown name fails the test without stopping it, since an ASSERT cannot be used in a
  // function that returns a value. The caller then gets an empty record to read from; it is static
  // because a reference is returned.
  static const BuiltDefinition &built(const std::string &name) {
    const BuiltDefinition *b = BuildRecord::instance().find(name);
    if (!b)
      ADD_FAILURE() << "not built: " << name;
    static BuiltDefinition none;
    return b ? *b : none;
  }
  // The calls of a list as "op arg arg" texts, for compact comparison.
  static std::vector<std::string> texts(const std::vector<NotationCall> &calls) {
    std::vector<std::string> out;
    for (const NotationCall &c : calls) {
      std::string t = c.op;
      for (const NotationValue &v : c.args) {
        // A tuple becomes one word with commas and no spaces, such as (0.5,0.25,1,1). The stream
        // prints six significant digits by default, which is why expected colours read 0.717647
        // and not the full value.
        if (v.kind == NotationValue::Tuple) {
          std::ostringstream s;
          s << "(";
          for (size_t i = 0; i < v.tuple.size(); ++i)
            s << (i ? "," : "") << v.tuple[i];
          t += " " + s.str() + ")";
        } else if (v.kind == NotationValue::Rule) {
          // A rule is written from its raw pieces, joined by single spaces. Quotes and the
          // semicolon stay in the text, so two targets read ("asteroid1_base" "asteroid2_base" ;
          // all 2 false).
          std::string raw;
          for (const std::string &r : v.raw)
            raw += (raw.empty() ? "" : " ") + r;
          t += " (" + raw + ")";
        } else {
          t += " " + v.text;
        }
      }
      out.push_back(t);
    }
    return out;
  }
  // Gives the entity's own rules in list order as target, comparison and result, with "deadly"
  // added only when that flag is set: "goo smaller 3 deadly".
  static std::vector<std::string> ruleTexts(const ElementEntity &e) {
    std::vector<std::string> out;
    for (const InteractionRule &r : e.getInteractionRules().getRules())
      out.push_back((r.all ? std::string("all") : r.typeName) + " " +
                    sizeComparisonName(r.condition) + " " + std::to_string(r.result) +
                    (r.deadlyEat ? " deadly" : ""));
    return out;
  }
};

TEST_F(CatalogueTest, EveryTableRowReadsAndNoNameRepeats) {
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(BuildRecord::instance().errors.empty()) << BuildRecord::instance().errors.front();
  std::set<std::string> names;
  for (const BuiltDefinition &d : BuildRecord::instance().definitions)
    EXPECT_TRUE(names.insert(d.name).second) << d.name << " added twice";
}

TEST_F(CatalogueTest, CountsAfterBuilderFive) {
  const int perBuilder[] = {23, 26, 42, 41, 133};
  // Indexed by the builder number itself, so slot 0 is spare and numbers up to 10 fit; a builder
  // 11 would need a longer array. The record also holds later builders' definitions, which are
  // counted but not compared.
  int counts[11] = {};
  int templates = 0, secondaries = 0;
  for (const BuiltDefinition &d : BuildRecord::instance().definitions) {
    ++counts[d.builder];
    templates += d.filing == "template";
    secondaries += d.filing == "secondary";
  }
  for (int b = 1; b <= 5; ++b)
    EXPECT_EQ(perBuilder[b - 1], counts[b]) << "builder " << b;
  // A type per base, prop and future-person family; the variants of
  // builder 5 keep their base's, so the goo's is the last type it makes.
  EXPECT_EQ(23 + 26 + 42 + 41 + 9 + 110, EntityAICategories::getInstance()->find("goo"));
  // Type ids count from 0 in build order. The sum above is 251, so 251 types come before the
  // goo's, and the last of builder 1's 23 bases has id 22.
  EXPECT_EQ(0, EntityAICategories::getInstance()->find("alamosaurus_base"));
  EXPECT_EQ(22, EntityAICategories::getInstance()->find("dragonfly_base"));
  // Builder 1 files 19 kinds; the props 110.
  int builderOneTemplates = 0, props = 0;
  for (const BuiltDefinition &d : BuildRecord::instance().definitions) {
    builderOneTemplates += d.builder == 1 && d.filing == "template";
    props += d.form == BlockForm::ImageDef;
  }
  EXPECT_EQ(19, builderOneTemplates);
  EXPECT_EQ(110, props);
  EXPECT_GT(templates, 0);
  EXPECT_GT(secondaries, 0);
}

TEST_F(CatalogueTest, BuildOrderOfBuilderFive) {
  const auto &defs = BuildRecord::instance().definitions;
  std::vector<std::string> names;
  for (const BuiltDefinition &d : defs)
    if (d.builder == 5)
      names.push_back(d.name);
  // The fixed indexes below reach 132, so a wrong size must end the test here. They split the
  // builder into 9 definitions up to shuriken_base, 110 props at 9 to 118, the goo at 119 and 13
  // variants at 120 to 132.
  ASSERT_EQ(133u, names.size());
  EXPECT_EQ("ballistabolt_base", names[0]);
  EXPECT_EQ("shuriken_base", names[8]);
  EXPECT_EQ("tree_oak", names[9]);
  EXPECT_EQ("shuriken", names[118]);
  EXPECT_EQ("goo", names[119]);
  EXPECT_EQ("ant_dino1", names[120]);
  EXPECT_EQ("butterfly2_dino1", names[132]);
}

// One expected definition. An empty calls or firstRep list means that part is not compared, while
// an empty displayKey, imageCell or rules is a real expectation that nothing is there.
struct Row {
  const char *name;
  const char *displayKey;
  const char *filing;                // "template name", "secondary name" or "none"
  std::vector<std::string> calls;    // the block's settings and sounds, in order
  std::vector<std::string> firstRep; // the first representation: kind, then calls
  size_t repCount;
  const char *imageCell;
  std::vector<std::string> rules; // the entity's rule list
};

TEST_F(CatalogueTest, DefinitionsMatchTheTables) {
  // The sun shows how rule order comes about. Its first rule call names the goo and a later one
  // names asteroid1_base and asteroid2_base; each named rule goes to the front in turn, so the
  // entity lists asteroid2_base, asteroid1_base, goo.
  const Row rows[] = {
      {"alamosaurus_base",
       "alamosaurus_disp",
       "template alamosaurus_base",
       {"setEatenSound dinobigherba", "setSteerByHeading true", "setTurnLikeVehicle false",
        "setMaxTurnSpeed 75", "setTurnAcceleration 300", "setRollRadius 0.2",
        "setBaseColour bd9338"},
       {"VisualRepAnimations", "setSpeedMapping false 1 0.01 100", "setSpeedRange 0 0.03",
        "addPart ala_stand_body_lower", "addPart ala_stand_body_upper",
        "addPart ala_stand_foot_left", "addPart ala_stand_foot_right",
        "addPart ala_stand_hand_left", "addPart ala_stand_hand_right", "addPart ala_stand_head",
        "addPart ala_stand_neck_1", "addPart ala_stand_neck_2", "addPart ala_stand_tail_1",
        "addPart ala_stand_tail_2", "addPart ala_stand_tail_3"},
       2,
       "",
       {}},
      {"shrew_base",
       "",
       "none",
       {"setEatenSound mouse", "setSteerByHeading true", "setTurnLikeVehicle false",
        "setMaxTurnSpeed 150", "setTurnAcceleration 600", "setRollRadius 0.2",
        "setBiteFraction 0.025", "setBaseColour 504030"},
       {"VisualRepAnimations", "setSpeedMapping true 0.3 0.1 5", "setSpeedRange 0.005 1000000",
        "addPart shrew_walk_arm_left", "addPart shrew_walk_arm_right", "addPart shrew_walk_body",
        "addPart shrew_walk_foot_lower_left", "addPart shrew_walk_foot_lower_right",
        "addPart shrew_walk_foot_upper_left", "addPart shrew_walk_foot_upper_right",
        "addPart shrew_walk_head", "addPart shrew_walk_leg_left", "addPart shrew_walk_leg_right",
        "addPart shrew_walk_tail"},
       1,
       "",
       {}},
      {"lava",
       "lava_disp",
       "template lava",
       {"setSteerByHeading true", "setTurnLikeVehicle false", "setMaxTurnSpeed 110",
        "setTurnAcceleration 440", "setRollRadius 0.4", "setBiteFraction 0.025",
        "setBaseColour a13516"},
       {"VisualRepAnimations", "setSpeedMapping false 1 0.01 100", "setSpeedRange 0 1000000",
        "addPart lava_1", "addPart lava_2", "addPart lava_3"},
       1,
       "",
       // A new named rule goes to the front: the list runs against the calls.
       {"goo largerequal 0", "goo smaller 3 deadly", "volcano all 0", "lava all 0", "all all 2"}},
      {"vacuum_base", "vacuum_disp", "template vacuum_base", {}, {}, 0, "vaccum", {}},
      {"fusioncell",
       "fusioncell_disp",
       "template fusioncell",
       {"setEatenSound electric", "setStatic true", "setBaseColour (0.717647,0.847059,0.678431,1)"},
       {},
       0,
       "fushion_cell",
       {}},
      {"leaf",
       "leaf_disp",
       "template leaf",
       {"setStatic true", "setBaseColour (0.443137,0.501961,0.27451,1)",
        "addInteractionRule (\"aphid_base\" all 1 false)"},
       {},
       0,
       "cucumberleaf",
       {"aphid_base all 1", "all all 0"}},
      {"sun",
       "sun_disp",
       "template sun",
       {"setEatenSound sizzle", "setStatic true", "setBaseColour (0.956863,0.635294,0.301961,1)",
        "setAngularDamping 0", "addInteractionRule (\"goo\" smaller 3 true)",
        "addInteractionRule (\"asteroid1_base\" \"asteroid2_base\" ; all 2 false)",
        "setBiteFraction 0.1"},
       {},
       0,
       "sun",
       {"asteroid2_base all 2", "asteroid1_base all 2", "goo smaller 3 deadly"}},
      {"blackhole",
       "blackhole_disp",
       "template blackhole",
       {"setStatic true", "setBaseColour 613e64"},
       {"VisualRepAnimations", "setSpeedMapping false 1 0.01 100", "addPart blackhole_walk"},
       1,
       "",
       {"goo smaller 3 deadly", "all smaller 2"}},
      {"ballistabolt_base",
       "ballistabolt_disp",
       "none",
       {"setExplodeSound ballistahit", "setSteerByHeading true", "setTurnLikeVehicle false",
        "setTransitionLevels 0", "setSizeRatio 2", "setLifetime 6", "setAngularDamping 0",
        "setLinearDamping 0", "setBiteCurvePoint1 0.025 0.1", "setBiteCurvePoint2 0.005 0.02",
        "setBaseColour 664f2f"},
       {},
       0,
       "ballista_bolt",
       {}},
      {"goo",
       "",
       "none",
       {"setExplodeSound explosion", "setIsPlayer true", "setPassesEdgeWalls false",
        "setGrowsByEating true", "setFieryExplosion true", "createSqueezeTracker", "createOnGround",
        "createPushBooster", "createStomach", "createColourModifier", "createSoundSet",
        "addWaterForce 3500 0", "setLinearDamping 0", "setAngularDamping 4"},
       {"VisualRepGoo"},
       1,
       "",
       {"shuriken_base all 1", "ballistabolt_base all 1", "laserbolt_simon3 all 4",
        "laserbolt_tank2 all 4", "laserbolt_tank1 all 1", "laserbolt_base all 1",
        "scientist_young_lab2 all 1", "scientist_old_lab2 all 1", "goo all 1", "all smaller 2"}},
      {"grasshopper_dino1",
       "grasshopper_disp",
       "template grasshopper",
       {},
       {},
       2,
       "",
       {"goo smaller 3"}},
      {"grasshopper_dino2",
       "grasshopper_disp",
       "secondary grasshopper",
       {},
       {},
       2,
       "",
       {"goo smaller 3"}},
      {"ant_explosive1",
       "",
       "secondary ant_base",
       {"setFieryExplosion true", "setExplodeSound explosion"},
       {},
       2,
       "",
       {"goo largerequal 0", "goo smaller 5", "all all 4"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const BuiltDefinition &d = built(row.name);
    // A name that was not built comes back as the empty record, which has no definition. Stopping
    // here keeps the last check from dereferencing a null pointer, and leaves the remaining rows
    // unchecked.
    ASSERT_TRUE(d.definition);
    EXPECT_EQ(d.definition, store->find(row.name));
    EXPECT_EQ(row.displayKey, d.displayKey);
    EXPECT_EQ(std::string(row.filing),
              d.filing == "none" ? d.filing : d.filing + " " + d.filingName);
    if (!row.calls.empty())
      EXPECT_EQ(row.calls, texts(d.calls));
    ASSERT_EQ(row.repCount, d.representations.size());
    if (!row.firstRep.empty()) {
      std::vector<std::string> rep{d.representations[0].kind};
      for (const std::string &t : texts(d.representations[0].calls))
        rep.push_back(t);
      EXPECT_EQ(row.firstRep, rep);
    }
    EXPECT_EQ(row.imageCell, d.imageCell);
    // Calls and looks were compared as the record keeps them; the rules come from the entity, so
    // this shows that the cells were also applied.
    EXPECT_EQ(row.rules, ruleTexts(*d.definition));
  }
}

TEST_F(CatalogueTest, OdditiesOfTheTablesAreKept) {
  // The cats add their left leg twice and no right leg.
  for (const char *name : {"cat_base", "simon_base", "simon_laser_base"}) {
    SCOPED_TRACE(name);
    const BuiltDefinition &d = built(name);
    ASSERT_EQ(2u, d.representations.size());
    for (const NotationGroup &rep : d.representations) {
      int left = 0, right = 0;
      for (const NotationCall &c : rep.calls) {
        if (c.op != "addPart" || c.args.empty())
          continue;
        const std::string &part = c.args[0].text;
        // "_leg_left" has nine characters. The length test comes first because size() - 9 would
        // wrap round for a shorter name and compare would throw. A name that is nothing but the
        // suffix is not counted.
        left += part.size() > 9 && part.compare(part.size() - 9, 9, "_leg_left") == 0;
        right += part.find("leg_right") != std::string::npos;
      }
      EXPECT_EQ(2, left);
      EXPECT_EQ(0, right);
    }
  }
  // The rich houses' pictures are spelled "richouse".
  const BuiltDefinition &house = built("egypt_rich_house_1");
  ASSERT_FALSE(house.representations.empty());
  bool richouse = false;
  for (const NotationCall &c : house.representations[0].calls)
    richouse = richouse || (!c.args.empty() && c.args[0].text.rfind("richouse", 0) == 0);
  EXPECT_TRUE(richouse);
  // The galactic core's coverage is locked before the intersections file.
  EXPECT_DOUBLE_EQ(0.75, built("galacticcore").definition->getCoverage());
  // The shuriken prop and the thrown shuriken are two definitions of one cell.
  EXPECT_NE(store->find("shuriken"), store->find("shuriken_base"));
  EXPECT_EQ(built("shuriken").imageCell, built("shuriken_base").imageCell);
  // The purple olive is tinted the orange-red its row gives, not purple.
  const auto olive = built("purple_olive").definition->getColour();
  // The expected bytes are 222, 93 and 68, which divided by 255 give about 0.871, 0.365 and 0.267.
  // The tolerance leaves room for rounding.
  EXPECT_NEAR(0xde / 255.0, olive.r, 1e-6);
  EXPECT_NEAR(0x5d / 255.0, olive.g, 1e-6);
  EXPECT_NEAR(0x44 / 255.0, olive.b, 1e-6);
}

TEST_F(CatalogueTest, VariantsCopyTheirBase) {
  const ElementEntityPtr base = store->find("ant_base");
  const ElementEntityPtr variant = store->find("ant_dino1");
  ASSERT_TRUE(base && variant);
  // A variant gets no type of its own; this is why the type count above leaves out builder 5's
  // variants.
  EXPECT_EQ(base->getTypeId(), variant->getTypeId());
  EXPECT_TRUE(variant->isLevelVariant());
  EXPECT_FALSE(base->isLevelVariant());
  EXPECT_EQ(base->getMaxTurnSpeed(), variant->getMaxTurnSpeed());
  // The base keeps no rule the variant was given.
  EXPECT_TRUE(base->getInteractionRules().getRules().empty());
  // The copy's controllers are its own.
  EXPECT_EQ(0, base->getControllerCount());
  ASSERT_EQ(2, variant->getControllerCount());
  EXPECT_EQ(EntityController::Evade, variant->getController(0)->getKind());
  EXPECT_EQ(EntityController::Avoid, variant->getController(1)->getKind());
  const BuiltDefinition &ant = built("ant_dino1");
  ASSERT_EQ(2u, ant.controllers.size());
  EXPECT_EQ("Evade", ant.controllers[0].kind);
  EXPECT_EQ("Avoid", ant.controllers[1].kind);
  // ant_dino1 and ant_dino2 differ in this first call, largerequal against all, so a controller
  // shared between the two variants would fail one of the two checks.
  EXPECT_EQ((std::vector<std::string>{"addAffectAll largerequal", "addDontAffect leaf",
                                      "addDontAffect leaf_maple", "setSpeed 0.75", "setAccel 3"}),
            texts(ant.controllers[1].calls));
  EXPECT_EQ((std::vector<std::string>{"addAffectAll all", "addDontAffect leaf",
                                      "addDontAffect leaf_maple", "setSpeed 0.75", "setAccel 3"}),
            texts(built("ant_dino2").controllers[1].calls));
}

TEST_F(CatalogueTest, GooControllerLeavesAloneWhatItsRulesName) {
  const BuiltDefinition &goo = built("goo");
  ASSERT_EQ(1u, goo.controllers.size());
  EXPECT_EQ("GreyGoo", goo.controllers[0].kind);
  std::vector<std::string> dontAffect;
  for (const NotationCall &c : goo.controllers[0].calls)
    if (c.op == "addDontAffect")
      dontAffect.push_back(c.args[0].text);
  std::vector<std::string> named;
  // The goo's list has ten rules, nine of them naming a type. Read backwards it runs from goo to
  // shuriken_base, the order in which the rules were given, and that is the order the controller's
  // calls must have.
  for (const InteractionRule &r : goo.definition->getInteractionRules().getRules())
    if (!r.all)
      named.push_back(r.typeName);
  // Named rules are listed newest first; the controller keeps call order.
  EXPECT_EQ(std::vector<std::string>(named.rbegin(), named.rend()), dontAffect);
  EXPECT_EQ(9u, dontAffect.size());
  EXPECT_TRUE(goo.definition->isPlayer());
  // The controller the goo steers by carries those rules.
  ASSERT_EQ(1, goo.definition->getControllerCount());
  const auto controller = goo.definition->getController(0);
  EXPECT_EQ(EntityController::GreyGoo, controller->getKind());
  int dontAffectRules = 0, allRules = 0;
  // The record's calls were checked above; this looks at the live controller. A type to leave
  // alone is a rule with affect false, nine here, and the single rule for all types has affect
  // true.
  for (const AffectEntityPtr &rule : controller->getRules()) {
    dontAffectRules += !rule->affect;
    allRules += rule->allTypes && rule->affect;
  }
  EXPECT_EQ(9, dontAffectRules);
  EXPECT_EQ(1, allRules);
}

TEST_F(CatalogueTest, FuturePeopleAreMadeByTheSharedOperation) {
  const BuiltDefinition &white = built("future_person_white_base");
  EXPECT_EQ(BlockForm::FuturePerson, white.form);
  EXPECT_EQ("template future_person", white.filing + " " + white.filingName);
  EXPECT_EQ("secondary future_person", built("future_person_green_base").filing + " " +
                                           built("future_person_green_base").filingName);
  EXPECT_EQ("futureperson_disp", white.displayKey);
  ASSERT_EQ(2u, white.representations.size());
  // Standing: mapping, range, three white parts, hair, the head in skin.
  EXPECT_EQ(7u, white.representations[0].calls.size());
  // Walking: mapping, range, 11 + 1 + 5 + 6 parts.
  EXPECT_EQ(25u, white.representations[1].calls.size());
  // The head is the last of the seven standing calls: mapping 0, range 1, white parts 2 to 4, hair
  // 5, head 6. Its second argument is the skin colour, checked for four values before they are
  // indexed.
  const NotationCall &head = white.representations[0].calls[6];
  EXPECT_EQ("future_person_stand_head", head.args[0].text);
  ASSERT_EQ(4u, head.args[1].tuple.size());
  EXPECT_NEAR(0.914, head.args[1].tuple[0], 1e-6);
  EXPECT_NEAR(0.734, head.args[1].tuple[1], 1e-6);
}

TEST_F(CatalogueTest, MissingContentIsReportedOncePerName) {
  // The tests run without content: each name is reported, once.
  const std::set<std::string> &missing = MissingNames::reported();
  // A report is the kind of content followed by the name asked for. The reports are a set, so
  // count is 1 for a reported name and 0 for any other.
  EXPECT_EQ(1u, missing.count("image cell oak"));
  EXPECT_EQ(1u, missing.count("string key bone_disp"));
  EXPECT_EQ(1u, missing.count("sound effect stonea"));
  // Every definition is there all the same.
  EXPECT_TRUE(store->find("tree_oak"));
}

TEST_F(CatalogueTest, DumpHasOneObjectPerDefinitionInBuildOrder) {
  std::ostringstream out;
  CatalogueJson::write(out);
  const std::string json = out.str();
  size_t objects = 0;
  for (size_t at = json.find("{\"name\": "); at != std::string::npos;
       at = json.find("{\"name\": ", at + 1))
    ++objects;
  EXPECT_EQ(store->getCount(), objects);
  EXPECT_LT(json.find("\"alamosaurus_base\""), json.find("\"tree_oak\""));
  // The closing quote after goo matters: without it the search would also match goo_enemy_base.
  EXPECT_LT(json.find("{\"name\": \"goo\""), json.find("{\"name\": \"ant_dino1\""));
  EXPECT_NE(std::string::npos, json.find("\"imageCell\": \"vaccum\""));
  EXPECT_EQ('[', json.front());
}

TEST_F(CatalogueTest, RepresentationsAreHandedToTheDefinitions) {
  // Standing and walking looks, chosen by speed.
  const ElementEntityPtr ala = store->find("alamosaurus_base");
  ASSERT_EQ(2, ala->getVisualRepCount());
  EXPECT_EQ(VisualRep::AnimationsKind, ala->getVisualRep(0)->getKind());
  // The standing look covers speeds 0 to 0.03, so 0.02 is inside and 0.04 outside. The walking
  // look must refuse 0.004 and take 0.04, so a very slow entity stands and a faster one walks.
  EXPECT_TRUE(ala->getVisualRep(0)->isInSpeedRange(0.02));
  EXPECT_FALSE(ala->getVisualRep(0)->isInSpeedRange(0.04));
  EXPECT_FALSE(ala->getVisualRep(1)->isInSpeedRange(0.004));
  EXPECT_TRUE(ala->getVisualRep(1)->isInSpeedRange(0.04));
  // The ballista fires through a triggered look.
  const ElementEntityPtr ballista = store->find("ballista_base");
  ASSERT_EQ(2, ballista->getVisualRepCount());
  EXPECT_EQ(VisualRep::OnShoot, ballista->getVisualRep(1)->getTrigger());
  EXPECT_EQ(VisualRep::ImagesKind, store->find("green_grape")->getVisualRep(0)->getKind());
  // The goo and the enemy goo are drawn as goo.
  EXPECT_TRUE(store->find("goo")->getGooVisualRep());
  EXPECT_TRUE(store->find("goo_enemy_base")->getGooVisualRep());
  // Props and projectiles draw a single picture instead.
  for (const char *name : {"tree_oak", "ballistabolt_base", "shuriken_base", "earth_base"})
    EXPECT_EQ(0, store->find(name)->getVisualRepCount()) << name;
  // Variants are drawn as their base.
  EXPECT_EQ(store->find("ant_base")->getVisualRepCount(),
            store->find("ant_dino1")->getVisualRepCount());
}

// The notation itself, case by case.
TEST(CatalogueNotation, ReadsCallsRulesAndGroups) {
  std::string error;
  auto calls = Notation::parseCalls(
      "`addColouredPart` `cow_` + {a, b}, each with (0.5, 0.25, 1, 1); `setBaseColour` \"bd9338\"; "
      "`addDontAffect` \"x\", \"y\"; `addAffect` \"goo\" larger; no gallery filing; no "
      "`createSprite`",
      error);
  EXPECT_EQ("", error);
  // Six entries give eight calls: the braces make one call per part, each with the tuple, and the
  // comma in addDontAffect makes one per name. The values of addAffect are parted by a space and
  // stay together in one call.
  ASSERT_EQ(8u, calls.size());
  EXPECT_EQ("cow_a", calls[0].args[0].text);
  EXPECT_EQ("cow_b", calls[1].args[0].text);
  EXPECT_EQ(NotationValue::Tuple, calls[1].args[1].kind);
  EXPECT_EQ("bd9338", calls[2].args[0].text);
  EXPECT_EQ("y", calls[4].args[0].text);
  EXPECT_EQ(2u, calls[5].args.size());
  EXPECT_EQ("noFiling", calls[6].op);
  EXPECT_EQ("noCreateSprite", calls[7].op);

  auto rules = Notation::parseRules(
      "(\"a\", \"b\"; all, 0, false); (\"goo\", smaller, 3, true); (all, smaller, 2)", error);
  EXPECT_EQ("", error);
  // Names before the semicolon share one rule. The third rule leaves out the last value, which a
  // rule for all may do; the malformed rules below show that a named one may not.
  ASSERT_EQ(3u, rules.size());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), rules[0].targets);
  EXPECT_TRUE(rules[1].flag);
  EXPECT_TRUE(rules[2].all);
  EXPECT_EQ(2, rules[2].result);

  auto groups = Notation::parseGroups(
      "Evade: `setSpeed` 1 · Avoid: `addAffectAll` all · `VisualRepGoo` · `imageCell` \"x\"",
      error);
  EXPECT_EQ("", error);
  // The middle dot parts the groups. A group's kind is the word before the colon or, without one,
  // the name of its call, so imageCell names its group, whose first call carries "x".
  ASSERT_EQ(4u, groups.size());
  EXPECT_EQ("Avoid", groups[1].kind);
  EXPECT_EQ("VisualRepGoo", groups[2].kind);
  EXPECT_EQ("imageCell", groups[3].kind);
  EXPECT_EQ("x", groups[3].calls[0].args[0].text);
}

// Numbers keep their text and the value strtod gives it, in calls and in
// tuples alike, whatever the locale-free reader makes of the form.
TEST(CatalogueNotation, NumbersReadAsStrtodReadsThem) {
  // The odd forms are the point: strtod stops at the first character it cannot use, so 1.5.2 gives
  // 1.5 and 3px gives 3, while 0x10 gives 16 and 1e999 overflows to infinity.
  const char *numbers[] = {"0.025", "-3",  ".5",   "1000000", "0.281", "2.",  "1e3",
                           "0x10",  "1.5.2", "007", "3px",    "1e999", "-0.0", "12345678901234567890"};
  for (const char *number : numbers) {
    SCOPED_TRACE(number);
    std::string error;
    const std::string text = number;
    auto calls = Notation::parseCalls("`setSpeed` " + text + "; `setColour` (" + text + ", 1, 1, 1)",
                                      error);
    EXPECT_EQ("", error);
    ASSERT_EQ(2u, calls.size());
    ASSERT_EQ(NotationValue::Number, calls[0].args[0].kind);
    // The text is kept whole even where only its start was read as a number: 3px keeps its letters
    // beside the value 3.
    EXPECT_EQ(text, calls[0].args[0].text);
    const double expected = std::strtod(number, nullptr);
    EXPECT_EQ(expected, calls[0].args[0].number);
    // Minus zero equals zero, so only the sign bit shows whether the minus of -0.0 was kept.
    EXPECT_EQ(std::signbit(expected), std::signbit(calls[0].args[0].number));
    ASSERT_EQ(NotationValue::Tuple, calls[1].args[0].kind);
    // An exact comparison: a tuple that held its values as float would already fail at 0.025.
    EXPECT_EQ(expected, calls[1].args[0].tuple[0]);
  }
}

TEST(CatalogueNotation, MalformedCellsReportAndStop) {
  // In turn: an unclosed quote, a name without its back quotes, an unclosed brace, words that are
  // no known phrase, and a stray character after a call.
  const char *bad[] = {"`setSpeed` \"open", "setSpeed 1", "`addPart` `a_` + {b, c", "no such thing",
                       "`x` ~"};
  for (const char *cell : bad) {
    // A new text for each cell, or the message of the one before could hide a cell that reports
    // nothing.
    std::string error;
    Notation::parseCalls(cell, error);
    EXPECT_NE("", error) << cell;
  }
  // In turn: a named rule without its last value, no brackets, a result that is not a number, and
  // a rule with its names before a semicolon that again lacks the last value.
  const char *badRules[] = {"(\"goo\", smaller, 3)", "goo", "(all, smaller, x)", "(\"a\"; all, 0)"};
  for (const char *cell : badRules) {
    std::string error;
    Notation::parseRules(cell, error);
    EXPECT_NE("", error) << cell;
  }
}

} // namespace
