// Eaten totals: adding attempts, the gallery's copy and the counts file.
#include "tests/services/SavedProgressFixture.h"

#include "services/eaten/EatenCounts.h"
#include "services/savefile/SaveFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

class TotalEntitiesEatenTest : public SavedProgressTest {
protected:
  TotalEntitiesEatenTest() {
    startWith({"ann"}, "ann");
    eaten->load("ann", "");
  }
  int count(const std::string &name) const { return eaten->getCounts()->find(name)->count; }
  void readText(const std::string &text) {
    XmlDocument doc;
    doc.parse(text);
    ASSERT_TRUE(
        TotalEntitiesEaten::readDocument(doc, const_cast<EatenCounts *>(eaten->getCounts())));
  }

  TotalEntitiesEaten *eaten = TotalEntitiesEaten::getInstance();
};

TEST(EatenList, CountsEachKindOnceInFirstEatenOrder) {
  EatenList list;
  for (int index : {2, 0, 2, 2, 1, 2, 0, 2})
    list.add(index);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.get(0)->eatenIndex, 2);
  EXPECT_EQ(list.get(0)->count, 5);
  EXPECT_EQ(list.get(1)->eatenIndex, 0);
  EXPECT_EQ(list.get(1)->count, 2);
  EXPECT_EQ(list.get(2)->count, 1);
  EXPECT_EQ(list.get(3), nullptr);
  EXPECT_EQ(list.get(-1), nullptr);
}

TEST_F(TotalEntitiesEatenTest, AttemptsAddUpAndSurviveAReload) {
  EatenList list;
  for (int index : {2, 0, 2, 2, 1, 2, 7, 2}) // 7 is not in the catalogue
    list.add(index);
  eaten->addEatenCounts(list);
  eaten->addEatenCounts(list);
  EXPECT_EQ(count("cat"), 10);
  EXPECT_EQ(count("apple"), 2);
  EXPECT_EQ(eaten->getTotal(), 14);
  ASSERT_TRUE(eaten->save());

  eaten->saveAndUnload();
  EXPECT_FALSE(eaten->isLoaded());
  eaten->load("ann", "");
  EXPECT_EQ(count("cat"), 10);
  EXPECT_EQ(count("bee"), 2);
  EXPECT_EQ(count("dog"), 0);
  EXPECT_EQ(readUserFile(fileOf("ann", "ea")), "<eatenentities>\n"
                                               "    <eatenentity name=\"apple\" num=\"2\" />\n"
                                               "    <eatenentity name=\"bee\" num=\"2\" />\n"
                                               "    <eatenentity name=\"cat\" num=\"10\" />\n"
                                               "    <eatenentity name=\"dog\" num=\"0\" />\n"
                                               "</eatenentities>\n");
}

TEST_F(TotalEntitiesEatenTest, ReadingTakesKnownNamesAndNeverGoesBelowZero) {
  readText("<anything>"
           "<eatenentity name=\"apple\" num=\"4\"/>"
           "<eatenentity name=\"apple\" num=\"6\"/>" // the later one wins
           "<eatenentity name=\"bee\" num=\"-3\"/>"
           "<eatenentity name=\"cat\"/>"
           "<eatenentity name=\"gone\" num=\"9\"/>"
           "<other name=\"dog\" num=\"9\"/>"
           "</anything>");
  EXPECT_EQ(count("apple"), 6);
  EXPECT_EQ(count("bee"), 0);
  EXPECT_EQ(count("cat"), 0);
  EXPECT_EQ(count("dog"), 0);
  EXPECT_EQ(eaten->getCounts()->find("gone"), nullptr); // dropped at the next write

  // A count that is no number, or below 0, reads as 0 like a missing one;
  // the other counts are read.
  for (const char *num : {"x", "nan", "", "99999999999", "-3"}) {
    XmlDocument doc;
    doc.parse(std::string("<eatenentities><eatenentity name=\"dog\" num=\"5\"/>"
                          "<eatenentity name=\"cat\" num=\"") +
              num + "\"/></eatenentities>");
    SaveFile::Values values;
    EXPECT_TRUE(TotalEntitiesEaten::readDocument(doc, const_cast<EatenCounts *>(eaten->getCounts()),
                                                 &values))
        << num;
    EXPECT_EQ(count("apple"), 0) << num;
    EXPECT_EQ(count("dog"), 5) << num;
    EXPECT_EQ(count("cat"), 0) << num;
    EXPECT_EQ(values.leftCount(), 1) << num;
  }
}

TEST_F(TotalEntitiesEatenTest, TotalsDoNotWrap) {
  readText("<e><eatenentity name=\"apple\" num=\"2147483647\"/>"
           "<eatenentity name=\"bee\" num=\"2147483647\"/></e>");
  EXPECT_EQ(eaten->getTotal(), 2LL * INT_MAX);
  EatenList list;
  list.add(0);
  eaten->addEatenCounts(list);
  EXPECT_EQ(count("apple"), INT_MAX);
}

