/*
 * Exercises reading, editing and saving XML through XmlDocument and its XmlElement handles, from
 * text in memory and from files in a temporary folder. A handle may own a loose node or merely
 * view one inside a document, and passing it to addChild or setRootElement normally leaves it
 * invalid. Attribute getters return true when the value is missing or, for numbers, unusable, and
 * then leave the caller's variable alone, so a false result is the good case here. Child iteration
 * keeps its position between calls and starts again once it has returned an invalid element. The
 * save tests at the end compare the bytes on disk before and after a save that works or fails.
 */
#include "tests/support/TestSupport.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// The document comes from the caller because the returned element refers to its nodes, so it must
// outlive the element. The outcome of the parse shows only in whether that element is valid.
XmlElement parsedRoot(XmlDocument &doc, const std::string &text) {
  doc.parse(text);
  return doc.getRootElement();
}

TEST(XmlDocument, EveryAttributeKindRoundTripsThroughAFile) {
  TempDir dir;
  {
    // The writing document lives in its own scope, so what is checked later can only have come
    // from the file.
    XmlDocument doc;
    XmlElement root("settings");
    // Outer spaces, a tab, quotes and markup characters would be lost or break the tag if they
    // were written unescaped or trimmed on reading.
    root.setStringAttribute("name", "  goo\tgrey & <big> \"one\"  ");
    root.setIntAttribute("count", -42);
    root.setIntAttribute("max", INT_MAX);
    // Doubles are written with six decimals. 0.55 becomes 0.550000, which reads back as the very
    // same double, so the exact comparison below holds; a value with more digits would come back
    // rounded.
    root.setDoubleAttribute("scale", 0.55);
    root.setFloatAttribute("volume", 0.25f);
    root.setBoolAttribute("fullscreen", true);
    root.setBoolAttribute("muted", false);
    for (int i = 0; i < 3; ++i) {
      XmlElement child("level");
      child.setIntAttribute("index", i);
      root.addChild(child);
      EXPECT_FALSE(child.isValid()); // ownership passed on
    }
    doc.setRootElement(root);
    EXPECT_FALSE(root.isValid());
    ASSERT_TRUE(doc.saveFile(dir.file("settings.xml")));
  }
  std::string text = readFile(dir.file("settings.xml"));
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // starts-with test.
  EXPECT_EQ(text.rfind("<settings ", 0), 0u) << text; // no declaration line
  EXPECT_NE(text.find("scale=\"0.550000\""), std::string::npos) << text;
  EXPECT_NE(text.find("\n    <level index=\"0\" />\n"), std::string::npos) << text;

  XmlDocument doc;
  ASSERT_TRUE(doc.loadFile(dir.file("settings.xml")));
  EXPECT_TRUE(doc.isLoaded());
  XmlElement root = doc.getRootElement();
  ASSERT_TRUE(root.isValid());
  EXPECT_EQ(root.getName(), "settings");
  std::string name;
  int count = 0, max = 0;
  double scale = 0;
  float volume = 0;
  // The starting values are the opposite of the expected ones, so a getter that reports success
  // without writing is caught.
  bool fullscreen = false, muted = true;
  EXPECT_FALSE(root.getStringAttribute("name", &name));
  EXPECT_FALSE(root.getIntAttribute("count", &count));
  EXPECT_FALSE(root.getIntAttribute("max", &max));
  EXPECT_FALSE(root.getDoubleAttribute("scale", &scale));
  EXPECT_FALSE(root.getFloatAttribute("volume", &volume));
  EXPECT_FALSE(root.getBoolAttribute("fullscreen", &fullscreen));
  EXPECT_FALSE(root.getBoolAttribute("muted", &muted));
  EXPECT_EQ(name, "  goo\tgrey & <big> \"one\"  ");
  EXPECT_EQ(count, -42);
  EXPECT_EQ(max, INT_MAX);
  EXPECT_EQ(scale, 0.55);
  EXPECT_EQ(volume, 0.25f);
  EXPECT_TRUE(fullscreen);
  EXPECT_FALSE(muted);

  int seen = 0, index = -1;
  // The position lives in root, so the same call appears as start and step. The fourth call
  // returns an invalid element and ends the loop with seen at 3.
  for (XmlElement level = root.nextChildNamed("level"); level.isValid(); level = root.nextChildNamed("level")) {
    EXPECT_FALSE(level.getIntAttribute("index", &index));
    EXPECT_EQ(index, seen++);
  }
  EXPECT_EQ(seen, 3);
}

