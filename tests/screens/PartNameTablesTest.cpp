// The tables keyed by level part name: colours by the first key that begins
// the name, and the special list.
#include "screens/game/PartNameTables.h"

#include <gtest/gtest.h>

namespace {

TEST(PartNameTables, ColourComesFromTheFirstKeyThatBeginsTheName) {
  struct Case {
    const char *name;
    const char *colour; // null: grey 0.5
  };
  const Case cases[] = {
      {"dino10", "554321"},     // dino1 comes before any longer key
      {"dino5b", "899434"},     {"bone2", "899434"},      {"grass10a", "464544"},
      {"dinowater1a", "454e80"}, {"dinowater1b2", "c0b391"}, {"egypt1a", "403417"},
      {"egypt1c", "96907f"},    {"lab1a", "dee1e6"},      {"lab1c", "c1d2d7"},
      {"rometoga", "60605a"},   {"future1c", "6c82a1"},   {"future1zl", "888c61"},
      {"future1zo", "ffffff"},  {"future1zk", "000000"},  // no row of its own: future1
      {"futureshuttle", "000000"}, {"worm1", "554321"},
      {"lab2", nullptr},        {"", nullptr},            {"Dino1", nullptr},
  };
  PartNameTables tables;
  for (const Case &c : cases) {
    const Colour got = tables.levelNameToColour(c.name);
    const Colour want = c.colour ? Colour(c.colour) : Colour(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(got.r, want.r) << c.name;
    EXPECT_FLOAT_EQ(got.g, want.g) << c.name;
    EXPECT_FLOAT_EQ(got.b, want.b) << c.name;
    EXPECT_FLOAT_EQ(got.a, 1.0f) << c.name;
  }
}

TEST(PartNameTables, SpecialListIsExactNames) {
  PartNameTables tables;
  for (const char *name : {"dino10", "romeglad1b", "romegladcas1b", "future1l", "romemosaik1a", "egypt1d", "egypt1e"})
    EXPECT_TRUE(tables.levelInSpecialList(name)) << name;
  for (const char *name : {"dino1", "dino100", "egypt1", "future1l2", ""})
    EXPECT_FALSE(tables.levelInSpecialList(name)) << name;
  EXPECT_TRUE(tables.levelIsSpecialSingle("dino10"));
  EXPECT_FALSE(tables.levelIsSpecialSingle("egypt1d"));
}

} // namespace
