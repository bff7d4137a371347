// The build record lives as long as the store it describes: the definitions
// it keeps go with that store at shut-down, not when the next build starts.
#include "catalogue/blocks/BlockWalker.h"
#include "catalogue/blocks/BuildRecord.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <memory>
#include <vector>

namespace {

using namespace CatalogueRows;

// Builds small stores from handwritten block tables and checks what the shared build record holds
// while they live and after they go. Each store gets one builder, which first calls startBuild to
// tie the record to that store and then walks a table into it. The tests then compare the record
// with the stores, and destroy the stores in a chosen order.
const CatalogueBlock kBlocks[] = {
    base("pebble", "-", "-", "no gallery filing", "-", "(all, all, 0)"),
    variant("pebble_dino1", "pebble", "-", "no filing", "-", "-"),
};

std::vector<ElementEntityDefs::Builder> recordedBuild() {
  return {[](ElementEntityDefs &store) {
    BuildRecord::instance().startBuild(store);
    BlockWalker::walk(store, kBlocks, 1);
  }};
}

class BuildRecordTest : public ::testing::Test {
protected:
  void SetUp() override { forget(); }
  void TearDown() override { forget(); }
  // The record and the two singletons outlive a test, so they are emptied before and after each
  // one; leftovers would upset the counts of definitions.
  static void forget() {
    BuildRecord::instance().clear();
    EatenEntityDefs::deleteInstance();
    EntityAICategories::deleteInstance();
  }
};

TEST_F(BuildRecordTest, ReleasedWithTheStoreItDescribesAndNoOtherStore) {
  auto older = std::make_unique<ElementEntityDefs>(recordedBuild());
  // A weak pointer does not keep the definition alive, so expired() turns true only once both the
  // store and the record have let go of it.
  boost::weak_ptr<ElementEntity> olderPebble = older->find("pebble");
  // The second startBuild replaces what the first build recorded: with both stores alive the
  // record has 2 definitions, not 4.
  auto newer = std::make_unique<ElementEntityDefs>(recordedBuild());
  boost::weak_ptr<ElementEntity> newerVariant = newer->find("pebble_dino1");
  ASSERT_EQ(BuildRecord::instance().definitions.size(), 2u) << "the newer build only";
  EXPECT_EQ(BuildRecord::instance().definitions.back().definition, newer->find("pebble_dino1"));

  older.reset();
  EXPECT_TRUE(olderPebble.expired());
  EXPECT_EQ(BuildRecord::instance().definitions.size(), 2u)
      << "the older store's end leaves the newer record alone";
  ASSERT_NE(BuildRecord::instance().find("pebble_dino1"), nullptr);

  newer.reset();
  EXPECT_TRUE(BuildRecord::instance().definitions.empty());
  EXPECT_EQ(BuildRecord::instance().find("pebble"), nullptr);
  EXPECT_TRUE(newerVariant.expired()) << "nothing keeps a definition past its store";
}

// A variant's record starts with its base's representations and
// controllers; what the variant adds stays its own.
TEST_F(BuildRecordTest, VariantsShareTheirBasesGroupsUntilTheyAddTheirOwn) {
  static const CatalogueBlock blocks[] = {
      base("shell", "-", "-", "no filing", "`VisualRepGoo` · `VisualRepGoo`", "-",
           "Evade: `setSpeed` 2"),
      variant("shell_dino1", "shell", "-", "no filing", "-", "Avoid: `setAccel` 3"),
      variant("shell_dino2", "shell", "-", "no filing", "-", "-"),
  };
  ElementEntityDefs store({[](ElementEntityDefs &s) {
    BuildRecord::instance().startBuild(s);
    BlockWalker::walk(s, blocks, 1);
  }});
  const BuildRecord &record = BuildRecord::instance();
  ASSERT_EQ(record.definitions.size(), 3u);
  const BuiltDefinition &shell = record.definitions[0], &dino1 = record.definitions[1],
                        &dino2 = record.definitions[2];
  for (const BuiltDefinition *d : {&shell, &dino1, &dino2})
    EXPECT_EQ(d->representations.size(), 2u) << d->name;
  // The base has one controller and dino1 adds a second. Had the addition gone into a group list
  // still shared with the base, shell and dino2 would show 2 as well.
  ASSERT_EQ(shell.controllers.size(), 1u) << "the base keeps only its own";
  ASSERT_EQ(dino1.controllers.size(), 2u);
  EXPECT_EQ(dino1.controllers[0].kind, "Evade");
  EXPECT_EQ(dino1.controllers[1].kind, "Avoid");
  EXPECT_EQ(dino1.controllers[1].calls.size(), 1u);
  ASSERT_EQ(dino2.controllers.size(), 1u) << "nor the other variant";
  EXPECT_EQ(dino2.controllers.front().kind, "Evade");
}

} // namespace
