// The generator's pictures from the emoji font: the kind-to-picture table
// reads as written, names only what the catalogue asks for and only
// pictures the font has; joined sequences are one picture of their own;
// without the font everything falls back to our own drawings; and most
// gallery kinds are drawn from the font.
#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/EntityPictures.h"
#include "tools/contentgen/FigureDrawing.h"
#include "tools/contentgen/PictureTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#if defined(GAME_TEST_OUTPUT_DIR)

using namespace contentgen;

namespace {

int inkOf(const Canvas &c) {
  int ink = 0;
  for (const Rgba &p : c.pixels())
    ink += p.a > 8;
  return ink;
}

TEST(KindPictures, TableRowsReadAsWrittenAndBadRowsNameTheirLine) {
  const PictureTable table =
      PictureTable::parse("# a comment\n"
                          "\n"
                          "rat_   1F400   mirror          # rat\n"
                          "candy  1F36C   pale tint=ff8000 turn=-30\n"
                          "jar    1F3FA   with=1F43A@0.5,0.1,0.55 outline=3 # jar\n"
                          "lid    -\n",
                          "table");
  ASSERT_EQ(table.rows().size(), 4u);
  const PictureRow *rat = table.find("rat_");
  ASSERT_TRUE(rat);
  EXPECT_EQ(rat->codepoints, std::vector<uint32_t>{0x1F400});
  EXPECT_TRUE(rat->mirror);
  EXPECT_EQ(rat->label, "rat");
  const PictureRow *candy = table.find("candy");
  ASSERT_TRUE(candy);
  EXPECT_TRUE(candy->pale);
  EXPECT_EQ(candy->tint, Rgba(255, 128, 0));
  EXPECT_DOUBLE_EQ(candy->turn, -30);
  EXPECT_EQ(candy->label, "1F36C");
  const PictureRow *jar = table.find("jar");
  ASSERT_TRUE(jar);
  EXPECT_EQ(jar->overlay, std::vector<uint32_t>{0x1F43A});
  EXPECT_DOUBLE_EQ(jar->overlaySize, 0.55);
  EXPECT_DOUBLE_EQ(jar->outline, 3);
  ASSERT_TRUE(table.find("lid"));
  EXPECT_TRUE(table.find("lid")->codepoints.empty());
  EXPECT_FALSE(table.find("missing"));

  const struct {
    const char *row, *complaint;
  } bad[] = {{"rat_", "no picture"},
             {"rat_ 1F4G0", "unreadable picture"},
             {"rat_ 1F400-", "unreadable picture"},
             {"rat_ 1F400 turn=left", "unreadable turn=left"},
             {"rat_ 1F400 tint=red", "unknown option tint=red"},
             {"rat_ 1F400 with=1F43A@0.5", "unreadable with=1F43A@0.5"},
             {"rat_ 1F400 sparkle", "unknown option sparkle"},
             {"rat_ 1F400\nrat_ 1F401", "rat_ twice"}};
  for (const auto &c : bad) {
    try {
      PictureTable::parse(std::string("# first\n") + c.row + "\n", "table");
      ADD_FAILURE() << c.row << " was read";
    } catch (const ContentError &e) {
      const std::string what = e.what();
      EXPECT_TRUE(what.find("table:2:") != std::string::npos ||
                  what.find("table:3:") != std::string::npos)
          << what;
      EXPECT_NE(what.find(c.complaint), std::string::npos) << c.row << ": " << what;
    }
  }
}

class KindPicturesWithFont : public ::testing::Test {
protected:
  void SetUp() override {
    if (!EmojiFont::instance().available())
      GTEST_SKIP() << "no emoji font here: " << EmojiFont::instance().problem();
  }
  const EmojiFont &font = EmojiFont::instance();
};

// A scientist is a person, a joiner and a microscope; the font draws the
// three as one picture, neither the person's nor the microscope's.
TEST_F(KindPicturesWithFont, JoinedSequencesAreOnePictureOfTheirOwn) {
  const Canvas person = font.picture({0x1F9D1});
  const Canvas microscope = font.picture({0x1F52C});
  const Canvas scientist = font.picture({0x1F9D1, 0x200D, 0x1F52C});
  ASSERT_GT(inkOf(person), 1000);
  ASSERT_GT(inkOf(scientist), 1000);
  ASSERT_EQ(person.width(), scientist.width());
  ASSERT_EQ(person.height(), scientist.height());
  // Straight colour: an opaque pixel keeps its channels however the font
  // stored it.
  int differing = 0;
  for (size_t i = 0; i < person.pixels().size(); ++i)
    differing += person.pixels()[i] != scientist.pixels()[i];
  EXPECT_GT(differing, int(person.pixels().size() / 10));
  EXPECT_NE(inkOf(microscope), inkOf(scientist));
  // Two rats joined are nothing the font knows as one.
  EXPECT_EQ(font.picture({0x1F400, 0x200D, 0x1F400}).width(), 0);
  EXPECT_EQ(font.picture({0x10FFFD}).width(), 0);
}

// Every picture the table names is in the font, and every name is one the
// catalogue asks for, a figure's prefix or a part.
TEST_F(KindPicturesWithFont, TheTableNamesOnlyWhatTheCatalogueAsksForAndTheFontHas) {
  const CatalogueNames names = readCatalogueNames();
  std::set<std::string> known = names.cells;
  for (const std::string &animation : names.animations) {
    std::string action, part, cell;
    splitAnimation(animation, action, part, cell);
    known.insert(cell);
    if (cell.size() > part.size())
      known.insert(cell.substr(0, cell.size() - part.size()));
  }
  const PictureTable &table = PictureTable::instance();
  ASSERT_GT(table.rows().size(), 150u);
  for (const PictureRow &row : table.rows()) {
    EXPECT_TRUE(known.count(row.name))
        << "line " << row.line << ": the catalogue asks for no " << row.name;
    if (row.codepoints.empty())
      continue;
    const Canvas picture = PictureTable::draw(font, row, EntityPictures::kLargest);
    EXPECT_GT(inkOf(picture), 200)
        << "line " << row.line << ": " << row.name << " (" << row.label << ")";
    EXPECT_LE(std::max(picture.width(), picture.height()), EntityPictures::kLargest) << row.name;
  }
}

// The generator's table: every gallery kind with what it was drawn from,
// at least four in five from the font.
TEST_F(KindPicturesWithFont, MostGalleryKindsAreDrawnFromTheFont) {
  std::ifstream in(std::string(GAME_TEST_OUTPUT_DIR) + "kind_pictures_report.txt");
  ASSERT_TRUE(in) << "the content generator wrote no kind_pictures_report.txt";
  std::string line, last;
  int rows = 0, fromFont = 0;
  const std::regex row(R"(^\s*\d+\s+.+\s+(our own drawing|.+ \(U\+[0-9A-F]+.*\))$)");
  while (std::getline(in, line)) {
    if (std::regex_match(line, row)) {
      ++rows;
      fromFont += line.find("our own drawing") == std::string::npos;
    }
    if (!line.empty())
      last = line;
  }
  EXPECT_EQ(rows, 240);
  EXPECT_GE(fromFont * 5, rows * 4) << last;
  std::ostringstream expected;
  expected << fromFont << " of " << rows << " gallery kinds";
  EXPECT_EQ(last.rfind(expected.str(), 0), 0u) << last;
}

// Without the font nothing is drawn from it: every name keeps our own
// drawing.
TEST(KindPictures, AMissingFontFallsBackToOurOwnDrawings) {
  const EmojiFont missing("/nonexistent/NoSuchEmoji.ttf");
  EXPECT_FALSE(missing.available());
  EXPECT_NE(missing.problem().find("/nonexistent/NoSuchEmoji.ttf"), std::string::npos);
  EXPECT_EQ(missing.picture({0x1F400}).width(), 0);
  const PictureTable table = PictureTable::parse("rat_ 1F400 mirror\nmicroscope 1F52C\n", "table");
  EntityPictures pictures(table, missing);
  EXPECT_FALSE(pictures.fontAvailable());
  EXPECT_FALSE(pictures.rowFor("microscope"));
  EXPECT_FALSE(pictures.rowFor("rat_body", "rat_"));
  EXPECT_EQ(PictureTable::draw(missing, *table.find("microscope"), 128).width(), 0);
}

} // namespace

#endif
