// The font table over DejaVu fonts copied under the game's font names, its
// slots per language, missing and broken font files, kerning, the glyph set
// taken from the string table, and text drawn and read back.
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/EngineTestWindow.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "tests/engine/GraphicTestSupport.h"
#include "engine/src/generic/KTrueText.h"
#include "gui/app/Languages.h"
#include "gui/data/StringTable.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using graphictest::Rgba;
using graphictest::Screen;

namespace {

// Tests the font table, single fonts and drawn text with real font files. FontsFolder copies
// DejaVu faces under the game's names into a temporary folder; the FontTable tests check slots,
// sizes, logging, kerning and glyph sets without a window, and the FontDrawing tests draw into a
// window and inspect the pixels. The string table and the glyph set of KTrueText are shared by the
// whole process, and a font takes its glyphs from the string table when it is loaded. A test
// therefore loads its texts before its fonts, and the fixtures reset the shared state afterwards.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Each game font name gets a different DejaVu face, so a slot's file shows.
const std::vector<std::pair<std::string, std::string>> kFontFiles = {
    {"ar.mf", "DejaVuSans.ttf"},
    {"of.mf", "DejaVuSerif.ttf"},
    {"sf.mf", "DejaVuSans-Bold.ttf"},
    {"internationalfont.mf", "DejaVuSansCondensed.ttf"},
    {"japanesefont.mf", "DejaVuSansMono.ttf"},
};

class FontsFolder {
public:
  // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  FontsFolder() {
    for (const auto &f : kFontFiles)
      EXPECT_TRUE(testsupport::writeFile(file(f.first), testsupport::readFile(kDejaVu + f.second)));
  }
  // Ends in a slash because the font table puts the file name directly behind the folder.
  std::string path() const { return dir_.path() + "/"; }
  std::string file(const std::string &name) const { return dir_.file(name); }

private:
  testsupport::TempDir dir_;
};

// The line height KTrueText gives the file at that pixel size.
int referenceHeight(const std::string &path, int pixels) {
  // The line height depends on the face and differs from the pixel size asked for, so the expected
  // value is taken from the engine instead of being written down.
  KTrueText text(path.c_str());
  text.setHeightPix(pixels);
  return text.getHeightPix();
}

// Describes one of three cases: a file name means a font of the slot's own, null with sameAs at 0
// or above means a shared font, and null with -1 means an empty slot. The pixel size counts in the
// first case.
struct Slot {
  const char *file; // null: an empty slot, or shared
  int pixels;
  int sameAs; // the slot whose font this one shares, or -1
};

// The last field is the number of different Font objects. In English, 11 slots less 2 empty and 2
// shared ones leave 7; in the other tables 4 are shared, which leaves 5.
struct LanguageCase {
  int language;
  std::vector<Slot> slots;
  size_t distinct;
};

// Slot 1 and 9 always share slot 3; international and Japanese tables also
// share 3 with 2 and 10 with 8.
LanguageCase english() {
  return {0,
          {{nullptr, 0, -1},
           {nullptr, 0, 3},
           {"ar.mf", 20, -1},
           {"ar.mf", 14, -1},
           {"ar.mf", 11, -1},
           {nullptr, 0, -1},
           {"ar.mf", 8, -1},
           {"sf.mf", 30, -1},
           {"ar.mf", 26, -1},
           {nullptr, 0, 3},
           {"of.mf", 26, -1}},
          7};
}

// Slots 1 and 9 point to 3, which itself points to 2, so all four hold one font. Naming the next
// slot in the chain is enough, because the test compares the pointers the table returns.
LanguageCase foreign(int language, const char *file) {
  return {language,
          {{nullptr, 0, -1},
           {nullptr, 0, 3},
           {file, 14, -1},
           {nullptr, 0, 2},
           {file, 11, -1},
           {nullptr, 0, -1},
           {file, 8, -1},
           {file, 20, -1},
           {file, 16, -1},
           {nullptr, 0, 3},
           {nullptr, 0, 8}},
          5};
}

class FontTable : public ::testing::Test {
protected:
  // Runs after the test's local fonts are gone, so the library is not released under them.
  // Clearing the string table keeps one test's texts out of the next test's glyph set.
  void TearDown() override {
    StringTable::destroy();
    KTrueText::releaseLibrary();
  }
  UserFolderSandbox sandbox;
  FontsFolder folder;
};

} // namespace

