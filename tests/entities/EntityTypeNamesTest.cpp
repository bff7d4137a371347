/*
 * Checks the table that gives each registered type name a number, and how entities take theirs
 * from it. setName with true registers the name and takes the new id; with false it changes only
 * the name, and the id copied from the base stays. The table is a singleton, so the fixture
 * deletes it around each test to let the ids start at 0.
 */
#include "entities/entity/ElementEntity.h"
#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

namespace {

class EntityTypeNames : public ::testing::Test {
protected:
  void SetUp() override { EntityAICategories::deleteInstance(); }
  void TearDown() override { EntityAICategories::deleteInstance(); }
  // Fetched anew on each call, since a kept reference would dangle after deleteInstance.
  EntityAICategories &table() { return *EntityAICategories::getInstance(); }
};

TEST_F(EntityTypeNames, IdsAreDenseFromZeroAndARepeatedNameGetsANewOne) {
  EXPECT_EQ(table().find("ant_base"), -1);
  EXPECT_EQ(table().add("ant_base"), 0);
  EXPECT_EQ(table().add("goo"), 1);
  EXPECT_EQ(table().add("ant_base"), 2);
  // Of two rows with the same name, the first is found.
  EXPECT_EQ(table().find("ant_base"), 0);
  EXPECT_EQ(table().find("goo"), 1);
  // Byte-wise and whole-name only.
  EXPECT_EQ(table().find("Goo"), -1);
  EXPECT_EQ(table().find("go"), -1);
  EXPECT_EQ(table().find(""), -1);
  EXPECT_EQ(table().getCount(), 3);
}

TEST_F(EntityTypeNames, DeletedTableStartsAgainEmpty) {
  table().add("goo");
  EntityAICategories::deleteInstance();
  EXPECT_EQ(table().getCount(), 0);
  EXPECT_EQ(table().find("goo"), -1);
}

TEST_F(EntityTypeNames, NewTypeNamesAreRegisteredAndVariantsKeepTheirBasesId) {
  ElementEntity base;
  EXPECT_EQ(base.getTypeId(), -1);
  base.setName("possum_base", true);
  ElementEntity other;
  other.setName("rat_base", true);
  EXPECT_EQ(base.getTypeId(), 0);
  EXPECT_EQ(other.getTypeId(), 1);

  ElementEntity variant(base);
  variant.setName("possum_dino1", false);
  EXPECT_EQ(variant.getName(), "possum_dino1");
  EXPECT_EQ(variant.getTypeId(), base.getTypeId());
  EXPECT_EQ(table().find("possum_dino1"), -1);

  // A variant that needs a type of its own gets the next id.
  ElementEntity own(base);
  own.setName("possum_baby1", true);
  // The variant possum_dino1 took no row, so the next free id is 2.
  EXPECT_EQ(own.getTypeId(), 2);
  EXPECT_EQ(table().find("possum_baby1"), 2);
  EXPECT_EQ(base.getName(), "possum_base");
}

} // namespace
