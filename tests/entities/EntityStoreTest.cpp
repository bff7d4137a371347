/*
 * Checks the store that maps names to shared entity definitions, from its building through
 * finalise to its deletion. Registered builders fill the store on the first getInstance; finalise
 * then visits the definitions, resolves the type names in their rules and sets the global
 * gooTypeId. Type ids come from a separate table in the order of registration, so the order of the
 * base calls decides the expected numbers. A built store is kept, so new builders take effect only
 * after it has been deleted.
 */
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/EntitySingletons.h"
#include "entities/store/StoreCatalogueHost.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/entities/StoreTestSupport.h"
#include "tests/gui/UserFolderSandbox.h"

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <cmath>

namespace {

using EntityStore = EntitySingletonsFixture;

TEST_F(EntityStore, AddFindAndGetByName) {
  ElementEntityDefs store;
  ElementEntityPtr ant = base("ant_base");
  store.add(ant);
  // An empty pointer is ignored, so the count stays at 1.
  store.add(ElementEntityPtr());
  EXPECT_EQ(store.getCount(), 1u);
  EXPECT_EQ(store.find("ant_base"), ant);
  EXPECT_EQ(store.get("ant_base"), ant.get());
  // A miss never inserts.
  EXPECT_FALSE(store.find("ant"));
  EXPECT_EQ(store.get("Ant_base"), nullptr);
  EXPECT_EQ(store.getCount(), 1u);
}

TEST_F(EntityStore, ASecondDefinitionOfANameReplacesTheFirstWhoseTypeStaysTaken) {
  ElementEntityDefs store;
  ElementEntityPtr first = base("bone1");
  boost::weak_ptr<ElementEntity> firstAlive = first;
  store.add(first);
  // Drops the test's own reference. The store then holds the last one, and the weak pointer can
  // tell when it lets go.
  first.reset();
  ElementEntityPtr second = base("bone1");
  store.add(second);
  EXPECT_EQ(store.getCount(), 1u);
  EXPECT_EQ(store.find("bone1"), second);
  EXPECT_TRUE(firstAlive.expired()) << "the store let go of the replaced definition";
  // Each base call registers the name anew, giving ids 0 and 1. A lookup by name finds the first
  // row and answers 0, although the stored definition has 1.
  EXPECT_EQ(second->getTypeId(), 1);
  EXPECT_EQ(EntityAICategories::getInstance()->find("bone1"), 0);
}

TEST_F(EntityStore, BuildersRunOnceInOrderOnTheStoreUnderConstruction) {
  std::vector<std::string> steps;
  ElementEntityDefs *seen = nullptr;
  ElementEntityDefs *fromInside = nullptr;
  // Tells a null answer from a question never asked, as fromInside starts out null.
  bool askedInside = false;
  ElementEntityDefs::setBuilders({
      [&](ElementEntityDefs &store) {
        steps.push_back("bases");
        seen = &store;
        store.add(base("possum_base"));
      },
      [&](ElementEntityDefs &store) {
        steps.push_back("variants");
        // Asking for the instance from within a builder yields null and writes the one log line
        // expected below.
        fromInside = ElementEntityDefs::getInstance();
        askedInside = true;
        ASSERT_NE(store.get("possum_base"), nullptr) << "earlier builders' bases are there";
        store.add(variant(*store.get("possum_base"), "possum_dino1"));
      },
  });
  LogCapture logged;
  ElementEntityDefs *store = ElementEntityDefs::getInstance();
  EXPECT_EQ(steps, (std::vector<std::string>{"bases", "variants"}));
  EXPECT_EQ(seen, store);
  EXPECT_TRUE(askedInside);
  EXPECT_EQ(fromInside, nullptr) << "not published while building";
  EXPECT_EQ(logged.lines.size(), 1u);
  EXPECT_EQ(store->getCount(), 2u);
  EXPECT_EQ(ElementEntityDefs::getInstance(), store);
  EXPECT_EQ(steps.size(), 2u) << "built once";
}

TEST_F(EntityStore, DeletingTheStoreLeavesHeldDefinitionsAlive) {
  ElementEntityPtr goo = base("goo");
  // The lambda captures goo by reference and so adds nothing to its use count, which has to be
  // exactly 1 at the end.
  ElementEntityDefs::setBuilders({[&](ElementEntityDefs &store) { store.add(goo); }});
  ElementEntityPtr held = ElementEntityDefs::getInstance()->find("goo");
  goo.reset();
  ElementEntityDefs::deleteInstance();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->getName(), "goo");
  EXPECT_EQ(held.use_count(), 1);
}

TEST_F(EntityStore, ReleaseHooksRunOnceWhenTheStoreGoesBeforeItsDefinitions) {
  std::vector<std::string> steps;
  boost::weak_ptr<ElementEntity> goo;
  {
    ElementEntityDefs store;
    store.add(base("goo"));
    goo = store.find("goo");
    // The name is captured by value because the hooks run after the loop, when the store is
    // destroyed. A hook that ran after goo was gone would add the word late to its step.
    for (const char *name : {"record", "notes"})
      store.onRelease(
          [&, name] { steps.push_back(std::string(name) + (goo.expired() ? " late" : "")); });
    EXPECT_TRUE(steps.empty());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"record", "notes"}));
  EXPECT_TRUE(goo.expired());
}