TEST_F(FontTable, ElevenSlotsPerLanguage) {
  // Languages 1 and 6 have to give the same layout from the same file, while 4 has that layout
  // with the Japanese file.
  const std::vector<LanguageCase> cases = {english(), foreign(1, "internationalfont.mf"),
                                           foreign(6, "internationalfont.mf"),
                                           foreign(4, "japanesefont.mf")};
  for (const LanguageCase &c : cases) {
    SCOPED_TRACE("language " + std::to_string(c.language));
    Fonts fonts(folder.path(), Languages(c.language));
    std::set<Font *> distinct;
    for (int i = 0; i < Fonts::kSlotCount; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      const Slot &slot = c.slots[size_t(i)];
      Font *font = fonts.getFont(i);
      if (slot.sameAs >= 0) {
        EXPECT_EQ(font, fonts.getFont(slot.sameAs));
        // Two empty slots would also be equal, so the shared font has to exist as well.
        EXPECT_NE(font, nullptr);
      } else if (!slot.file) {
        EXPECT_EQ(font, nullptr);
      } else {
        ASSERT_NE(font, nullptr);
        // The insertion fails if an earlier slot already returned this pointer, which catches
        // sharing that the table above does not list.
        EXPECT_TRUE(distinct.insert(font).second) << "shared where it should not be";
        EXPECT_EQ(font->getFileName(), folder.file(slot.file));
        EXPECT_EQ(font->getHeight(), referenceHeight(folder.file(slot.file), slot.pixels));
        EXPECT_EQ(font->getKerning(), 0.0f);
      }
    }
    EXPECT_EQ(distinct.size(), c.distinct);
    // One below and one above the valid range 0 to 10 must give null, not a read outside the
    // table.
    EXPECT_EQ(fonts.getFont(-1), nullptr);
    EXPECT_EQ(fonts.getFont(11), nullptr);
  } // each table deletes its shared fonts once (the sanitizer would tell)
}

TEST_F(FontTable, LoadingFontPerLanguage) {
  struct Case {
    int language;
    const char *file;
    int pixels;
  };
  for (const Case &c : {Case{0, "sf.mf", 30}, Case{2, "internationalfont.mf", 20},
                        Case{4, "japanesefont.mf", 20}}) {
    // The caller owns this font, unlike those of a table. Its file and size match slot 7 of the
    // same language: sf.mf at 30 in English, the language's own file at 20 elsewhere.
    std::unique_ptr<Font> font(Fonts::createLoadingFont(folder.path(), Languages(c.language)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFileName(), folder.file(c.file));
    EXPECT_EQ(font->getHeight(), referenceHeight(folder.file(c.file), c.pixels));
  }
}

TEST_F(FontTable, ConstructionIsLogged) {
  { Fonts fonts(folder.path(), Languages(0)); }
  // The table lived in a scope of its own, so it is already destroyed when the log is read.
  std::string log = sandbox.debugLog();
  // Position 0 is required, so nothing may be logged ahead of the constructor's lines.
  EXPECT_EQ(log.find("---Fonts Constructor---\nNum of Fonts: 11\nfonts size: 11\nloadTrueTypeFont: " +
                     folder.file("ar.mf") + "\n1\nkTrueFont: "),
            0u)
      << log;
  size_t at = log.find("kTrueFont: ");
  // Twelve characters are the label of eleven and the first character of the value, so this says
  // the logged value does not begin with 0.
  EXPECT_NE(log.substr(at, 12), "kTrueFont: 0");
  EXPECT_NE(log.find("loadTrueTypeFont: " + folder.file("of.mf") + "\n1\n"), std::string::npos);
  EXPECT_NE(log.find("loadTrueTypeFont: " + folder.file("sf.mf") + "\n1\n"), std::string::npos);
}

// A missing or broken file still gives a font: one log line each, sizes at
// their minimum, drawing and measuring harmless.
TEST_F(FontTable, MissingAndBrokenFontFiles) {
  testsupport::TempDir empty;
  // Gives two kinds of failure: ar.mf exists but is no font, and the other files are missing. The
  // debug log shows 1 for the first and 0 for the second, so that number tells whether the file is
  // there, not whether it opened.
  ASSERT_TRUE(testsupport::writeFile(empty.file("ar.mf"), "not a font at all"));
  LogCapture engineLog;
  Fonts fonts(empty.path() + "/", Languages(0));
  EXPECT_EQ(engineLog.lines.size(), 7u); // one per distinct font
  // Slots 0 and 5 are left out because they are empty in the English table.
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
    SCOPED_TRACE("slot " + std::to_string(i));
    Font *font = fonts.getFont(i);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getHeight(), 1); // list boxes divide by it
    EXPECT_EQ(font->getStringWidth("Hello"), 0);
    EXPECT_EQ(font->getMultilineHeight("Hello world", 0, 100, 0, 0, 0, -1), 0);
    // No window is open in this fixture, so drawing with an unusable font has to return without
    // needing one.
    font->drawLeft("Hello", 0, 0);
    font->drawMultiline("Hello world", 0, 100, 0, 3, 0, -1);
  }
  std::string log = sandbox.debugLog();
  EXPECT_NE(log.find("loadTrueTypeFont: " + empty.path() + "/ar.mf\n1\n"), std::string::npos);
  EXPECT_NE(log.find("loadTrueTypeFont: " + empty.path() + "/of.mf\n0\n"), std::string::npos);
}

