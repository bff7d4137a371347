/*
 * Builds spreadsheet XML in memory, loads it into a StringTable and checks which rows become
 * entries, how duplicate and _kan rows merge, how texts are rewritten and how placeholders are
 * filled. The usual path runs from workbook() through tableOf(), which parses the string and hands
 * the document to load() without a file. The last two tests use real files instead: one writes,
 * loads and reloads a temporary file, the other fills the assets folder before it asks for the
 * singleton. Tests that read the debug log set up a UserFolderSandbox before the table.
 */
#include "gui/app/AppFolders.h"
#include "gui/data/StringTable.h"
#include "tests/support/TestSupport.h"
#include "gui/util/TextUtils.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// A strings file as the spreadsheet program saves it.
std::string workbook(const Rows &rows) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
      " <Styles><Style ss:ID=\"Default\"/></Styles>\n"
      " <Worksheet ss:Name=\"Strings\">\n"
      "  <Table ss:ExpandedColumnCount=\"3\" x:FullRows=\"1\">\n"
      "   <Column ss:Width=\"120\"/>\n";
  // Keys and texts go in unescaped, so a caller writes &amp; or &lt; where the loaded value is to
  // hold & or <.
  for (const auto &row : rows)
    xml += "   <Row><Cell><Data ss:Type=\"String\">" + row.first +
           "</Data></Cell><Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + row.second +
           "</Data></Cell></Row>\n";
  xml += "  </Table>\n </Worksheet>\n</Workbook>\n";
  return xml;
}

StringTable tableOf(const std::string &xml) {
  // The path names no existing file, so the table starts empty and its entries come from load()
  // alone.
  StringTable table("/nonexistent/strings.xml");
  XmlDocument doc;
  // Nothing checks whether the parse worked: damaged text goes on to load() too, which the test of
  // damaged documents needs.
  doc.parse(xml);
  table.load(doc);
  return table;
}

TEST(StringTable, ReadsKeysAndTextsOfTheSpreadsheet) {
  StringTable t = tableOf(workbook({{"ok", "OK"},
                                    {"title", "Caf\xC3\xA9 &amp; goo"},
                                    {"numeric", "42"}}));
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.getString("ok"), "OK");
  EXPECT_EQ(t.getString("title"), "Caf\xC3\xA9 & goo"); // UTF-8 bytes kept
  EXPECT_EQ(t.getString("numeric"), "42");
  EXPECT_TRUE(t.contains("ok"));
  EXPECT_FALSE(t.contains("OK")); // keys are case-exact
}

TEST(StringTable, IrregularRows) {
  // A row needs a non-empty key in its first cell; a missing or empty text is stored as an empty
  // string. That leaves five entries: onecell, nodata, emptydata, indexed and after.
  std::string xml = "<Workbook><Worksheet><Table>"
                    "<Row><Cell><Data>onecell</Data></Cell></Row>"
                    "<Row><Cell/><Cell><Data>no key</Data></Cell></Row>"
                    "<Row><Cell><Data></Data></Cell><Cell><Data>empty key</Data></Cell></Row>"
                    "<Row><Cell><Data>nodata</Data></Cell><Cell><Comment/></Cell></Row>"
                    "<Row><Cell><Data>emptydata</Data></Cell><Cell><Data/></Cell></Row>"
                    // Cell indices are not interpreted; a third cell is ignored.
                    "<Row><Cell ss:Index=\"3\"><Data>indexed</Data></Cell>"
                    "<Cell><Data>second</Data></Cell><Cell><Data>third</Data></Cell></Row>"
                    "<Row><Comment/><Cell><Data>after</Data><Data>x</Data></Cell>"
                    "<Cell><Data>first data</Data><Data>second data</Data></Cell></Row>"
                    "</Table><Table><Row><Cell><Data>secondtable</Data></Cell></Row></Table>"
                    "</Worksheet><Worksheet><Table><Row><Cell><Data>secondsheet</Data></Cell>"
                    "</Row></Table></Worksheet></Workbook>";
  StringTable t = tableOf(xml);
  EXPECT_TRUE(t.contains("onecell"));
  // The empty answer also shows that the key is present, since a missing key gives "#####".
  EXPECT_EQ(t.getString("onecell"), "");
  EXPECT_EQ(t.getString("nodata"), "");
  EXPECT_EQ(t.getString("emptydata"), "");
  EXPECT_EQ(t.getString("indexed"), "second");
  EXPECT_EQ(t.getString("after"), "first data");
  EXPECT_FALSE(t.contains(""));
  // Rows of a second Table or a second Worksheet are left out.
  EXPECT_FALSE(t.contains("secondtable"));
  EXPECT_FALSE(t.contains("secondsheet"));
  EXPECT_EQ(t.size(), 5u);
}