TEST_F(EntityStore, FinaliseVisitsDefinitionsInByteOrderOfTheirNames) {
  std::vector<std::string> visits;
  ElementEntityDefs store;
  for (const char *name : {"bambiraptor_base", "goo", "ant_dino1", "Zebra_base", "ant_base"})
    store.add(ElementEntityPtr(new RuleProbe(name, true, &visits)));
  store.finalise();
  // Capitals come before small letters in byte order, so Zebra_base leads. The ids follow creation
  // instead: goo was made second and has id 1, though it is visited last.
  EXPECT_EQ(visits, (std::vector<std::string>{"Zebra_base", "ant_base", "ant_dino1",
                                              "bambiraptor_base", "goo"}));
  EXPECT_EQ(gooTypeId, store.get("goo")->getTypeId());
  EXPECT_EQ(gooTypeId, 1);
}

TEST_F(EntityStore, RuleNamesResolveAtFinaliseWhateverBuilderMadeTheirType) {
  ElementEntityDefs store;
  // The rule names a type the catalogue creates only later, one it never
  // creates, and one whose name is in the table twice.
  boost::shared_ptr<RuleProbe> cat(
      new RuleProbe("cat_base", true, nullptr, {"rat_lab1", "unicorn", "goo", "cat_base"}));
  store.add(cat);
  store.add(base("goo"));
  store.add(base("goo"));
  // So far cat_base has id 0 and the two goos have 1 and 2. rat_base takes 3, its variant shares
  // that 3 without a row in the table, and the rat_lab1 made by base gets 4.
  ElementEntityPtr rat = base("rat_base");
  store.add(variant(*rat, "rat_lab1"));
  store.add(base("rat_lab1")); // a variant with a type of its own
  store.finalise();
  // A rule name resolves to the first row with that name, so goo gives 1 here, while gooTypeId
  // comes from the stored definition and is 2.
  EXPECT_EQ(cat->resolved, (std::vector<int>{4, -1, 1, 0}));
  EXPECT_EQ(gooTypeId, 2) << "the stored goo is the second one";
}

TEST_F(EntityStore, WithoutGooFinaliseLeavesNoGooType) {
  ElementEntityDefs store;
  store.add(base("ant_base"));
  // A stale value shows that finalise resets the id when there is no goo, rather than leaving it
  // alone.
  gooTypeId = 7;
  store.finalise();
  EXPECT_EQ(gooTypeId, -1);
}

TEST(RuleTypeNamesTest, EachDistinctNameIsLookedUpOnce) {
  // This test runs without the fixture, so it empties the shared table itself, before and after.
  EntityAICategories::deleteInstance();
  EntityAICategories *table = EntityAICategories::getInstance();
  table->add("goo");
  table->add("ant_base");
  RuleTypeNames names;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(names.resolve("ant_base"), 1);
    EXPECT_EQ(names.resolve("goo"), 0);
    EXPECT_EQ(names.resolve("nothing"), -1);
  }
  // Nine calls lead to three lookups, so the miss with its -1 is remembered as well.
  EXPECT_EQ(names.getLookupCount(), 3u);
  EntityAICategories::deleteInstance();
}

TEST_F(EntityStore, MissingIntersectionsFileIsLoggedOnceAndChangesNothing) {
  ElementEntityDefs store;
  ElementEntityPtr ant = base("ant_base");
  ant->setNatWidth(64);
  ant->setCoverage(0.45);
  store.add(ant);
  const std::string path = store.getIntersectionsPath();
  // The file name has 23 characters. With a shorter path the subtraction below would wrap around.
  ASSERT_GE(path.size(), 23u);
  EXPECT_EQ(path.substr(path.size() - 23), "entityintersections.xml");
  LogCapture logged;
  store.loadIntersections();
  EXPECT_EQ(logged.lines.size(), 1u);
  EXPECT_EQ(ant->getNatWidth(), 64);
  EXPECT_DOUBLE_EQ(ant->getCoverage(), 0.45);
}

TEST_F(EntityStore, GooSizingForTheWorldComesFromTheStoredGoo) {
  StoreCatalogueHost host;
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) { store.add(base("ant_base")); }});
  EXPECT_FALSE(host.hasGooDefinition());
  EXPECT_EQ(host.gooAreaToScale(100.0), 0.0);
  EXPECT_EQ(host.gooScaleToArea(10.0), 0.0);
  EXPECT_TRUE(host.readsRecords());

  // Deletes the store without a goo, so that the next request runs the new builders.
  ElementEntityDefs::deleteInstance();
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) {
    ElementEntityPtr goo = base("goo");
    goo->setCoverageFixed(0.5);
    goo->setAspectRatio(2.0);
    store.add(goo);
  }});
  EXPECT_TRUE(host.hasGooDefinition());
  // Coverage 0.5 times aspect ratio 2 is 1, so the scale is the plain root of the area.
  EXPECT_DOUBLE_EQ(host.gooAreaToScale(100.0), 10.0);
  EXPECT_DOUBLE_EQ(host.gooScaleToArea(10.0), 100.0);
}

TEST_F(EntityStore, ShutDownDeletesTheThreeSingletonsInOrderWithTheirLines) {
  UserFolderSandbox sandbox;
  ElementEntityDefs::setBuilders({[](ElementEntityDefs &store) {
    ElementEntityPtr goo = base("goo");
    EatenEntityDefs::getInstance()->addTemplate("goo", goo);
    store.add(goo);
  }});
  // Runs the builder, which also brings the other two singletons into being before they are
  // deleted.
  ElementEntityDefs::getInstance();
  EatenEntityDefs::getInstance()->buildEatenDefs();
  EntitySingletons::deleteAll();
  EXPECT_EQ(sandbox.debugLog(), "Delete ElementEntityDefs Instance\n"
                                "Delete EatenEntityDefs Instance\n"
                                "Delete EntityAICategories Instance\n");
  EXPECT_EQ(EatenEntityDefs::getInstance()->getCount(), 0);
  EXPECT_EQ(EntityAICategories::getInstance()->getCount(), 0);
}

} // namespace
