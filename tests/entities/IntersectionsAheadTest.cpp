// The intersections file read ahead on worker threads and applied on the
// main thread gives the definitions, the log lines and their order that
// reading it on the main thread gives; whatever the read ahead could not
// take, or a job that failed, leaves the main thread to read as ever.
#include "engine/src/generic/KWorkerPool.h"
#include "entities/intersections/EntityIntersections.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "gui/image/ImageMaps.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/entities/IntersectionValues.h"
#include "tests/entities/StoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Entries that write every kind of line there is, and some that write none.
const char kEntries[] = R"(
  <entitydef name="ant_base" coverage="0.5" natwidth="40" natheight="30" ar="0.75" natdiam="50"
             shadowtype="shape" shadowshape="shadow_round" shadopacity="0.4" shadoffx="-2">
    <shape type="circle" x="0.1" y="0" radius="0.4"/>
    <shape type="poly"><p x="-0.5" y="-0.5"/><p x="0.5" y="-0.5"/><p x="0" y="0.5"/>
      <p x="0.25" y="0"/><p x="0.3" y="0.2"/></shape>
    <shape type="poly"><p x="0" y="0"/><p x="1" y="0"/></shape>
    <shape type="square" size="1"/>
    <shape type="circle" x="zero" y="0" radius="nan"/>
    <shape type="poly"><p x="0" y="0"/><p x="1e999" y="1"/><p x="1" y="0"/><p x="0" y="1"/></shape>
    <smallshape type="circle" x="0" y="0" radius="0"/>
  </entitydef>
  <entitydef name="bee_base" coverage="nan" natwidth="0" ar="x" shadopacity="?" shadwidth="-">
    <smallshape type="poly"><p x="-1" y="-1"/><p x="1" y="-1"/><p x="1" y="1"/></smallshape>
  </entitydef>
  <entitydef name="nobody" coverage="0.1"><shape type="hexagon"/></entitydef>
  <entitydef natwidth="9"/>
  <entitydef name="bee_dino1" natheight="7">
    <shape type="circle" x="0" y="0" radius="0.2"/>
  </entitydef>
  <entitydef name="cat_base" shadowtype="self" shadowshape="shadow_square"/>
  <entitydef name="ant_base" natwidth="41"><shape type="triangle"/>
    <shape type="circle" x="0" y="0" radius="0.3"/></entitydef>
)";

struct Outcome {
  bool read = false;
  std::vector<std::string> lines;
  std::string values;
};

class IntersectionsAheadTest : public EntitySingletonsFixture,
                               public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    EntitySingletonsFixture::SetUp();
    KWorkerPool::setWorkerCount(GetParam());
    ImageMaps::destroy();
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), R"(<imagemaps>
      <imagemap name="shadows"><cell x1="0" y1="0" x2="32" y2="16" name="shadow_round"/></imagemap>
    </imagemaps>)"));
    ImageMaps::createInstance(dir.path() + "/");
  }
  void TearDown() override {
    IntersectionsAhead::dropUnclaimed();
    KWorkerPool::setWorkerCount(-1);
    ImageMaps::destroy();
    EntitySingletonsFixture::TearDown();
  }

  // A store as a builder leaves it: bases, and a variant sharing its
  // base's shapes under a name of its own.
  static std::unique_ptr<ElementEntityDefs> builtStore() {
    auto store = std::make_unique<ElementEntityDefs>();
    for (const char *name : {"ant_base", "bee_base", "cat_base"}) {
      ElementEntityPtr e = base(name);
      e->setCoverage(0.45);
      e->setNatWidth(64);
      e->setNatHeight(32);
      e->setAspectRatio(0.5);
      e->setNatDiameter(70.0);
      e->setShadowType(2);
      e->setShadowOpacity(0.9);
      store->add(e);
    }
    store->add(variant(*store->get("bee_base"), "bee_dino1"));
    return store;
  }

  // Reads path into a new store, after start (which may queue a read
  // ahead); every line from start on is caught.
  template <typename Start> Outcome readWith(const std::string &path, Start start) {
    std::unique_ptr<ElementEntityDefs> store = builtStore();
    Outcome out;
    LogCapture logged;
    start();
    out.read = EntityIntersections(*store).readFile(path);
    out.lines = logged.lines;
    for (const auto &entry : store->getDefinitions())
      out.values += testsupport::intersectionValues(*entry.second) + "\n";
    return out;
  }
  Outcome direct(const std::string &path) {
    return readWith(path, [] {});
  }

  static void expectSame(const Outcome &expected, const Outcome &actual) {
    EXPECT_EQ(expected.read, actual.read);
    EXPECT_EQ(expected.lines, actual.lines);
    EXPECT_EQ(expected.values, actual.values);
  }

  testsupport::TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Workers, IntersectionsAheadTest, ::testing::Values(0, 1, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::to_string(info.param) + "Workers";
                         });

