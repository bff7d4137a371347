// The limits on what XML text reaches TinyXML's recursive parser: nesting
// hidden from a loose look (quotes, unknown tags, UTF-8 lead bytes,
// character references) is still counted and the text refused with one log
// line; elements with too many attributes are refused as well; everything
// within the limits reads as before.
#include "gui/data/XmlDocument.h"
#include "gui/data/XmlLimits.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::TempDir;
using testsupport::writeFile;

std::string repeated(const std::string &unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i)
    out += unit;
  return out;
}

std::string attributes(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return out;
}

size_t linesWith(const LogCapture &log, const std::string &part) {
  size_t n = 0;
  for (const std::string &line : log.lines)
    n += line.find(part) != std::string::npos;
  return n;
}

// Each level is one unit; a looser scan sees every unit close again (or
// stops looking), so the text looks shallow to it.
struct HiddenNesting {
  const char *name;
  std::string before, unit;
};
const HiddenNesting kHidden[] = {
    {"quoted > in the declaration", "<?xml version=\"><x '\" ?>", "<a>"},
    {"quote in an unknown tag", "<1 '>", "<a>"},
    {"UTF-8 lead byte before each end tag", "<?xml version=\"1.0\"?>", "<a>\xc3</a>"},
    {"character reference over each end tag", "", "<a>&#x1</a>x1;"},
};

TEST(XmlLimits, HiddenDeepNestingIsRefusedWithOneLine) {
  TempDir dir;
  for (const HiddenNesting &c : kHidden) {
    const std::string text = c.before + repeated(c.unit, 100000);
    {
      LogCapture log;
      XmlDocument doc;
      doc.parse(text);
      EXPECT_FALSE(doc.getRootElement().isValid()) << c.name;
      EXPECT_EQ(log.lines.size(), 1u) << c.name;
      EXPECT_EQ(linesWith(log, "XML text nests elements deeper than 256 levels; not read"), 1u) << c.name;
    }
    const std::string path = dir.file("deep.xml");
    ASSERT_TRUE(writeFile(path, text));
    LogCapture log;
    XmlDocument doc;
    EXPECT_FALSE(doc.loadFile(path)) << c.name;
    EXPECT_FALSE(doc.isLoaded()) << c.name;
    EXPECT_EQ(log.lines.size(), 1u) << c.name;
    EXPECT_EQ(linesWith(log, "XML file " + path + " nests elements deeper than 256 levels"), 1u) << c.name;
  }
}

// The count is the parser's own: at the limit a text reads, one level more
// is refused, whichever way its levels are written.
TEST(XmlLimits, NestingIsCountedAsTheParserNestsUpToTheLimit) {
  for (const HiddenNesting &c : kHidden) {
    for (int levels : {XmlLimits::kMostDepth, XmlLimits::kMostDepth + 1}) {
      // Every unit leaves one element open.
      const std::string text = c.before + repeated(c.unit, levels) + repeated("</a>", levels);
      LogCapture log;
      XmlDocument doc;
      doc.parse(text);
      EXPECT_EQ(doc.getRootElement().isValid(), levels <= XmlLimits::kMostDepth) << c.name << " " << levels;
      EXPECT_EQ(linesWith(log, "nests elements deeper"), levels > XmlLimits::kMostDepth ? 1u : 0u)
          << c.name << " " << levels;
    }
  }
}

// Texts the full parser reads (comments, CDATA, references, UTF-8, a
// declaration naming another encoding) read as before.
TEST(XmlLimits, TextsWithinTheLimitsStillRead) {
  const struct {
    const char *text, *root, *firstText;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><!-- <b> --><c/>caf\xc3\xa9</r>", "r", ""},
      {"<r><![CDATA[</r><r>]]></r>", "r", "</r><r>"},
      {"<r x=\"&#62;&amp;\"><?pi '>'?><s/></r>", "r", ""},
      {"\xef\xbb\xbf<r>&#x41;&lt;</r>", "r", "A<"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>", "r", "\xe9"},
      {"<!DOCTYPE r><r\n>text</r >", "r", "text"},
  };
  for (const auto &c : cases) {
    LogCapture log;
    XmlDocument doc;
    doc.parse(c.text);
    XmlElement root = doc.getRootElement();
    ASSERT_TRUE(root.isValid()) << c.text;
    EXPECT_EQ(root.getName(), c.root) << c.text;
    EXPECT_EQ(root.getText(), c.firstText) << c.text;
    EXPECT_TRUE(log.lines.empty()) << c.text;
  }
}

// The parser checks each attribute against every one before it on its
// element; more than the limit on one element refuses the text, whichever
// reader looked at it first.
TEST(XmlLimits, AnElementWithTooManyAttributesIsRefused) {
  const int most = static_cast<int>(XmlLimits::kMostAttributes);
  for (const char *extra : {"", "<!-- for the full parser -->"}) {
    for (int count : {most, most + 1, 5000}) {
      const std::string text = std::string(extra) + "<r><e" + attributes(count) + "/><f/></r>";
      LogCapture log;
      XmlDocument doc;
      doc.parse(text);
      const bool read = count <= most;
      EXPECT_EQ(doc.getRootElement().isValid(), read) << count << extra;
      EXPECT_EQ(log.lines.size(), read ? 0u : 1u) << count << extra;
      EXPECT_EQ(linesWith(log, "XML text has an element with more than 128 attributes; not read"),
                read ? 0u : 1u)
          << count << extra;
    }
  }
}

} // namespace