TEST(XmlElement, MissingAndMalformedAttributesKeepDefaults) {
  XmlDocument doc;
  XmlElement e = parsedRoot(doc, "<e a=\"7.9\" b=\"abc\" c=\"12px\" d=\" -3\" big=\"99999999999\""
                                 " n=\"nan\" i=\"inf\" m=\"-Infinity\" h=\"1e999\" f=\"1e39\" ok=\"2.5e1\"/>");
  ASSERT_TRUE(e.isValid());
  // Each row holds the flag the getter must return and the value v must have afterwards. The
  // leading number counts and the rest is dropped: 7.9 gives 7, 12px gives 12. 99999999999 does
  // not fit an int, so it is reported as missing and v stays 99.
  struct IntCase {
    const char *name;
    bool missing;
    int value;
  } ints[] = {{"a", false, 7}, {"b", true, 99}, {"c", false, 12}, {"d", false, -3},
              {"zz", true, 99}, {"big", true, 99}};
  for (const IntCase &c : ints) {
    int v = 99;
    EXPECT_EQ(e.getIntAttribute(c.name, &v), c.missing) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  // Words for infinity and not-a-number are refused like plain text, and so is 1e999, which
  // overflows a double. An exponent within range is read: 2.5e1 gives 25.
  struct RealCase {
    const char *name;
    bool missing;
    double value;
  } reals[] = {{"a", false, 7.9}, {"b", true, 1.5}, {"n", true, 1.5}, {"i", true, 1.5},
               {"m", true, 1.5}, {"h", true, 1.5}, {"ok", false, 25}, {"zz", true, 1.5}};
  for (const RealCase &c : reals) {
    double d = 1.5;
    EXPECT_EQ(e.getDoubleAttribute(c.name, &d), c.missing) << c.name;
    EXPECT_EQ(d, c.value) << c.name;
    float f = 1.5f;
    EXPECT_EQ(e.getFloatAttribute(c.name, &f), c.missing) << c.name;
    // 7.9 has no exact binary form, so the expected value is narrowed to float before comparing.
    EXPECT_EQ(f, static_cast<float>(c.value)) << c.name;
  }
  float f = 1.5f; // finite as a double, infinite as a float
  EXPECT_TRUE(e.getFloatAttribute("f", &f));
  EXPECT_EQ(f, 1.5f);
  std::string s = "default";
  EXPECT_TRUE(e.getStringAttribute("zz", &s));
  EXPECT_EQ(s, "default");

  // A default-constructed element has no node behind it, yet each call here must still answer:
  // missing, an empty name, no children.
  XmlElement invalid;
  int v = 5;
  EXPECT_TRUE(invalid.getIntAttribute("a", &v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(invalid.getName(), "");
  EXPECT_FALSE(invalid.nextChild().isValid());
}

TEST(XmlElement, BooleansAreExactlyTrueOrFalse) {
  XmlDocument doc;
  XmlElement e = parsedRoot(doc, "<e t=\"true\" f=\"false\" u=\"TRUE\" one=\"1\" sp=\"true \"/>");
  // For booleans a false return means only that the attribute exists. TRUE is present but not an
  // exact match, so b keeps its starting value; the two rows for u start from false and from true
  // to show it is kept and not set.
  struct Case {
    const char *name;
    bool from, missing, to;
  } cases[] = {{"t", false, false, true},  {"f", true, false, false}, {"u", false, false, false},
               {"u", true, false, true},   {"one", false, false, false}, {"sp", false, false, false},
               {"none", true, true, true}, {"none", false, true, false}};
  for (const Case &c : cases) {
    bool b = c.from;
    EXPECT_EQ(e.getBoolAttribute(c.name, &b), c.missing) << c.name;
    EXPECT_EQ(b, c.to) << c.name;
  }
}

TEST(XmlElement, ChildIterationSkipsOtherNodesAndStartsAgain) {
  XmlDocument doc;
  XmlElement root = parsedRoot(doc, "<path><point x=\"1\"><sub/><sub/></point><!-- note -->text"
                                    "<other/><point x=\"2\"/></path>");
  ASSERT_TRUE(root.isValid());
  int x = 0;
  XmlElement first = root.nextChildNamed("point");
  ASSERT_TRUE(first.isValid());
  // A nested loop over the grandchildren does not disturb the parent's.
  int subs = 0;
  // The position among the sub elements belongs to first, so root still stands at the first point
  // and goes on to the second one afterwards.
  while (first.nextChildNamed("sub").isValid())
    ++subs;
  EXPECT_EQ(subs, 2);
  XmlElement second = root.nextChildNamed("point");
  ASSERT_TRUE(second.isValid());
  second.getIntAttribute("x", &x);
  EXPECT_EQ(x, 2);
  EXPECT_FALSE(root.nextChildNamed("point").isValid());
  XmlElement again = root.nextChildNamed("point"); // starts again
  again.getIntAttribute("x", &x);
  EXPECT_EQ(x, 1);

  // The search above left root standing at the first point. Without the reset nextChild would go
  // on from there and the list would begin with other.
  root.resetChildIterator();
  std::string names;
  for (XmlElement c = root.nextChild(); c.isValid(); c = root.nextChild())
    names += c.getName() + ",";
  EXPECT_EQ(names, "point,other,point,");
}

TEST(XmlElement, TextOfTheFirstChildOnly) {
  XmlDocument doc;
  XmlElement root = parsedRoot(doc, "<r><a>  two  words\n</a><b/><c><x/>later</c><d></d></r>");
  EXPECT_EQ(root.nextChildNamed("a").getText(), "  two  words\n"); // white space kept
  EXPECT_EQ(root.nextChildNamed("b").getText(), "");
  // Text counts only when it is the very first child: here x comes first, so the word after it is
  // not returned.
  EXPECT_EQ(root.nextChildNamed("c").getText(), "");
  EXPECT_EQ(root.nextChildNamed("d").getText(), "");
}

TEST(XmlDocument, RootAndNamedFirstChild) {
  XmlDocument doc;
  // Two elements at top level are accepted; the root is the first element after the declaration
  // and the comment.
  doc.parse("<?xml version=\"1.0\"?><!-- c --><first/><second a=\"1\"/>");
  EXPECT_EQ(doc.getRootElement().getName(), "first");
  EXPECT_TRUE(doc.getFirstChildElement("second").isValid());
  EXPECT_FALSE(doc.getFirstChildElement("third").isValid());
}

TEST(XmlDocument, MalformedInputNeverCrashes) {
  const char *texts[] = {"", "<", "<a", "<a b=\"1></a>", "not xml", "<a></b>", "\xef\xbb\xbf<",
                         "<a>&#xFFFFFFFF;</a>",
                         // Texts ending inside a UTF-8 character (long enough to
                         // live on the heap, where reading past them shows).
                         "<r><Workbook><Worksheet><Table><Row><W\xc6ook>\xef",
                         "<!-- a comment long enough --><a\xef", "<a><b><c><d><e><f><g>\xf0",
                         "<a a=\"1\" b=\"2\" c=\"3\" \xe2\x80"};
  for (const char *t : texts) {
    XmlDocument doc;
    doc.parse(t);
    // After parse, isLoaded says nothing about success, so callers have to check the root element
    // instead.
    EXPECT_TRUE(doc.isLoaded()) << t; // loaded whatever the outcome
  }
  XmlDocument doc;
  doc.parse("not xml"); // nothing parsed: no root
  EXPECT_FALSE(doc.getRootElement().isValid());

  // Deep nesting would overflow the parser's stack.
  std::string deep;
  for (int i = 0; i < 200000; ++i)
    deep += "<a>";
  XmlDocument deepDoc;
  deepDoc.parse(deep);
  EXPECT_FALSE(deepDoc.getRootElement().isValid());
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("deep.xml"), deep));
  // Unlike parse, loadFile reports the refusal and also clears the loaded state left by the parse
  // before it.
  EXPECT_FALSE(deepDoc.loadFile(dir.file("deep.xml")));
  EXPECT_FALSE(deepDoc.isLoaded());

  // Nesting the game really uses still reads.
  std::string fine;
  // Each level carries a quoted end-of-tag, a commented-out start tag and a self-closed child. A
  // depth count misled by these would get the 50 real levels wrong.
  for (int i = 0; i < 50; ++i)
    fine += "<a x=\"/>\"><!-- <b> --><c/>";
  for (int i = 0; i < 50; ++i)
    fine += "</a>";
  XmlDocument fineDoc;
  fineDoc.parse(fine);
  EXPECT_TRUE(fineDoc.getRootElement().isValid());
}

TEST(XmlDocument, LoadFailuresAreReported) {
  TempDir dir;
  // One document serves all the loads, so a failed load must not spoil the next one.
  XmlDocument doc;
  EXPECT_FALSE(doc.loadFile(dir.file("missing.xml")));
  EXPECT_FALSE(doc.isLoaded());
  ASSERT_TRUE(writeFile(dir.file("bad.xml"), "<a><b></a>"));
  EXPECT_FALSE(doc.loadFile(dir.file("bad.xml")));
  // The byte 0xEF opens a three-byte UTF-8 character, so this file ends in the middle of one.
  ASSERT_TRUE(writeFile(dir.file("cut.xml"), "<a><b>\xef"));
  EXPECT_FALSE(doc.loadFile(dir.file("cut.xml")));
  ASSERT_TRUE(writeFile(dir.file("good.xml"), "\xef\xbb\xbf<a v=\"1\"/>\r\n"));
  EXPECT_TRUE(doc.loadFile(dir.file("good.xml")));
  EXPECT_EQ(doc.getRootElement().getName(), "a");
  // Line ends read as the file loader reads them.
  ASSERT_TRUE(writeFile(dir.file("lines.xml"), "<a>one\r\ntwo\rthree</a>"));
  // A CR LF pair and a lone CR each become a single newline.
  EXPECT_TRUE(doc.loadFile(dir.file("lines.xml")));
  EXPECT_EQ(doc.getRootElement().getText(), "one\ntwo\nthree");
  // A folder where the file should be.
  EXPECT_FALSE(doc.loadFile(dir.path()));
}

TEST(XmlDocument, SetRootReplacesEverythingAndSetsReplaceAttributes) {
  XmlDocument doc;
  doc.parse("<?xml version=\"1.0\"?><old/>");
  XmlElement root("new");
  root.setIntAttribute("a", 1);
  root.setIntAttribute("b", 2);
  root.setIntAttribute("a", 3); // replaced in place
  root.setDoubleAttribute("d", 2);
  doc.setRootElement(root);
  // The declaration and the old root are gone, and a keeps its place before b although it was set
  // again last.
  EXPECT_EQ(doc.toText(), "<new a=\"3\" b=\"2\" d=\"2.000000\" />\n");
  double d = 0;
  EXPECT_FALSE(doc.getRootElement().getDoubleAttribute("d", &d));
  EXPECT_EQ(d, 2.0);
}

TEST(XmlElement, ViewsAreCopiedNeverOwnedTwice) {
  XmlDocument source;
  source.parse("<r><item v=\"1\"><sub/></item></r>");
  XmlElement item = source.getRootElement().nextChildNamed("item");

  XmlElement root("copy");
  root.addChild(item); // a view into another document: copied
  EXPECT_FALSE(item.isValid());
  // The copy is deep: the sub element came along with its parent.
  XmlElement again = root.nextChildNamed("item");
  ASSERT_TRUE(again.isValid());
  EXPECT_TRUE(again.nextChildNamed("sub").isValid());

  // An element cannot take its own ancestor.
  again.addChild(root);
  // A refused addChild leaves the handle valid, where an accepted one would have invalidated it.
  EXPECT_TRUE(root.isValid());

  // A view of the document's own root can become its root again.
  XmlDocument doc;
  doc.parse("<a><b/></a>");
  XmlElement inner = doc.getRootElement().nextChildNamed("b");
  // The new root sits inside the tree being replaced, so its content has to be secured before the
  // old root goes.
  doc.setRootElement(inner);
  EXPECT_EQ(doc.toText(), "<b />\n");

  XmlElement owned("x");
  XmlElement view = owned; // a copy is only a view
  XmlElement moved = std::move(owned);
  EXPECT_FALSE(owned.isValid());
  EXPECT_TRUE(moved.isValid());
  // The view was taken before the move and still works, because the node itself lives on under its
  // new owner.
  EXPECT_EQ(view.getName(), "x");
}

// Puts score 1 on disk and score 2 in memory, so the file's text alone tells whether a save
// replaced it.
class XmlSave : public ::testing::Test {
protected:
  void SetUp() override {
    XmlElement root("profile");
    root.setIntAttribute("score", 2);
    doc.setRootElement(root);
    old = "<profile score=\"1\" />\n";
    ASSERT_TRUE(writeFile(dir.file("profile.xml"), old));
  }
  TempDir dir;
  XmlDocument doc;
  std::string old;
};

TEST_F(XmlSave, ReplacesTheFileWhole) {
  ASSERT_TRUE(doc.saveFile(dir.file("profile.xml")));
  EXPECT_EQ(readFile(dir.file("profile.xml")), "<profile score=\"2\" />\n");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(XmlSave, MissingFolderReportsFailure) {
  EXPECT_FALSE(doc.saveFile(dir.file("nofolder/profile.xml")));
  // Here the parent path exists but is a regular file, a different failure from a folder that is
  // absent.
  EXPECT_FALSE(doc.saveFile(dir.file("profile.xml/inner.xml"))); // a file, not a folder
  EXPECT_EQ(readFile(dir.file("profile.xml")), old);
}

TEST_F(XmlSave, FailedWriteLeavesTheOldFileWhole) {
  // A file-size limit stands in for a full disk: the bytes do not fit.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. It is ignored before
  // the limit is set, so that the write fails with an error instead.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  // Only the soft limit is lowered; with the hard limit untouched, the process may raise it again
  // afterwards.
  tiny.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool written = doc.saveFile(dir.file("profile.xml"));
  // Limit and handler are restored before the first check, since a failure message written to a
  // file would hit the limit too.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(dir.file("profile.xml")), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(XmlSave, ReadOnlyFolderReportsFailure) {
  // Creating or renaming an entry needs write permission on the folder, whatever the mode of the
  // file itself.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  bool canStillWrite = access(dir.path().c_str(), W_OK) == 0; // root ignores modes
  if (!canStillWrite) {
    EXPECT_FALSE(doc.saveFile(dir.file("profile.xml")));
    EXPECT_EQ(readFile(dir.file("profile.xml")), old);
  }
  // The mode is restored before the skip below, which returns from the test at once; without write
  // permission the folder's contents could not be deleted.
  chmod(dir.path().c_str(), 0755);
  if (canStillWrite)
    GTEST_SKIP() << "running with rights that ignore folder modes";
}

} // namespace
