/*
 * Checks how the eaten catalogue numbers its kinds and passes the numbers on to entity
 * definitions. Templates and secondaries are filed first, and buildEatenDefs then gives each kind
 * its index, makes its display copy and marks the definitions attached to it. Definitions that
 * belong to no kind keep -1. The catalogue is a singleton, so each test fills it through
 * getInstance.
 */
#include "entities/eaten/EatenEntityDefs.h"
#include "tests/entities/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

using EatenDefs = EntitySingletonsFixture;

// A small catalogue as the builders file it: kinds by their own name and by
// a shorter kind name, variants attached to their base's kind, a secondary
// filed before its kind, a duplicate kind name, a secondary naming no kind,
// and definitions filed nowhere.
TEST_F(EatenDefs, EveryDefinitionGetsTheIndexOfItsKind) {
  EatenEntityDefs &eaten = *EatenEntityDefs::getInstance();
  ElementEntityPtr maiasaura = base("maiasaura_base");
  ElementEntityPtr maiaDino1 = variant(*maiasaura, "maiasaura_dino1");
  ElementEntityPtr maiaDino2 = variant(*maiasaura, "maiasaura_dino2");
  ElementEntityPtr personA = base("future_person_a");
  ElementEntityPtr personB = base("future_person_b");
  ElementEntityPtr personFuture1 = variant(*personA, "future_person_a_future1");
  ElementEntityPtr mau = base("mau_base");
  ElementEntityPtr mauAgain = base("mau_kitten");
  ElementEntityPtr stray = variant(*mau, "mau_stray");
  ElementEntityPtr goo = base("goo");
  ElementEntityPtr laser = base("laserbolt");

  // A secondary may be filed before its kind because names are matched in buildEatenDefs, not when
  // they are filed.
  eaten.addSecondaryTemplate("maiasaura_base", maiaDino1); // before its kind
  eaten.addTemplate("maiasaura_base", maiasaura);
  eaten.addTemplate("future_person", personA);
  eaten.addTemplate("mau", mau);
  eaten.addTemplate("mau", mauAgain); // a second kind of the same name
  // An empty pointer makes no kind and uses up no index, which is why the count below is 4
  // although five templates are filed.
  eaten.addTemplate("future_person_b", ElementEntityPtr());
  eaten.addSecondaryTemplate("maiasaura_base", maiaDino2);
  // The name given here decides the kind, not the entity's own name, so this separate base shares
  // index 1 with future_person_a.
  eaten.addSecondaryTemplate("future_person", personB);
  eaten.addSecondaryTemplate("future_person", personFuture1);
  // Two kinds are called mau, at 2 and 3; a secondary goes to the first of them, so the stray gets
  // 2.
  eaten.addSecondaryTemplate("mau", stray);
  eaten.addSecondaryTemplate("laser", laser); // no such kind
  eaten.buildEatenDefs();

  const struct {
    ElementEntityPtr definition;
    int index;
  } cases[] = {
      {maiasaura, 0}, {maiaDino1, 0},     {maiaDino2, 0}, {personA, 1},
      {personB, 1},   {personFuture1, 1}, {mau, 2},       {mauAgain, 3},
      {stray, 2},     {goo, -1},          {laser, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.definition->getEatenIndex(), c.index) << c.definition->getName();

  ASSERT_EQ(eaten.getCount(), 4);
  const char *names[] = {"maiasaura_base", "future_person", "mau", "mau"};
  for (int i = 0; i < eaten.getCount(); ++i) {
    EatenEntityDefPtr kind = eaten.getEatenDef(i);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->getName(), names[i]);
    // The display copy carries the index as well, so the kind can be found from either entity.
    EXPECT_EQ(kind->getEntity()->getEatenIndex(), i);
  }
  EXPECT_EQ(eaten.getEatenDef(1)->getEntity()->getName(), "future_person_a");
  EXPECT_FALSE(eaten.getEatenDef(-1));
  EXPECT_FALSE(eaten.getEatenDef(4));
}

TEST_F(EatenDefs, DisplayCopyIsItsOwnEntityAndLaterClonesInheritTheIndex) {
  EatenEntityDefs &eaten = *EatenEntityDefs::getInstance();
  ElementEntityPtr frog = base("frog_base");
  frog->setNatWidth(80);
  // Cloned ahead of the build on purpose: the index is copied at cloning time and does not reach
  // earlier copies.
  ElementEntityPtr before = frog->cloneInto();
  eaten.addTemplate("frog_base", frog);
  eaten.buildEatenDefs();

  ElementEntityPtr display = eaten.getEatenDef(0)->getEntity();
  ASSERT_TRUE(display);
  EXPECT_NE(display, frog);
  EXPECT_EQ(display->getName(), "frog_base");
  EXPECT_EQ(display->getNatWidth(), 80);
  // Both values are changed on the copy to show that the original keeps its width of 80 and its
  // index of 0.
  display->setNatWidth(10);
  display->setEatenIndex(5);
  EXPECT_EQ(frog->getNatWidth(), 80);
  EXPECT_EQ(frog->getEatenIndex(), 0);

  EXPECT_EQ(frog->cloneInto()->getEatenIndex(), 0);
  EXPECT_EQ(before->getEatenIndex(), -1) << "a copy made before the build has no kind";
}

TEST_F(EatenDefs, EmptyCatalogueHasNoKinds) {
  // Building with nothing filed is allowed and leaves even position 0 without a kind.
  EatenEntityDefs::getInstance()->buildEatenDefs();
  EXPECT_EQ(EatenEntityDefs::getInstance()->getCount(), 0);
  EXPECT_FALSE(EatenEntityDefs::getInstance()->getEatenDef(0));
}

} // namespace