TEST_F(FontTable, FontBeforeLoading) {
  Font font;
  EXPECT_EQ(font.getHeight(), 1);
  // A font that never loaded anything measures 1, while one whose file failed to load measures 0,
  // as the test above expects.
  EXPECT_EQ(font.getStringWidth("Hello"), 1);
  EXPECT_EQ(font.getMultilineHeight("Hello", 0, 100, 0, 0, 0, -1), 0);
  EXPECT_EQ(font.getFileName(), "");
  EXPECT_EQ(font.getTrueText(), nullptr);
  // Setters and drawing calls have nothing to act on here; the test is that they return.
  font.setHeight(20);
  font.setColour(1, 0, 0, 1);
  font.drawLeft("Hello", 0, 0);
  font.drawRight("Hello", 0, 0);
  font.drawCentered("Hello", 0, 10, 0);
  font.drawMultiline("Hello", 0, 100, 0, 0, 0, -1);
}

TEST_F(FontTable, KerningIsWholePixelsAddedPerCharacter) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fractions are rounded down, not towards zero: 2.7 becomes 2 and -0.5 becomes -1. Not-a-number
  // becomes 0, and huge values stop at a million.
  const std::vector<std::pair<float, float>> table = {
      {2.7f, 2}, {-0.5f, -1}, {0, 0}, {3, 3}, {-2, -2}, {nan, 0}, {1e30f, 1e6f}};
  Font font;
  for (const auto &row : table) {
    font.setKerning(row.first);
    EXPECT_EQ(font.getKerning(), row.second) << "value " << row.first;
  }

  // Kerning given while loading is rounded like that of setKerning, so 2.7 counts as 2.
  font.loadTrueTypeFont(folder.file("ar.mf"), 2.7f);
  font.setHeight(14);
  EXPECT_EQ(font.getKerning(), 2.0f);
  int spaced = font.getStringWidth("HHHH");
  font.setKerning(0);
  int plain = font.getStringWidth("HHHH");
  EXPECT_GT(plain, 20);
  // Four characters at 2 px each add 8, so the last character gets its spacing too.
  EXPECT_EQ(spaced, plain + 8);
}

// Every character any text of the program uses gets into the font.
TEST_F(FontTable, GlyphSetComesFromTheStringTable) {
  XmlDocument doc;
  // The text is split after \x9F because the letter e that follows is a hexadecimal digit and
  // would otherwise become part of the escape.
  doc.parse("<Workbook><Worksheet><Table>"
            "<Row><Cell><Data>greeting</Data></Cell><Cell><Data>Gr\xC3\xBC\xC3\x9F"
            "e \xCE\xA9</Data></Cell></Row>"
            "</Table></Worksheet></Workbook>");
  StringTable::getInstance()->load(doc);
  ASSERT_EQ(StringTable::getInstance()->size(), 1u);

  Font font;
  font.loadTrueTypeFont(folder.file("ar.mf"), 0);
  font.setHeight(14);
  std::set<uint32_t> set;
  for (int i = 0; i < KTrueText::getGlyphSetSize(); ++i)
    set.insert(KTrueText::getGlyphSetCodePoint(i));
  EXPECT_EQ(KTrueText::getGlyphSetEncoding(), 1);
  // These are the decoded characters, not their bytes: the pair C3 BC in the text has to arrive as
  // the single code point 0xFC.
  for (uint32_t c : {0xFCu, 0xDFu, 0x3A9u, uint32_t('G')})
    EXPECT_EQ(set.count(c), 1u) << c;
  EXPECT_GE(font.getTrueText()->findGlyph(0x3A9), 0);
  EXPECT_GT(font.getStringWidth("\xCE\xA9"), 0);
}

