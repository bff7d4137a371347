// Files read ahead on the worker threads reach their readers as a direct
// read would hand them over, once each; what nobody takes is dropped.
#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/PlainXml.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/XmlDocument.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/WorkerPoolSize.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// The element, its attributes among those the files below use, its text
// and its children, as one line.
template <typename Element> std::string describe(Element element) {
  if (!element.isValid())
    return "-";
  std::string out = "<" + element.getName();
  for (const char *name : {"name", "x", "y"}) {
    std::string value;
    if (!element.getStringAttribute(name, &value))
      out += std::string(" ") + name + "=" + value;
  }
  out += ">" + element.getText();
  for (Element child = element.nextChild(); child.isValid(); child = element.nextChild())
    out += describe(child);
  return out + "</>";
}

struct Reading {
  bool read = false;
  bool called = false;
  bool quick = false; // handed the flat tree's element
  std::string elements;
  std::string log;
};

Reading readFile(const std::string &path) {
  Reading reading;
  LogCapture logged;
  reading.read = readXmlFile(path, [&](auto root) {
    reading.called = true;
    reading.quick = std::is_same<decltype(root), PlainXmlElement>::value;
    reading.elements = describe(root);
  });
  for (const std::string &line : logged.lines)
    reading.log += line + "\n";
  return reading;
}

void expectSame(const Reading &prefetched, const Reading &direct, const std::string &what) {
  EXPECT_EQ(prefetched.read, direct.read) << what;
  EXPECT_EQ(prefetched.called, direct.called) << what;
  EXPECT_EQ(prefetched.quick, direct.quick) << what;
  EXPECT_EQ(prefetched.elements, direct.elements) << what;
  EXPECT_EQ(prefetched.log, direct.log) << what;
}

struct PoolSize : WorkerPoolSize {
  explicit PoolSize(int count) : WorkerPoolSize(count, PlainXmlPrefetch::dropUnclaimed) {}
};

// With no workers the read runs at once on the caller; with some it runs
// alongside and is waited for.
class PlainXmlPrefetchTest : public ::testing::TestWithParam<int> {};

TEST_P(PlainXmlPrefetchTest, HandsTheReaderWhatADirectReadWould) {
  PoolSize pool(GetParam());
  testsupport::TempDir dir;
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
      text += "<a>";
    for (int i = 0; i < depth; ++i)
      text += "</a>";
    return text;
  };
  const struct {
    const char *what;
    std::string text; // none: no file
    bool quick;
  } cases[] = {
      {"plain", "<?xml version=\"1.0\"?>\n<root x=\"1\">\n  <item name=\"a&amp;b\" y='2'/>text<item/></root>", true},
      {"plain, CR LF line ends", "<root>\r\n<item name=\"a\"/>\r\n</root>\r\n", true},
      {"with a comment", "<root><!-- note --><item name=\"c\">words</item></root>", false},
      {"character reference", "<root x=\"&#65;\"><item/></root>", false},
      {"too deep for the quick reader", nested(100), false},
      {"too deep for either", nested(300), false},
      {"not well-formed", "<root><item></root>", false},
      {"empty", "", false},
      {"missing", "", false},
  };
  for (const auto &c : cases) {
    const std::string path = dir.file(std::string(c.what) + ".xml");
    if (std::string(c.what) != "missing")
      ASSERT_TRUE(testsupport::writeFile(path, c.text));
    const Reading direct = readFile(path);
    PlainXmlPrefetch::start(path);
    EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 1u) << c.what;
    const Reading prefetched = readFile(path);
    EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 0u) << c.what;
    expectSame(prefetched, direct, c.what);
    EXPECT_EQ(prefetched.quick, c.quick) << c.what;
  }
  // The cases that read, and the one that logs.
  EXPECT_TRUE(readFile(dir.file("plain.xml")).read);
  EXPECT_TRUE(readFile(dir.file("with a comment.xml")).read);
  EXPECT_TRUE(readFile(dir.file("too deep for the quick reader.xml")).read);
  EXPECT_NE(readFile(dir.file("too deep for either.xml")).log.find("nests elements deeper than"), std::string::npos);
  EXPECT_FALSE(readFile(dir.file("not well-formed.xml")).read);
  const Reading missing = readFile(dir.file("missing.xml"));
  EXPECT_FALSE(missing.read);
  EXPECT_FALSE(missing.called);
  EXPECT_EQ(missing.log, "");
}