TEST(StringTable, DamagedOrAlienDocumentsGiveEmptyTable) {
  // The third document has a well-formed row, but its Table hangs directly under Workbook; without
  // a Worksheet between them it is not found.
  for (const char *xml : {"", "<Workbook/>", "<Workbook><Table><Row><Cell><Data>k</Data></Cell>"
                          "</Row></Table></Workbook>", "just text"})
    EXPECT_EQ(tableOf(xml).size(), 0u) << xml;
}

TEST(StringTable, FirstOfDuplicateKeysWins) {
  StringTable t = tableOf(workbook({{"play", "Play"}, {"other", "x"}, {"play", "Replay"}}));
  EXPECT_EQ(t.getString("play"), "Play");
  EXPECT_EQ(t.size(), 2u);
}

TEST(StringTable, VariantRowsReplaceTheirBaseInEitherOrder) {
  // A key ending in "_kan" is stored without that ending and beats a plain row, whichever comes
  // first. For "go", A is stored, B cannot displace a variant, and C replaces A.
  struct Case {
    Rows rows;
    std::string key, expected;
  } cases[] = {
      {{{"start", "Start"}, {"start_kan", "Begin"}}, "start", "Begin"},
      {{{"start_kan", "Begin"}, {"start", "Start"}}, "start", "Begin"},
      {{{"start_kan", "Only variant"}}, "start", "Only variant"},
      // Two variants: the later one replaces the earlier.
      {{{"go_kan", "A"}, {"go", "B"}, {"go_kan", "C"}}, "go", "C"},
      // "_kan" twice, or not at the end: a plain key.
      {{{"a_kan_kan", "twice"}}, "a_kan_kan", "twice"},
      {{{"a_kanb", "inside"}}, "a_kanb", "inside"},
      {{{"_kan", "no base"}, {"x", "y"}}, "x", "y"},
  };
  for (const Case &c : cases) {
    StringTable t = tableOf(workbook(c.rows));
    EXPECT_EQ(t.getString(c.key), c.expected) << c.key;
  }
  StringTable t = tableOf(workbook({{"start", "Start"}, {"start_kan", "Begin"}}));
  EXPECT_FALSE(t.contains("start_kan"));
  EXPECT_EQ(t.size(), 1u);
  // Stripping the ending from a bare "_kan" would leave an empty key, which must not enter the
  // table.
  EXPECT_FALSE(tableOf(workbook({{"_kan", "no base"}})).contains(""));
}

TEST(StringTable, LineBreaksAndEllipsesRewrittenInTextsOnly) {
  // The parser turns &lt;br&gt; into <br>, and the table then turns that into a newline. The bytes
  // E2 80 A6 are the UTF-8 ellipsis, which becomes three full stops.
  StringTable t = tableOf(workbook({{"two", "first&lt;br&gt;second&lt;br&gt;&lt;br&gt;third"},
                                    {"wait", "Loading\xE2\x80\xA6 please wait\xE2\x80\xA6"},
                                    {"key&lt;br&gt;", "v"}}));
  EXPECT_EQ(t.getString("two"), "first\nsecond\n\nthird");
  EXPECT_EQ(t.getString("wait"), "Loading... please wait...");
  EXPECT_TRUE(t.contains("key<br>"));
}