// Fonts loaded one after another share the set worked out from the table;
// a table loaded anew, or a set built by anyone else, gives the next font
// the table's set again.
TEST_F(FontTable, GlyphSetFollowsTheTableAcrossFonts) {
  // Loading replaces the previous contents, so the glyphs a later font needs come from this one
  // text.
  auto loadTable = [](const std::string &text) {
    XmlDocument doc;
    doc.parse("<Workbook><Worksheet><Table><Row><Cell><Data>k</Data></Cell><Cell><Data>" + text +
              "</Data></Cell></Row></Table></Worksheet></Workbook>");
    StringTable::getInstance()->load(doc);
  };
  // Reads the static set that all fonts share, so it shows what the latest build left, whichever
  // font caused it.
  auto hasOmega = [] {
    for (int i = 0; i < KTrueText::getGlyphSetSize(); ++i)
      if (KTrueText::getGlyphSetCodePoint(i) == 0x3A9)
        return true;
    return false;
  };
  loadTable("plain");
  Font first, second;
  first.loadTrueTypeFont(folder.file("ar.mf"), 0);
  EXPECT_FALSE(hasOmega());
  loadTable("\xCE\xA9");
  second.loadTrueTypeFont(folder.file("ar.mf"), 0);
  EXPECT_TRUE(hasOmega());
  // Stands for a build by someone else. The string table has not changed since the second font, so
  // the third must notice that the current set is not the table's own.
  KTrueText::buildGlyphSet(0, nullptr, 1);
  EXPECT_FALSE(hasOmega());
  Font third;
  third.loadTrueTypeFont(folder.file("of.mf"), 0);
  EXPECT_TRUE(hasOmega());
}

TEST_F(FontTable, SingletonUsesTheFontsFolder) {
  Fonts *fonts = Fonts::getInstance();
  EXPECT_EQ(Fonts::getInstance(), fonts);
  ASSERT_NE(fonts->getFont(2), nullptr);
  // The path comes from AppFolders, not from this fixture's folder, and the height check after it
  // also holds when no font file lies there.
  EXPECT_EQ(fonts->getFont(2)->getFileName(), AppFolders::getInstance()->getFontsFolder() + "ar.mf");
  EXPECT_GE(fonts->getFont(2)->getHeight(), 1);
  std::unique_ptr<Font> loading(Fonts::createLoadingFont());
  EXPECT_EQ(loading->getFileName(), AppFolders::getInstance()->getFontsFolder() + "sf.mf");
  Fonts::destroy();
  Fonts::destroy(); // twice is harmless
  // The fixture's TearDown resets neither the shared font table nor the language, so the test
  // drops both itself.
  Languages::destroy();
}

