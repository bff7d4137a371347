// The eaten totals see the gallery's kinds through the adapter.
#include "entities/eaten/EatenCatalogueAdapter.h"
#include "tests/entities/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

using EatenCatalogueView = EntitySingletonsFixture;

TEST_F(EatenCatalogueView, KindsInIndexOrderWithTheirDisplayCopiesIndex) {
  EatenEntityDefs &eaten = *EatenEntityDefs::getInstance();
  eaten.addTemplate("mau", base("mau_base"));
  eaten.addTemplate("frog", base("frog_base"));
  eaten.addTemplate("mau", base("mau_kitten"));
  // Made before the build and used after it, so the adapter has to read the definitions at each
  // call rather than keep a copy.
  EatenCatalogueAdapter catalogue;
  EXPECT_EQ(catalogue.size(), 0); // not built yet
  eaten.buildEatenDefs();

  ASSERT_EQ(catalogue.size(), 3);
  const char *names[] = {"mau", "frog", "mau"};
  for (int i = 0; i < 3; ++i) {
    std::string name;
    // Neither a valid index nor the -1 of "no kind", so an output left unwritten would show up.
    int index = -2;
    ASSERT_TRUE(catalogue.getEntry(i, &name, &index));
    EXPECT_EQ(name, names[i]);
    EXPECT_EQ(index, i);
  }
  // Both outputs are optional; the return value alone tells whether the position exists.
  EXPECT_TRUE(catalogue.getEntry(1, nullptr, nullptr));
  EXPECT_FALSE(catalogue.getEntry(3, nullptr, nullptr));
  EXPECT_FALSE(catalogue.getEntry(-1, nullptr, nullptr));
}

} // namespace
