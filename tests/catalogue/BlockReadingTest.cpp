// Tables read ahead on a background thread build what reading them in the
// walk builds: the same definitions, the same read errors in the same
// order, each table's reading taken once.
#include "catalogue/Catalogue.h"
#include "catalogue/blocks/BlockReading.h"
#include "catalogue/blocks/BlockWalker.h"
#include "catalogue/blocks/BuildRecord.h"
#include "catalogue/blocks/CatalogueJson.h"
#include "catalogue/blocks/MissingNames.h"
#include "engine/src/generic/KWorkerPool.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "tests/engine/EngineLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace CatalogueRows;

// Cells the reader stops in and calls the walker does not know, among
// good ones, in every column a block form reads.
const CatalogueBlock kBlocks[] = {
    base("pebble", "-", "-", R"(`setSizeRatio` 2; oops; `setStatic` true)", "-",
         R"(("pebble", smaller, 3, false); (all, smaller))", "-"),
    base("shell", "-", "-", R"(`setNothing` 1; `setLifetime` 4)",
         R"(`VisualRepGoo` · `VisualRepNothing`)", "-",
         R"(Evade: `setSpeed` 2 · Avoid: `setAccel)"),
    variant("pebble_dino1", "pebble", "-", R"(`setStatic` false; no filing)",
            R"(("shell", larger, 1, maybe))", R"(Hover: `setSpeed` 1)"),
    variant("pebble_dino2", "nothing_base", "-", R"(oops)", "-", "-"),
    change("shell", R"(`setSizeRatio` 3; `setSizeRatio`)"),
};

struct Build {
  std::vector<std::string> log;
  std::vector<std::string> errors;
  std::string json;
};

class BlockReadingTest : public ::testing::Test {
protected:
  // Jobs run on the caller: a reading is always done before a build asks.
  void SetUp() override {
    KWorkerPool::setWorkerCount(0);
    forget();
  }
  void TearDown() override {
    forget();
    KWorkerPool::setWorkerCount(-1);
  }
  static void forget() {
    BuildRecord::instance().clear();
    MissingNames::reset();
    EatenEntityDefs::deleteInstance();
    EntityAICategories::deleteInstance();
  }
  static Build build(const std::vector<ElementEntityDefs::Builder> &builders) {
    forget();
    Build out;
    LogCapture logged;
    auto store = std::make_unique<ElementEntityDefs>(builders);
    std::ostringstream json;
    CatalogueJson::write(json);
    out.json = json.str();
    out.log = logged.lines;
    out.errors = BuildRecord::instance().errors;
    return out;
  }
  static std::vector<ElementEntityDefs::Builder> smallBuild() {
    return {[](ElementEntityDefs &store) {
      BuildRecord::instance().startBuild(store);
      BlockWalker::walk(store, kBlocks, 1);
    }};
  }
};

TEST_F(BlockReadingTest, ReadAheadBuildsTheSameWithTheSameErrorsInOrder) {
  const Build walked = build(smallBuild());
  // Each where the walk applies the cell: a rule cell's error after the
  // rules read before it, a missing copy source before any cell.
  const std::vector<std::string> expected = {
      "Catalogue: a call must start with its name: oops (pebble)",
      "Catalogue: unreadable rule in: (\"pebble\", smaller, 3, false); (all, smaller) (pebble)",
      "Catalogue: unknown call setNothing (shell)",
      "Catalogue: unknown representation VisualRepNothing (shell)",
      "Catalogue: unclosed quote in: Evade: `setSpeed` 2 · Avoid: `setAccel (shell)",
      "Catalogue: unreadable rule in: (\"shell\", larger, 1, maybe) (pebble_dino1)",
      "Catalogue: unknown controller Hover (pebble_dino1)",
      "Catalogue: variant copies a missing definition nothing_base (pebble_dino2)",
      "Catalogue: call setSizeRatio lacks a value (shell)",
  };
  EXPECT_EQ(walked.log, expected);
  EXPECT_EQ(walked.log.size(), walked.errors.size());

  BlockReader::readAhead({{kBlocks, std::size(kBlocks)}});
  const Build ahead = build(smallBuild());
  EXPECT_EQ(ahead.log, walked.log);
  EXPECT_EQ(ahead.errors, walked.errors);
  EXPECT_EQ(ahead.json, walked.json);
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, std::size(kBlocks)).empty())
      << "the build took the reading";
}

TEST_F(BlockReadingTest, EachTableIsTakenOnceAndOnlyAsItWasRead) {
  BlockReader::readAhead({{kBlocks, std::size(kBlocks)}});
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, 2).empty()) << "another length is another table";
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks + 1, 4).empty());
  std::vector<BlockReading> read = BlockReader::takeReadAhead(kBlocks, std::size(kBlocks));
  ASSERT_EQ(read.size(), std::size(kBlocks));
  EXPECT_EQ(read[0].settings.items.size(), 1u);
  EXPECT_NE(read[0].settings.error.find("oops"), std::string::npos);
  EXPECT_EQ(read[1].looks.items.size(), 2u);
  EXPECT_EQ(read[2].controllers.items.size(), 1u);
  EXPECT_TRUE(read[2].looks.items.empty()) << "a variant has no looks of its own";
  EXPECT_EQ(read[4].settings.items.size(), 2u);
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, std::size(kBlocks)).empty());

  // A new reading replaces one not taken.
  BlockReader::readAhead({{kBlocks, 2}});
  BlockReader::readAhead({{kBlocks + 2, 3}});
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, 2).empty());
  EXPECT_EQ(BlockReader::takeReadAhead(kBlocks + 2, 3).size(), 3u);
}