TEST_F(TotalEntitiesEatenTest, TheGalleryShowsTheCountsOfTheLastLoadOrCopy) {
  const EatenCount *shown = eaten->getGalleryView().find("bee");
  ASSERT_NE(shown, nullptr);
  EatenList list;
  list.add(1);
  eaten->addEatenCounts(list);
  EXPECT_EQ(shown->count, 0);
  eaten->copyToGalleryView();
  EXPECT_EQ(shown->count, 1);
  ASSERT_TRUE(eaten->save());

  eaten->saveAndUnload();
  eaten->load("", ""); // no file tried: the gallery keeps its counts
  EXPECT_EQ(shown->count, 1);
  EXPECT_EQ(count("bee"), 0);
  EXPECT_TRUE(eaten->isLoaded());
  eaten->load("ann", "");
  EXPECT_EQ(eaten->getGalleryView().find("bee"), shown); // the same record throughout
  EXPECT_EQ(shown->count, 1);
}

TEST_F(TotalEntitiesEatenTest, TheConsoleLoadsAFileByItsBaseName) {
  writeUserFile("labtestea.xml", "<eatenentities><eatenentity name=\"dog\" num=\"3\"/></eatenentities>");
  eaten->load("", "labtest");
  EXPECT_EQ(count("dog"), 3);
  EXPECT_EQ(eaten->getGalleryView().find("dog")->count, 3);
}

// Without the catalogue, or before it is built, every count would be
// dropped: keep the file.
TEST_F(TotalEntitiesEatenTest, NothingIsWrittenWithoutACatalogue) {
  const std::string text = "<eatenentities><eatenentity name=\"dog\" num=\"3\"/></eatenentities>";
  writeUserFile(fileOf("ann", "ea"), text);
  static const FakeEatenCatalogue empty({});
  for (const EatenCatalogue *missing : {static_cast<const EatenCatalogue *>(nullptr),
                                        static_cast<const EatenCatalogue *>(&empty)}) {
    TotalEntitiesEaten::setCatalogue(missing);
    eaten->load("ann", "");
    EXPECT_FALSE(eaten->save());
    EXPECT_EQ(readUserFile(fileOf("ann", "ea")), text);
  }
}

// The catalogue of eatable things may be built only when it is first asked
// for (the menus need none of it): a load reads the file without asking,
// and the counts read wait for the kinds the catalogue then has.
TEST_F(TotalEntitiesEatenTest, ALoadAsksTheCatalogueOnlyWhenTheCountsAreUsed) {
  class BuiltOnFirstAsk : public EatenCatalogue {
  public:
    int size() const override { return built().size(); }
    bool getEntry(int index, std::string *name, int *eatenIndex) const override {
      return built().getEntry(index, name, eatenIndex);
    }
    mutable bool asked = false;

  private:
    const FakeEatenCatalogue &built() const {
      asked = true;
      return kinds;
    }
    FakeEatenCatalogue kinds{{"apple", "bee", "cat", "dog"}};
  };
  const std::string file = "<eatenentities><eatenentity name=\"dog\" num=\"3\"/>"
                           "<eatenentity name=\"cat\" num=\"1\"/></eatenentities>";
  struct Use {
    const char *what;
    std::function<void(TotalEntitiesEaten &)> use;
    std::string dogs; // the dog count a save then writes, when it changed
  };
  const std::vector<Use> uses = {
      {"total", [](TotalEntitiesEaten &e) { EXPECT_EQ(e.getTotal(), 4); }, ""},
      {"gallery", [](TotalEntitiesEaten &e) { EXPECT_EQ(e.getGalleryView().find("dog")->count, 3); }, ""},
      {"attempt",
       [](TotalEntitiesEaten &e) {
         EatenList list;
         list.add(3);
         e.addEatenCounts(list);
         EXPECT_EQ(e.getCounts()->find("dog")->count, 4);
       },
       "4"},
      {"save", [](TotalEntitiesEaten &e) { EXPECT_TRUE(e.save()); }, "3"},
  };
  for (const Use &use : uses) {
    SCOPED_TRACE(use.what);
    TotalEntitiesEaten::destroyInstance();
    writeUserFile(fileOf("ann", "ea"), file);
    BuiltOnFirstAsk lazy;
    TotalEntitiesEaten::setCatalogue(&lazy);
    TotalEntitiesEaten *totals = TotalEntitiesEaten::getInstance();
    totals->load("ann", "");
    EXPECT_FALSE(lazy.asked);
    use.use(*totals);
    EXPECT_TRUE(lazy.asked);
    if (!use.dogs.empty()) {
      ASSERT_TRUE(totals->save());
      EXPECT_NE(readUserFile(fileOf("ann", "ea")).find("name=\"dog\" num=\"" + use.dogs + "\""),
                std::string::npos);
    }
    TotalEntitiesEaten::destroyInstance();
    TotalEntitiesEaten::setCatalogue(&catalogue);
  }
  eaten = TotalEntitiesEaten::getInstance();
}

} // namespace
