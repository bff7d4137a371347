// The console's reload and load commands reach the real stores through the
// framework's host interface.
#include "tests/services/SavedProgressFixture.h"

#include "services/host/SavedProgressAdapter.h"

#include <gtest/gtest.h>

namespace {

using Store = HGUI::SavedProgressHost::Store;

// Drives load, isLoaded and saveAndUnload on the host, then checks the result in the store
// singletons themselves, which the base fixture destroys after each test.
class SavedProgressAdapterTest : public SavedProgressTest {
protected:
  SavedProgressAdapter host;
};

TEST_F(SavedProgressAdapterTest, ReloadsTheActiveProfileAndLoadsEatenCountsByStem) {
  startWith({"ann"}, "ann");
  EXPECT_EQ(host.getActiveProfileName(), "ann");
  // Must be on disk before the loop, whose LevelProgress load reads it.
  writeUserFile(fileOf("ann", "pr"), "<levelprogress><level name=\"lab2\" leveltype=\"untimed\" "
                                     "completed=\"true\"/></levelprogress>");
  for (Store store : {Store::TotalEntitiesEaten, Store::MidLevelProgress, Store::LevelProgress}) {
    // Also shows that loading one store leaves the later ones in the list unloaded.
    EXPECT_FALSE(host.isLoaded(store));
    host.load(store, "ann", "");
    EXPECT_TRUE(host.isLoaded(store));
  }
  EXPECT_NE(LevelProgress::getInstance()->findEntry(0, "lab2", 1, false), nullptr);

  host.saveAndUnload(Store::LevelProgress);
  EXPECT_FALSE(host.isLoaded(Store::LevelProgress));
  EXPECT_TRUE(host.isLoaded(Store::TotalEntitiesEaten));

  writeUserFile("dumpea.xml", "<eatenentities><eatenentity name=\"cat\" num=\"7\"/></eatenentities>");
  // Drops ann's counts first, so the 7 below can come only from the file.
  host.saveAndUnload(Store::TotalEntitiesEaten);
  // With no profile name the stem picks the file: "dump" plus "ea.xml", without the install key.
  host.load(Store::TotalEntitiesEaten, "", "dump");
  EXPECT_EQ(TotalEntitiesEaten::getInstance()->getCounts()->find("cat")->count, 7);
}

} // namespace