// A reading still queued behind other jobs when the build asks is not
// waited for: the build reads for itself and the job, once it runs, reads
// nothing.
TEST_F(BlockReadingTest, AReadingStillQueuedIsNotWaitedFor) {
  KWorkerPool::setWorkerCount(1);
  std::promise<void> gate;
  std::future<void> blocker =
      KWorkerPool::submit([opened = gate.get_future().share()] { opened.wait(); });
  BlockReader::readAhead({{kBlocks, std::size(kBlocks)}});
  std::thread opener([&gate] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gate.set_value();
  });
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, std::size(kBlocks)).empty());
  opener.join();
  blocker.get();
  KWorkerPool::shutDown();
  EXPECT_TRUE(BlockReader::takeReadAhead(kBlocks, std::size(kBlocks)).empty());
}

// Future persons are read ahead too: their skin colour, settings and
// looks, and the variant a derived person is. An unreadable skin colour is
// reported where the walk meets it, before the person's record, and the
// person is drawn white.
TEST_F(BlockReadingTest, FuturePersonsReadAheadBuildAsWalked) {
  static const CatalogueBlock people[] = {
      futurePerson("person_a", "(0.9, 0.7, 0.5, 1)", "8b92ab", R"(`addTemplate` "future_person")"),
      futurePerson("person_b", "(0.5, 0.5)", "102030", R"(`addSecondaryTemplate` "future_person"; oops)"),
      derivedFuturePerson("person_a", "person_a_1"),
      derivedFuturePerson("nobody", "nobody_1"),
  };
  const std::vector<ElementEntityDefs::Builder> builders = {[](ElementEntityDefs &store) {
    BuildRecord::instance().startBuild(store);
    BlockWalker::walk(store, people, 1);
  }};
  const Build walked = build(builders);
  const auto at = [&walked](const std::string &line) {
    return std::find(walked.log.begin(), walked.log.end(), line) - walked.log.begin();
  };
  const long skin = at("Catalogue: call skin wants a colour (-)");
  const long filing = at("Catalogue: a call must start with its name: oops (person_b)");
  const long missing = at("Catalogue: variant copies a missing definition nobody (nobody_1)");
  ASSERT_LT(missing, static_cast<long>(walked.log.size()));
  EXPECT_LT(skin, filing);
  EXPECT_LT(filing, missing);

  {
    // The skin colour in the head's part: as written, else white.
    forget();
    LogCapture quiet;
    auto store = std::make_unique<ElementEntityDefs>(builders);
    BuildRecord &record = BuildRecord::instance();
    // Colours are written with every digit a float carries.
    const auto headColour = [&record](const std::string &name) {
      std::vector<float> colour;
      const BuiltDefinition *built = record.find(name);
      EXPECT_NE(built, nullptr) << name;
      if (!built || built->representations.empty())
        return colour;
      for (const NotationCall &call : built->representations[0].calls)
        if (call.args.size() == 2 && call.args[0].text == "future_person_stand_head")
          colour.assign(call.args[1].tuple.begin(), call.args[1].tuple.end());
      return colour;
    };
    EXPECT_EQ(headColour("person_a"), (std::vector<float>{0.9f, 0.7f, 0.5f, 1.0f}));
    EXPECT_EQ(headColour("person_b"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(record.find("person_a")->filing, "template");
    EXPECT_EQ(record.find("person_b")->filing, "secondary");
    const BuiltDefinition *derived = record.find("person_a_1");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->form, BlockForm::DerivedFuturePerson);
    EXPECT_EQ(derived->copiedFrom, "person_a");
    EXPECT_EQ(derived->filing, "secondary");
    EXPECT_EQ(derived->controllers.size(), 2u);
    ASSERT_TRUE(derived->definition);
    EXPECT_TRUE(derived->definition->getImpactTracker());
  }

  BlockReader::readAhead({{people, std::size(people)}});
  const Build ahead = build(builders);
  EXPECT_EQ(ahead.log, walked.log);
  EXPECT_EQ(ahead.errors, walked.errors);
  EXPECT_EQ(ahead.json, walked.json);
  EXPECT_TRUE(BlockReader::takeReadAhead(people, std::size(people)).empty());
}

// The whole catalogue read ahead, as start-up reads it, dumps the same.
TEST_F(BlockReadingTest, WholeCatalogueReadAheadDumpsTheSame) {
  const Build walked = build(Catalogue::builders());
  Catalogue::readAhead();
  const Build ahead = build(Catalogue::builders());
  EXPECT_EQ(ahead.json, walked.json);
  EXPECT_EQ(ahead.log, walked.log);
  for (const CatalogueTable &table :
       {Catalogue::Tables::dinosaurBases(), Catalogue::Tables::spaceRomeJapanLevelDefs()})
    EXPECT_TRUE(BlockReader::takeReadAhead(table.blocks, table.count).empty());
}

} // namespace