TEST(StringTable, PlaceholdersFilledInOrderOnce) {
  StringTable t = tableOf(workbook({{"all", "%1% %2% %3% %4% %5%"},
                                    {"swap", "%2% before %1%"},
                                    {"gap", "%1% and %3%"},
                                    {"skip", "only %2%"},
                                    {"again", "%1% %1%"},
                                    {"none", "100% sure"}}));
  EXPECT_EQ(t.getString("all", "a", "b", "c", "d", "e"), "a b c d e");
  EXPECT_EQ(t.getString("swap", "one", "two"), "two before one");
  EXPECT_EQ(t.getString("gap", "x", "y", "z"), "x and %3%"); // stops at the missing %2%
  // With %1% missing, filling stops at once, so %2% stays although "y" was given.
  EXPECT_EQ(t.getString("skip", "x", "y"), "only %2%");
  EXPECT_EQ(t.getString("again", "x"), "x %1%");
  EXPECT_EQ(t.getString("none", "x"), "100% sure");
  // Without arguments the five placeholders become empty and the four spaces between them remain.
  EXPECT_EQ(t.getString("all"), "    ");
  // The search runs over the arguments already inserted.
  EXPECT_EQ(t.getString("swap", "%2%", "two"), "two before %2%");
}

TEST(StringTable, MissingKeyLoggedOncePerKey) {
  UserFolderSandbox sandbox;
  StringTable t = tableOf(workbook({{"a", "A"}}));
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(t.getString("menu_title"), "#####");
  // The %s must reach the log as it stands and not be taken for a format directive.
  EXPECT_EQ(t.getString("other%s", "x"), "#####");
  // Asking again after another key must not log the first one a second time.
  EXPECT_EQ(t.getString("menu_title"), "#####");
  EXPECT_EQ(sandbox.debugLog(), "##### menu_title not found in string table.\n"
                                "##### other%s not found in string table.\n");
}

TEST(StringTable, AllTextsInKeyOrder) {
  // Upper case sorts before lower case, and c_kan is listed as c.
  StringTable t = tableOf(workbook({{"b", "two"}, {"B", "upper"}, {"a", "one"}, {"c_kan", "three"}}));
  EXPECT_EQ(t.getAllStrings(), (std::vector<std::string>{"upper", "one", "two", "three"}));
}

TEST(StringTable, FileLoadAndReload) {
  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  std::string path = dir.file("strings.xml");
  // The three leading bytes are a UTF-8 byte order mark, which loading has to accept.
  ASSERT_TRUE(testsupport::writeFile(path, "\xEF\xBB\xBF" + workbook({{"k", "first"}})));
  StringTable t(path);
  EXPECT_EQ(t.getString("k"), "first");
  ASSERT_TRUE(testsupport::writeFile(path, workbook({{"k", "second"}, {"n", "new"}})));
  // Reloading must clear the table first: under the rule that the first duplicate wins, a kept
  // "first" would block "second".
  t.reload();
  EXPECT_EQ(t.getString("k"), "second");
  EXPECT_EQ(t.size(), 2u);
  // A broken file empties the table.
  ASSERT_TRUE(testsupport::writeFile(
      path, "<Workbook><Worksheet><Table><Row><Cell><Data>k</Data></Cell><Cell><Data>cut"));
  t.reload();
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(StringTable(dir.file("missing.xml")).size(), 0u);
  EXPECT_EQ(sandbox.debugLog(), ""); // missing files are not logged
}

// The singleton reads the assets folder and answers the utilities' lookups.
TEST(StringTable, SingletonServesTheUtilities) {
  UserFolderSandbox sandbox;
  std::string assets = AppFolders::getInstance()->getAssetsFolder();
  std::filesystem::create_directories(assets);
  std::string path = assets + "strings.xml";
  // Stops before an existing strings file is overwritten, since the test deletes this path later.
  ASSERT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(testsupport::writeFile(
      path, workbook({{"digitgroupseparator", "'"}, {"numfrancsplural", "%1% francs"}})));
  // The table is read during this call, so the file must be written before it and can be removed
  // right after.
  StringTable *t = StringTable::getInstance();
  std::filesystem::remove(path);
  EXPECT_EQ(t->getString("digitgroupseparator"), "'");
  // The number is grouped with the separator text to 12'345, which then fills %1% of the plural
  // form.
  EXPECT_EQ(HGUI::intToFrancs(12345), "12'345 francs");
  StringTable::destroy();
  // With the old table destroyed and the file gone, the separator is no longer found; a surviving
  // table would still answer "'".
  EXPECT_EQ(HGUI::lookUpString("digitgroupseparator"), "#####");
}

} // namespace
