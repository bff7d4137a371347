// The placeholder content the build generates beside the game: every name
// the framework asks for is there, every file reads with the game's own
// readers, a dialog drawn from it is readable, and the generator's output
// is the same byte for byte on every run.
#include "gui/anim/AnimationDefs.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/text/Font.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextButton.h"
#include "tests/gui/GeneratedAssetsTest.h"
#include "tests/gui/WidgetTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#if defined(GAME_ASSETS_DIR) && defined(CONTENTGEN_PROGRAM)

using namespace widgettest;
namespace fs = std::filesystem;

namespace {

// Tests the generated content from two sides. The fixture tests read the folder the build filled
// through the game's own readers (image maps, animations, fonts, strings) and then draw two
// windows from it, judging the result by pixels read back from the renderer. The run tests start
// the generator program in temporary folders and compare the files it leaves, with each other and
// with the build's folder. File names are appended directly to this path, so it has to end in a
// slash.
const std::string kAssets = GAME_ASSETS_DIR;

// Cell names the framework's widgets, cursors and particles look up.
const char *const kFrameworkCells[] = {
    "gui_window_bigtopleft", "gui_small_window_bigtopleft", "gui_small_window_edge_top",
    "gui_small_window_edge_left", "gui_small_window_fill",
    "gui_button_left", "gui_button_fill", "gui_button_right",
    "gui_small_button_up_left", "gui_small_button_up_fill", "gui_small_button_up_right",
    "gui_small_button_down_left", "gui_small_button_down_fill", "gui_small_button_down_right",
    "gui_small_button_over_left", "gui_small_button_over_fill", "gui_small_button_over_right",
    "gui_checkbox_up", "gui_checkbox_over", "gui_checkbox_selected", "gui_checkbox_up_big",
    "gui_checkbox_selected_big",
    "gui_up_scroll_up", "gui_up_scroll_down", "gui_down_scroll_up", "gui_down_scroll_down",
    "gui_left_scroll_up", "gui_left_scroll_down", "gui_right_scroll_up", "gui_right_scroll_down",
    "gui_slider_left", "gui_slider_middle", "gui_slider_right", "gui_slider_button_up",
    "gui_small_slider_left", "gui_small_slider_middle", "gui_small_slider_right",
    "gui_small_slider_button_up", "gui_small_slider_button_down", "gui_small_slider_button_over",
    "groupbox_topleft", "groupbox_topright", "groupbox_bottomright", "groupbox_bottomleft",
    "groupbox_top", "groupbox_right", "groupbox_bottom", "groupbox_left",
    "gui_groupbox_topleft", "gui_groupbox_topright", "gui_groupbox_bottomright", "gui_groupbox_bottomleft",
    "gui_groupbox_top", "gui_groupbox_right", "gui_groupbox_bottom", "gui_groupbox_left", "gui_groupbox_fill",
    "gui_arrow_cursor", "gui_hand_cursor", "gui_carret_cursor",
    "particle1", "particle2", "particle3", "particle5"};

// String-table keys the framework looks up, with what a lookup gives.
struct KeyCase {
  // The argument is the text put into the looked-up string: "numfrancsplural" with "1,200" gives
  // "1,200 francs". Keys that take none have an empty argument.
  const char *key, *arg, *expected;
};
const KeyCase kFrameworkKeys[] = {{"ok", "", "OK"},
                                  {"yes", "", "Yes"},
                                  {"no", "", "No"},
                                  {"windowtitle", "", "Grey Goo"},
                                  {"startgameloading", "", "Loading..."},
                                  {"digitgroupseparator", "", ","},
                                  {"numfrancssingular", "1", "1 franc"},
                                  {"numfrancsplural", "1,200", "1,200 francs"}};

// Every file below a folder, by path relative to it, with its bytes.
std::map<std::string, std::string> folderContents(const std::string &folder) {
  // Relative paths as keys let folders at different places compare equal, and the sorted map makes
  // the order of directory iteration irrelevant. Directories themselves leave no entry.
  std::map<std::string, std::string> out;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      out[fs::relative(entry.path(), folder).string()] = testsupport::readFile(entry.path().string());
  return out;
}

int runGenerator(const std::string &folder) {
  // The quotes keep a path with spaces in one piece for the shell. The program's output is
  // discarded, so the status is what the tests judge by.
  const std::string command = std::string("'") + CONTENTGEN_PROGRAM + "' '" + folder + "' >/dev/null 2>&1";
  // This is the raw status of std::system, so callers compare it with 0 and read nothing into
  // other values.
  return std::system(command.c_str());
}

// Adds nothing to its base; deriving from it gives these tests a suite name of their own.
class ContentGeneratorTest : public GeneratedAssetsTest {};

TEST_F(ContentGeneratorTest, EveryCellTheFrameworkNamesIsAPictureInsideItsMap) {
  for (const char *name : kFrameworkCells)
    EXPECT_TRUE(maps->hasCellName(name)) << name;
  // Every map has its picture, and every cell of it lies inside.
  XmlDocument doc;
  // Fatal on failure, because without the document the loop below would check nothing.
  ASSERT_TRUE(doc.loadFile(kAssets + "graphics/imagemaps.xml"));
  XmlElement root = doc.getRootElement();
  int mapCount = 0;
  // The parent element keeps the position of the search, so the same call both starts the loop and
  // advances it, until it returns an invalid element.
  for (XmlElement map = root.nextChildNamed("imagemap"); map.isValid(); map = root.nextChildNamed("imagemap")) {
    std::string name;
    map.getStringAttribute("name", &name);
    ImageMap *m = maps->getImageMap(name);
    // Has to stop the test here, since the pointer is used on the next line.
    ASSERT_NE(m, nullptr) << name;
    m->load();
    EXPECT_TRUE(m->isLoaded()) << name;
    ++mapCount;
    int width = 0, height = 0;
    // The size is brought up to date from the loaded picture before it is read, so the cells are
    // measured against the picture itself.
    m->updateSizeFromTexture();
    width = m->getWidth();
    height = m->getHeight();
    for (int i = 0; i < m->getCellCount(); ++i) {
      const ImageMapCell *c = m->getCell(i);
      // The right and bottom bounds may equal the picture's size: in a picture 64 wide, a cell may
      // end at x2 = 64 but not at 65.
      EXPECT_TRUE(c->x1 >= 0 && c->y1 >= 0 && c->x2 <= width && c->y2 <= height && c->width > 0 && c->height > 0)
          << name << " cell " << i;
    }
  }
  // Equality also shows that the table holds no map beyond those in the file and the built-in one.
  EXPECT_EQ(size_t(mapCount) + 1, maps->getMapCount()); // and the built-in "0null"
}

TEST_F(ContentGeneratorTest, AnimationsPlayGeneratedCells) {
  // The same file is read twice, once by the game's table and once as plain XML, so that each
  // element of the file can be looked up in the table.
  AnimationDefs *defs = AnimationDefs::createInstance(kAssets);
  XmlDocument doc;
  ASSERT_TRUE(doc.loadFile(kAssets + "animationdefs.xml"));
  XmlElement root = doc.getRootElement();
  size_t named = 0;
  for (XmlElement def = root.nextChildNamed("animationdef"); def.isValid();
       def = root.nextChildNamed("animationdef")) {
    std::string name;
    def.getStringAttribute("name", &name);
    ++named;
    AnimationDef *a = defs->find(name);
    ASSERT_NE(a, nullptr) << name;
    // Frames naming unknown cells would have been dropped.
    int frames = 0;
    // Counting moves the search position of this element, not that of the root, so the outer loop
    // carries on undisturbed. The count comes from the XML, so a frame the table dropped would
    // leave the last index without an image map.
    for (XmlElement f = def.nextChildNamed("frame"); f.isValid(); f = def.nextChildNamed("frame"))
      ++frames;
    EXPECT_GT(frames, 0) << name;
    EXPECT_GT(a->getMaxCellWidth(), 0) << name;
    for (int i = 0; i < frames; ++i)
      EXPECT_NE(a->getFrameImageMap(i), nullptr) << name << " frame " << i;
    EXPECT_GT(a->getTime(), 0) << name;
  }
  // Together with the lookups above, this shows the table has no definition that the file lacks.
  EXPECT_EQ(named, defs->size());
  EXPECT_GE(named, 3u);
  EXPECT_NE(defs->find("gui_spinner"), nullptr);
}

TEST_F(ContentGeneratorTest, EveryFontSlotOpensForEveryLanguageKind) {
  // English, an international language and Japanese use different files.
  for (int language : {0, 1, 4}) {
    Fonts table(kAssets + "fonts/", Languages(language));
    for (int slot = 0; slot < Fonts::kSlotCount; ++slot) {
      // Some slots are empty by design; the slot tables in FontsTest.cpp expect null for 0 and 5,
      // so null is skipped here and not counted as a failure.
      Font *font = table.getFont(slot);
      if (!font)
        continue;
      // A font object alone proves nothing, because the table also hands one out when its file is
      // missing.
      EXPECT_TRUE(fs::exists(font->getFileName())) << font->getFileName();
      // A face that failed to open measures 1.
      EXPECT_GT(font->getStringWidth("Grey Goo"), 10) << "language " << language << " slot " << slot;
    }
  }
}

TEST_F(ContentGeneratorTest, EveryKeyTheFrameworkNamesHasItsEnglishText) {
  // A table of its own, read straight from the generated file, so the result does not depend on
  // what the shared StringTable holds.
  StringTable table(kAssets + "strings.xml");
  for (const KeyCase &k : kFrameworkKeys) {
    EXPECT_TRUE(table.contains(k.key)) << k.key;
    EXPECT_EQ(table.getString(k.key, k.arg), k.expected) << k.key;
  }
  // The column heads are not a key.
  EXPECT_FALSE(table.contains("English"));
  EXPECT_FALSE(table.contains(""));
  for (const std::string &text : table.getAllStrings())
    EXPECT_FALSE(text.empty());
}

TEST_F(ContentGeneratorTest, DialogDrawnFromGeneratedContent) {
  // A colour that differs clearly from the frame and the fill, so pixels nothing was drawn on can
  // be recognised.
  clear(40, 60, 90);
  HGUI::FancyWindow dialog(1, false, "");
  dialog.setTitle("Options");
  dialog.setMargins(10, 6);
  dialog.setSize(220, 168);
  // The widgets are locals handed over by address, so they have to live until the drawing is done.
  // The children are declared after the dialog and are therefore destroyed before it.
  root->addChild(&dialog);

  HGUI::CheckBox check(0);
  check.setLabel("Sound");
  check.setChecked(true);
  check.setFontIndex(3);
  check.setMargins(18, 34);
  HGUI::Slider slider(0);
  slider.setMargins(18, 72);
  slider.setValue(0.6);
  HGUI::TextButton ok(1);
  ok.setText(StringTable::getInstance()->getString("ok"));
  ok.setSize(90, 36);
  ok.setMargins(16, 118);
  HGUI::TextButton no(1);
  no.setText("No");
  no.setSize(90, 36);
  no.setMargins(114, 118);
  for (HGUI::Window *w : std::initializer_list<HGUI::Window *>{&check, &slider, &ok, &no})
    dialog.addChild(w);

  ticks(2);
  root->draw();
  // Takes its pixels from the renderer, so it has to come after the draw; the checks below read
  // this snapshot.
  Screen s(window->getRenderer(), W, H, "content_dialog.png");

  const Rgba background{40, 60, 90, 255};
  // The frame's outline, band and fill where the window draws them itself.
  EXPECT_PRED2(near, s.at(10 + 100, 6), (Rgba{0, 0, 0, 255}));
  // With the dialog at (10, 6), x 110 lies on the straight part of the top edge, away from the
  // corners. Going down that column, row 6 is outline, row 10 band and row 31 fill.
  EXPECT_PRED2(near, s.at(10 + 100, 6 + 4), (Rgba{0xca, 0x60, 0x03, 255}));
  EXPECT_PRED2(near, s.at(10 + 100, 6 + 25), (Rgba{0xe3, 0xe5, 0xef, 255}));
  // The corner cell continues the outline round the bend.
  EXPECT_FALSE(near(s.at(10 + 5, 6 + 5), background));
  // Ink of the title, the check box with its tick, the slider and the
  // buttons with their captions, each against the dialog's fill.
  const Rgba fill{0xe3, 0xe5, 0xef, 255};
  EXPECT_TRUE(ink(s, 60, 10, 180, 24, fill).any()) << "title";
  for (HGUI::Window *w : std::initializer_list<HGUI::Window *>{&check, &slider, &ok, &no}) {
    Ink i = ink(s, w->getScreenLeft(), w->getScreenTop(), w->getScreenRight(), w->getScreenBottom(), fill);
    EXPECT_TRUE(i.any()) << w->getScreenLeft() << "," << w->getScreenTop();
    // A minimum width keeps a few stray pixels from passing as a drawn widget.
    EXPECT_GT(i.x2 - i.x1, 10);
  }
  // The tick is green on the box.
  bool green = false;
  // The scan stops 32 px from the left edge, where the box stands, to keep the label out. Green
  // has to lead red and blue by more than 40; the fill, with 0xe5 against 0xe3, leads red by 2 and
  // does not count.
  for (int y = check.getScreenTop(); y < check.getScreenBottom(); ++y)
    for (int x = check.getScreenLeft(); x < check.getScreenLeft() + 32; ++x) {
      Rgba p = s.at(x, y);
      green = green || (p.g > p.r + 40 && p.g > p.b + 40);
    }
  EXPECT_TRUE(green);
  // The caption stands out from the button body.
  Ink caption = ink(s, ok.getScreenLeft() + 20, ok.getScreenTop() + 8, ok.getScreenRight() - 20,
                    ok.getScreenBottom() - 8, s.at(ok.getScreenLeft() + 14, ok.getScreenTop() + 18));
  // The body colour is sampled 14 px from the left, outside the searched area, which starts at 20
  // px so that no caption pixel there can serve as reference. On a 90 by 36 button the insets
  // leave 50 by 20 px, clear of the ends and borders.
  EXPECT_TRUE(caption.any());
}

TEST_F(ContentGeneratorTest, SmallFramedPanelWithListAndGroupBox) {
  clear(40, 60, 90);
  HGUI::FancyWindow panel(0, true, "Levels");
  panel.setMargins(16, 14);
  panel.setSize(208, 152);
  root->addChild(&panel);
  HGUI::ListBox list;
  list.setFontIndex(4);
  list.addColumn(0, 1000, 0);
  // Eight rows do not fit into 60 px, since even 8 px each would take 64, so the list needs its
  // scroll bar.
  for (const char *row : {"Laboratory", "Dinosaurs", "Egypt", "Rome", "Japan", "Future", "Galaxies", "Bonus"})
    list.addRow(row);
  list.setMargins(10, 28);
  list.setSize(110, 60);
  HGUI::GraphicGroupBox box(0);
  box.setMargins(10, 96);
  box.setSize(188, 46);
  for (HGUI::Window *w : std::initializer_list<HGUI::Window *>{&list, &box})
    panel.addChild(w);
  ticks(2);
  root->draw();
  Screen s(window->getRenderer(), W, H, "content_panel.png");

  const Rgba background{40, 60, 90, 255};
  // The small frame reaches 4 px beyond the window along its edges.
  EXPECT_FALSE(near(s.at(16 - 3, 14 + 70), background));
  // On the left side, x 13 is 3 px outside the window and belongs to the frame, while x 10 is 6 px
  // outside and must be untouched. Row 84 is far from both corners.
  EXPECT_PRED2(near, s.at(16 - 6, 14 + 70), background);
  // Rows of text, the vertical scroll bar's arrows and the group box frame.
  EXPECT_TRUE(ink(s, list.getScreenLeft(), list.getScreenTop(), list.getScreenLeft() + 80, list.getScreenBottom(),
                  s.at(list.getScreenLeft() + 100, list.getScreenTop() + 30))
                  .any());
  const int arrowX = list.getScreenRight() - 10;
  // Fails when both probes look like the bar's top pixel, so one visible arrow is enough to pass.
  EXPECT_FALSE(near(s.at(arrowX, list.getScreenTop() + 10), s.at(arrowX, list.getScreenTop() + 1)) &&
               near(s.at(arrowX, list.getScreenBottom() - 10), s.at(arrowX, list.getScreenTop() + 1)));
  // Compares the left border with a point 40 px inside on the same row; row 20 of 46 avoids the
  // corner pieces.
  EXPECT_FALSE(near(s.at(box.getScreenLeft(), box.getScreenTop() + 20), s.at(box.getScreenLeft() + 40, box.getScreenTop() + 20)));
}

TEST(ContentGeneratorRunTest, SameBytesOnEveryRunAndAsTheBuildWrote) {
  testsupport::TempDir first, second;
  ASSERT_EQ(runGenerator(first.path()), 0);
  ASSERT_EQ(runGenerator(second.path()), 0);
  auto a = folderContents(first.path()), b = folderContents(second.path()), built = folderContents(kAssets);
  // Two empty folders would also compare equal, so a minimum number of files comes first.
  EXPECT_GT(a.size(), 8u);
  // A plain boolean keeps a failure from printing the bytes of all files.
  EXPECT_TRUE(a == b);
  for (const auto &file : a) {
    // The comparison runs one way: the build's folder may hold more files. This check also comes
    // before the index below, which would insert a missing name as an empty file.
    ASSERT_TRUE(built.count(file.first)) << file.first;
    EXPECT_TRUE(built[file.first] == file.second) << file.first;
  }
  // Directories are checked on their own because folderContents lists regular files, so an empty
  // one would go unnoticed there.
  for (const char *folder : {"graphics", "levels", "fonts", "sounds", "music", "scripts", "vectormaps"})
    EXPECT_TRUE(fs::is_directory(first.path() + "/" + folder)) << folder;
}

TEST(ContentGeneratorRunTest, FilesOfAnEarlierRunThatAreNoLongerMadeGo) {
  testsupport::TempDir dir;
  // The list a previous run would have left. Of its three names, graphics/retired.png is put on
  // disk here; the other two, one of them leading out of the folder, must not make the run fail.
  ASSERT_TRUE(testsupport::writeFile(dir.file(".contentgen-files"),
                                     "graphics/retired.png\n../outside.txt\nmine.txt\n"));
  fs::create_directories(dir.path() + "/graphics");
  ASSERT_TRUE(testsupport::writeFile(dir.file("graphics/retired.png"), "old"));
  // Not on the list, so the generator has to leave it alone.
  ASSERT_TRUE(testsupport::writeFile(dir.file("notes.txt"), "a file someone put there"));
  ASSERT_EQ(runGenerator(dir.path()), 0);
  EXPECT_FALSE(fs::exists(dir.file("graphics/retired.png")));
  EXPECT_TRUE(fs::exists(dir.file("notes.txt")));
  EXPECT_TRUE(fs::exists(dir.file("graphics/imagemaps.xml")));
  // The list has been written anew, without the name that went.
  EXPECT_EQ(testsupport::readFile(dir.file(".contentgen-files")).find("retired"), std::string::npos);
}

TEST(ContentGeneratorRunTest, RefusesAMissingFolderArgument) {
  EXPECT_NE(std::system((std::string("'") + CONTENTGEN_PROGRAM + "' >/dev/null 2>&1").c_str()), 0);
}

} // namespace

#endif