TEST_P(IntersectionsAheadTest, ReadingAheadGivesWhatTheMainThreadsReadGives) {
  const struct {
    const char *what;
    const char *name; // null: no file
    std::string text;
    bool takenAhead;
  } cases[] = {
      {"plain", "plain.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entityintersections>" +
           std::string(kEntries) + "</entityintersections>\n",
       true},
      {"not plain (a comment)", "comment.xml",
       "<entityintersections><!-- c -->" + std::string(kEntries) + "</entityintersections>",
       false},
      {"cut", "cut.xml", "<entityintersections>" + std::string(kEntries).substr(0, 300), false},
      {"empty", "empty.xml", "", false},
      {"missing", nullptr, "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file(c.name ? c.name : "missing.xml");
    if (c.name)
      ASSERT_TRUE(testsupport::writeFile(path, c.text));
    const Outcome expected = direct(path);
    const Outcome ahead = readWith(path, [&] { IntersectionsAhead::start(path); });
    expectSame(expected, ahead);
    EXPECT_FALSE(IntersectionsAhead::pending());
    if (c.takenAhead) {
      // The file exercises every kind of line, so none can hide.
      EXPECT_TRUE(expected.read);
      std::string all;
      for (const std::string &line : expected.lines)
        all += line + "\n";
      EXPECT_EQ(expected.lines.size(), 13u) << all;
      for (const char *text : {"Shape of unknown type \"square\"", "not a usable number",
                               "shape left out", "named again", "keeps its own"}) {
        bool found = false;
        for (const std::string &line : expected.lines)
          found = found || line.find(text) != std::string::npos;
        EXPECT_TRUE(found) << text;
      }
      // Straight from the reading, as a caller with a reading of its own.
      std::unique_ptr<ElementEntityDefs> store = builtStore();
      IntersectionsAhead::Result result = IntersectionsAhead::read(path);
      ASSERT_TRUE(result.has_value());
      LogCapture logged;
      EntityIntersections(*store).apply(*result);
      EXPECT_EQ(logged.lines, expected.lines);
    } else {
      EXPECT_FALSE(IntersectionsAhead::read(path).has_value());
    }
  }
}

TEST_P(IntersectionsAheadTest, AFailedOrUnclaimedReadAheadLeavesTheReadToTheMainThread) {
  const std::string path = dir.file("entityintersections.xml");
  ASSERT_TRUE(testsupport::writeFile(
      path, "<entityintersections>" + std::string(kEntries) + "</entityintersections>"));
  const Outcome expected = direct(path);
  ASSERT_TRUE(expected.read);

  // The worker ran out of memory.
  expectSame(expected, readWith(path, [&] {
               IntersectionsAhead::start(path, []() -> IntersectionsAhead::Result {
                 throw std::bad_alloc();
               });
             }));
  EXPECT_FALSE(IntersectionsAhead::pending());

  // A read ahead of another file is not taken, and is dropped at the end.
  expectSame(expected,
             readWith(path, [&] { IntersectionsAhead::start(dir.file("other.xml")); }));
  EXPECT_TRUE(IntersectionsAhead::pending());
  IntersectionsAhead::dropUnclaimed();
  EXPECT_FALSE(IntersectionsAhead::pending());

  // Taken once: the next read reads the file itself.
  IntersectionsAhead::start(path);
  expectSame(expected, readWith(path, [] {}));
  expectSame(expected, readWith(path, [] {}));
}

} // namespace