namespace {

// Black text on a white window.
class FontDrawing : public EngineWindowTest {
protected:
  // The window has to exist first. The font kept here is slot 3 of the English table, ar.mf at 14
  // px; the table owns it, so the pointer is dead once the table is reset.
  void SetUp() override {
    EngineWindowTest::SetUp();
    fonts = std::make_unique<Fonts>(folder.path(), Languages(0));
    font = fonts->getFont(3);
    clear();
  }
  void TearDown() override {
    fonts.reset(); // glyph pages go before the renderer
    StringTable::destroy();
    EngineWindowTest::TearDown();
  }
  void clear() {
    SDL_SetRenderDrawColor(window->getRenderer(), 255, 255, 255, 255);
    SDL_RenderClear(window->getRenderer());
  }
  // Inked columns (any channel below 128) of what the window shows.
  struct Ink {
    // The limits start outside the 64 by 48 window, so the first inked pixel replaces them all,
    // and x2 stays at -1 when there is none.
    int x1 = 1000, x2 = -1, y1 = 1000, y2 = -1;
    bool any() const { return x2 >= 0; }
  };
  // Reads the window back and returns the bounds of the ink. It also refills the last member with
  // the red value of each pixel, row by row, so that two drawings can be compared exactly.
  Ink ink(const std::string &name) {
    Screen s(window->getRenderer(), 64, 48, "font_" + name + ".png");
    last.clear();
    Ink out;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        Rgba p = s.at(x, y);
        last.push_back(p.r);
        // Red alone decides, which is enough for black on white. Text in pure red would keep 255
        // and not count as ink, so the colour check below reads the screen itself.
        if (p.r < 128) {
          out.x1 = std::min(out.x1, x);
          out.x2 = std::max(out.x2, x);
          out.y1 = std::min(out.y1, y);
          out.y2 = std::max(out.y2, y);
        }
      }
    return out;
  }
  UserFolderSandbox sandbox;
  FontsFolder folder;
  std::unique_ptr<Fonts> fonts;
  Font *font = nullptr;
  std::vector<uint8_t> last;
};

} // namespace

TEST_F(FontDrawing, LeftRightAndCentredPlacement) {
  const int width = font->getStringWidth("HH");
  font->drawLeft("HH", 10, 4);
  Ink left = ink("left");
  ASSERT_TRUE(left.any());
  EXPECT_GE(left.x1, 10);
  EXPECT_LE(left.x2, 10 + width);
  EXPECT_GE(left.y1, 4);
  EXPECT_LE(left.y2, 4 + font->getHeight());

  clear();
  font->drawRight("HH", 50, 4);
  Ink right = ink("right");
  ASSERT_TRUE(right.any());
  // Here x is the right end of the text, so the ink has to lie between 50 less the width and 50.
  EXPECT_LE(right.x2, 50);
  EXPECT_GE(right.x1, 50 - width);

  clear();
  font->drawCentered("HH", 0, 64, 4);
  Ink centred = ink("centred");
  ASSERT_TRUE(centred.any());
  // The middle of 0 to 64 is 32; the 2 px allow for rounding and the blank margins of the letters.
  EXPECT_NEAR((centred.x1 + centred.x2) / 2.0, 32, 2);

  // The colour set on the font is the ink's.
  clear();
  font->setColour(1, 0, 0, 1);
  font->drawLeft("HH", 10, 4);
  Screen red(window->getRenderer(), 64, 48, "font_red.png");
  bool sawRed = false;
  // White also has red at 255, so green has to be low before a pixel counts as red.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      sawRed |= red.at(x, y).r == 255 && red.at(x, y).g < 64;
  EXPECT_TRUE(sawRed);
}

TEST_F(FontDrawing, MultilineWrapsAndUnknownStylesDrawLeftAligned) {
  const std::string text = "one two three four";
  const int lines = font->getMultilineHeight(text, 2, 62, 2, 0, 0, -1);
  EXPECT_GE(lines, 2 * font->getHeight()); // it wraps
  EXPECT_EQ(font->getMultilineHeight(text, 2, 62, 2, 7, 0, -1), lines);
  // The last argument sets the line distance, and -1 takes the font's height. Dividing by that
  // height gives the number of lines, so three lines at 20 would measure 60.
  EXPECT_EQ(font->getMultilineHeight(text, 2, 62, 2, 0, 0, 20), lines / font->getHeight() * 20);

  font->drawMultiline(text, 2, 62, 2, 0, 0, -1);
  Ink plain = ink("multiline_style0");
  // Copied because the next call of ink overwrites the stored pixels.
  std::vector<uint8_t> plainPixels = last;
  clear();
  font->drawMultiline(text, 2, 62, 2, 7, 0, -1);
  // Called for the pixels it stores; the bounds it returns are not needed.
  ink("multiline_style7");
  EXPECT_EQ(last, plainPixels);
  EXPECT_GE(plain.x1, 2);
  EXPECT_LE(plain.x2, 62);
  // Ink taller than one line height proves that the drawing wraps as well, not just the measuring.
  EXPECT_GT(plain.y2 - plain.y1, font->getHeight());

  // Right-aligned (style 1) moves the lines.
  clear();
  font->drawMultiline(text, 2, 62, 2, 1, 0, -1);
  ink("multiline_style1");
  EXPECT_NE(last, plainPixels);
}