// Several files at once, each reaching the reader that asks for its path.
TEST_P(PlainXmlPrefetchTest, EachPathGetsItsOwnFile) {
  PoolSize pool(GetParam());
  testsupport::TempDir dir;
  constexpr int kFiles = 6;
  for (int i = 0; i < kFiles; ++i) {
    std::string text = "<root name=\"" + std::to_string(i) + "\">";
    for (int j = 0; j < 2000 * i; ++j)
      text += "<item x=\"" + std::to_string(j) + "\"/>";
    ASSERT_TRUE(testsupport::writeFile(dir.file(std::to_string(i) + ".xml"), text + "</root>"));
    PlainXmlPrefetch::start(dir.file(std::to_string(i) + ".xml"));
  }
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), static_cast<size_t>(kFiles));
  for (int i = kFiles - 1; i >= 0; --i) {
    const Reading reading = readFile(dir.file(std::to_string(i) + ".xml"));
    EXPECT_TRUE(reading.quick);
    const std::string root = "<root name=" + std::to_string(i) + ">";
    EXPECT_EQ(reading.elements.substr(0, root.size()), root);
    size_t items = 0;
    for (size_t at = reading.elements.find("<item"); at != std::string::npos; at = reading.elements.find("<item", at + 1))
      ++items;
    EXPECT_EQ(items, 2000u * static_cast<size_t>(i));
  }
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Workers, PlainXmlPrefetchTest, ::testing::Values(0, 2));

// Without workers a start reads the file there and then, so a later change
// to the file shows which read the reader got.
class PlainXmlPrefetchOnce : public ::testing::Test {
protected:
  void write(const std::string &name) {
    ASSERT_TRUE(testsupport::writeFile(path, "<root name=\"" + name + "\"/>"));
  }
  std::string readName() { return readFile(path).elements; }

  PoolSize pool{0};
  testsupport::TempDir dir;
  const std::string path = dir.file("file.xml");
};

TEST_F(PlainXmlPrefetchOnce, ThePrefetchedReadIsTakenOnceThenTheFileIsReadAgain) {
  write("first");
  PlainXmlPrefetch::start(path);
  PlainXmlPrefetch::start(path); // one read per path
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 1u);
  write("second");
  EXPECT_EQ(readName(), "<root name=first></>");
  EXPECT_EQ(readName(), "<root name=second></>");
  EXPECT_EQ(PlainXmlPrefetch::take(path), nullptr);
}

TEST_F(PlainXmlPrefetchOnce, ReadsNobodyTookAreDropped) {
  write("first");
  PlainXmlPrefetch::start(path);
  PlainXmlPrefetch::start(dir.file("missing.xml"));
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 2u);
  PlainXmlPrefetch::dropUnclaimed();
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 0u);
  write("second");
  EXPECT_EQ(readName(), "<root name=second></>");
}

// Dropped while the workers may still be reading: nothing leaks and nothing
// is left behind (the sanitizers watch the first part).
TEST(PlainXmlPrefetchDrop, DroppingWhileTheReadsRunIsSafe) {
  PoolSize pool(2);
  testsupport::TempDir dir;
  std::string text = "<root>";
  for (int j = 0; j < 20000; ++j)
    text += "<item x=\"" + std::to_string(j) + "\"/>";
  ASSERT_TRUE(testsupport::writeFile(dir.file("big.xml"), text + "</root>"));
  for (int round = 0; round < 20; ++round) {
    PlainXmlPrefetch::start(dir.file("big.xml"));
    PlainXmlPrefetch::dropUnclaimed();
  }
  KWorkerPool::shutDown();
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 0u);
  EXPECT_TRUE(readFile(dir.file("big.xml")).quick);
}

} // namespace
