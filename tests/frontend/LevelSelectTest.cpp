// The level select in the started game: which level buttons open for a
// profile's results (one table), the unlock hints, the level names, the
// play-level panel opening and closing, the page switch, and the level page
// and the bonus page drawn into the test output.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/KWindowSDL.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/modeselect/ModeSelectWindow.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/StringTable.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/highscores/HighScoreLevels.h"
#include "screens/host/InGameRoads.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/progress/LevelProgress.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/frontend/StartedGameTest.h"
#include "tests/gui/TextContrast.h"
#include "world/levels/LevelDefinitions.h"

namespace {

// Drives the level select window of a started game through its public calls, then compares button
// states, texts, window flags and drawn pixels with what the recorded results should give. Tests
// record results first and call showPage afterwards, because the page is worked out from the
// progress when it is refreshed. Pixel checks add drawScreen, which paints over magenta, and then
// read a 1024 x 768 graphictest::Screen. The progress is one shared object, so results add up
// until load is called again. Fades and the glow move on with ticks, so checks on them let some
// ticks pass first.
class LevelSelectTest : public StartedGameTest {
public:
  void SetUp() override {
    StartedGameTest::SetUp();
    // The cast gives null both for a missing window and for one of another type, so the assertion
    // below covers both. A fatal failure in SetUp makes gtest skip the test body, which uses the
    // pointer unchecked.
    levelSelect = dynamic_cast<LevelSelect *>(manager->findWindow("levelselect"));
    ASSERT_NE(levelSelect, nullptr);
    progress = LevelProgress::getInstance();
    progress->load("");
  }
  // The level select shown at once on a page of that kind.
  void showPage(int mode, int players, int bonus) {
    // Mode, player count and bonus flag must be set before refresh, which fills the entries for
    // them. The highlighted level is a separate step: refresh leaves it alone and showPage moves
    // it.
    levelSelect->setMode(mode);
    levelSelect->setNumPlayers(players);
    levelSelect->setBonus(bonus);
    levelSelect->refresh();
    levelSelect->showPage();
    // The visible flags are switched directly, without a fade, so a test can read or draw the page
    // right after this call.
    menu->setVisible(false);
    levelSelect->setVisible(true);
    manager->bringWindowToFront(levelSelect);
    tick();
  }
  // Timed wins of the first n map levels, each in its gold (or bronze) time.
  void winFirstLevels(int n, int players = 1, bool gold = true) {
    // Results go in as mode 1 with exactly the table's limit, multiplied by 1000 for recordResult,
    // so a time equal to the limit has to earn the medal. The count n is not checked against the
    // list and must not exceed its size.
    LevelDefinitions *table = LevelDefinitions::getInstance();
    const auto &list = players == 1 ? table->getMapLevels() : table->getTwoPlayerMapLevels();
    for (int i = 0; i < n; ++i)
      progress->recordResult(1, list[i]->id, players, false, true,
                             (gold ? list[i]->goldTime : list[i]->bronzeTime) * 1000);
  }
  // Reads the state of the buttons rather than the progress, in entry order, so the result can be
  // compared index by index with firstOpen.
  std::vector<bool> openButtons() const {
    std::vector<bool> open;
    for (const auto &entry : levelSelect->getEntries())
      open.push_back(entry->button->getState() != HGUI::Button::StateDisabled);
    return open;
  }
  // Builds the expected flags: {0, 2} with size 4 gives open, closed, open, closed. An index must
  // be below size, as nothing checks it here.
  static std::vector<bool> firstOpen(const std::vector<int> &indices, size_t size) {
    std::vector<bool> open(size, false);
    for (int i : indices)
      open[size_t(i)] = true;
    return open;
  }
  void drawScreen() {
    // Magenta marks what no window has painted: a pixel that still reads 255, 0, 255 afterwards
    // was left uncovered.
    SDL_Renderer *renderer = KWindowSDL::getGraphicsWindow()->getRenderer();
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderClear(renderer);
    manager->draw();
  }

  LevelSelect *levelSelect = nullptr;
  LevelProgress *progress = nullptr;
};

// One row of the unlock table: the page to show, the results to record beforehand and what the
// page must then look like.
struct UnlockCase {
  const char *name;
  int mode, players, bonus;
  // Gets the fixture as an argument because the rows are built before the loop runs them, after
  // progress has been loaded again.
  std::function<void(LevelSelectTest &)> results;
  std::vector<int> open;  // the open buttons of the page
  // It is -1 where the rule opens none, as in the bonus page rows.
  int firstOpen;          // the level the in-order rule opened
  // 0 stands for gold and 3 for no medal. Buttons beyond the end of the list are not compared, so
  // an empty list checks no medals.
  std::vector<int> medals; // medals shown on the first buttons
};

TEST_F(LevelSelectTest, OpenButtonsFollowResultsOrderAndMedalCounts) {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  const std::string first = table->getMapLevels()[0]->id;
  // 500 past the bronze limit in recordResult's unit, half a unit of the table's times: enough to
  // miss the medal while still being a win.
  const int slowBronze = table->getMapLevels()[1]->bronzeTime * 1000 + 500;
  // The bonus rows bracket the limits: nine bronze medals open nothing and ten open button 0, so
  // its limit is exactly ten. Ten gold medals also meet the silver-or-gold demand of button 5 and
  // the gold demands of buttons 10 to 14, but not button 1, which twenty medals open. On the level
  // pages the wins open their own levels plus the next one, so three wins give 0 to 3.
  const std::vector<UnlockCase> cases = {
      {"a new profile opens the first level only", 1, 1, 0, [](LevelSelectTest &) {}, {0}, 0,
       {3, 3}},
      {"three wins open three levels and the next", 1, 1, 0,
       [](LevelSelectTest &t) { t.winFirstLevels(3); }, {0, 1, 2, 3}, 3, {0, 0, 0, 3}},
      {"a win slower than bronze is open without a medal", 1, 1, 0,
       [&](LevelSelectTest &t) {
         t.winFirstLevels(1);
         t.progress->recordResult(1, table->getMapLevels()[1]->id, 1, false, true, slowBronze);
       },
       {0, 1, 2}, 2, {0, 3, 3}},
      {"untimed counts a win of either kind but shows no medal", 0, 1, 0,
       [&](LevelSelectTest &t) {
         t.progress->recordResult(0, first, 1, false, true, 40000);
         t.progress->recordResult(1, table->getMapLevels()[1]->id, 1, false, true, 1000);
       },
       {0, 1, 2}, 2, {3, 3, 3}},
      {"nine bronze medals open no bonus level", 1, 1, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(9, 1, false); }, {}, -1, {}},
      {"ten bronze medals open the first bonus level", 1, 1, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(10, 1, false); }, {0}, -1, {}},
      {"twenty bronze medals open the second too", 1, 1, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(20, 1, false); }, {0, 1}, -1, {}},
      {"two gold medals open the levels asking for two gold", 1, 1, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(2); }, {10}, -1, {}},
      {"ten gold medals count as silver and as medals too", 1, 1, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(10); }, {0, 5, 10, 11, 12, 13, 14}, -1, {}},
      {"one-player medals open no two-player bonus level", 1, 2, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(20, 1, false); }, {}, -1, {}},
      {"two-player medals open the two-player bonus level", 1, 2, 1,
       [](LevelSelectTest &t) { t.winFirstLevels(10, 2, false); }, {0}, -1, {}},
      {"two players follow the two-player list", 1, 2, 0,
       [](LevelSelectTest &t) { t.winFirstLevels(1, 2); }, {0, 1}, 1, {0, 3}},
  };
  for (const UnlockCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the wins of earlier rows would still count and open further buttons.
    progress->load("");
    c.results(*this);
    showPage(c.mode, c.players, c.bonus);
    // Taken after showPage because the level and bonus pages have different entries. The lower
    // bound keeps an empty page from matching the rows that expect no open button, and covers the
    // medal lists, which have at most four values.
    const size_t size = levelSelect->getEntries().size();
    ASSERT_GT(size, 4u);
    EXPECT_EQ(openButtons(), firstOpen(c.open, size));
    EXPECT_EQ(levelSelect->getFirstOpenLevel(), c.firstOpen);
    // The glow marks the next level on the level page, nothing on the bonus page.
    EXPECT_EQ(levelSelect->getCurrentPage(), c.bonus == 0 ? c.firstOpen : -1);
    for (size_t i = 0; i < c.medals.size(); ++i)
      EXPECT_EQ(levelSelect->getEntries()[i]->medal, c.medals[i]) << "button " << i;
    for (const auto &entry : levelSelect->getEntries())
      EXPECT_EQ(entry->numPlayers, c.players);
  }

  // The unlock code refreshes the shown page: everything opens and, once
  // the page is shown again, nothing is highlighted.
  progress->load("");
  // The page is shown before the unlock, and the test does not refresh it afterwards, so the open
  // buttons below prove that the unlock call did so itself.
  showPage(1, 1, 0);
  Cheats::getInstance()->unlockAllLevels();
  EXPECT_EQ(openButtons(), std::vector<bool>(levelSelect->getEntries().size(), true));
  EXPECT_EQ(levelSelect->getFirstOpenLevel(), -1);
  levelSelect->showPage();
  EXPECT_EQ(levelSelect->getCurrentPage(), -1);
}

TEST_F(LevelSelectTest, UnlockHintSaysWhatALockedLevelStillNeeds) {
  // The number is required minus count: 5 - 2 gives "3 more medals", while 1 - 0 gives the
  // singular "medal". The kind brings its own trailing space, so an empty kind leaves no double
  // space. A count that reaches or passes the requirement gives an empty text.
  const struct {
    int required, count;
    const char *kind, *text;
  } texts[] = {
      {5, 2, "", "Earn 3 more medals to unlock."},
      {1, 0, "gold ", "Earn 1 more gold medal to unlock."},
      {20, 18, "silver or gold ", "Earn 2 more silver or gold medals to unlock."},
      {3, 3, "", ""},
      {2, 7, "gold ", ""},
  };
  for (const auto &t : texts)
    EXPECT_EQ(LevelSelect::unlockHintText(t.required, t.count, t.kind), t.text);

  // Four gold medals count towards both the plain and the silver-or-gold demands. With ten asked
  // for in each case, both hints below say 6 more.
  winFirstLevels(4);
  showPage(1, 1, 1);
  // Moves the pointer to the middle of the button and then runs update directly, so the hint is
  // current when it is read, without waiting for a tick.
  auto hover = [&](HGUI::Window *button) {
    manager->pollMouse(button->getScreenLeft() + button->getWidth() / 2,
                       button->getScreenTop() + button->getHeight() / 2, false);
    levelSelect->update();
  };
  const auto &entries = levelSelect->getEntries();
  hover(entries[0]->button);
  EXPECT_TRUE(levelSelect->isUnlockHintShown());
  EXPECT_EQ(levelSelect->getUnlockHintText(), "Earn 6 more medals to unlock.");
  EXPECT_EQ(levelSelect->getUnlockHintEntry(), 0);
  // The sixth bonus level asks for silver-or-better medals.
  hover(entries[5]->button);
  EXPECT_EQ(levelSelect->getUnlockHintText(), "Earn 6 more silver or gold medals to unlock.");

  // An open level shows no hint.
  winFirstLevels(10);
  // The first four levels are won a second time here, so ten different levels now have medals.
  // That opens button 0 and leaves button 1 locked for the drawing below.
  showPage(1, 1, 1);
  hover(levelSelect->getEntries()[0]->button);
  EXPECT_FALSE(levelSelect->isUnlockHintShown());
  // Drawn: a light box below the hovered locked button, inside the screen.
  hover(levelSelect->getEntries()[1]->button);
  ASSERT_TRUE(levelSelect->isUnlockHintShown());
  drawScreen();
  HGUI::Window *locked = levelSelect->getEntries()[1]->button;
  graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                             "frontend_level_select_unlock_hint.png");
  // The point lies 14 pixels under the button and 30 to the right of its centre. Bare magenta
  // would fail the green check and the dark blue stripes the red one, so a pass means the box was
  // painted there.
  const graphictest::Rgba box = screen.at((locked->getScreenLeft() + locked->getScreenRight()) / 2 + 30,
                                          locked->getScreenBottom() + 14);
  EXPECT_GT(box.r, 230) << int(box.r) << "," << int(box.g) << "," << int(box.b);
  EXPECT_GT(box.g, 220);
}

TEST_F(LevelSelectTest, TheHintBoxStaysOnScreenBesideTheEdges) {
  showPage(1, 1, 1);
  const auto &entries = levelSelect->getEntries();
  // The first and the last button of the top row of the bonus page.
  size_t last = 0;
  // Buttons with the same y as the first form the top row, and the last match wins, which relies
  // on the row being listed from left to right. The assertion after the loop makes sure that two
  // different buttons are tested.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i]->button->getY() == entries[0]->button->getY())
      last = i;
  ASSERT_GT(last, 0u);
  for (size_t index : {size_t(0), last}) {
    SCOPED_TRACE(index);
    HGUI::Window *button = entries[index]->button;
    manager->pollMouse(button->getScreenLeft() + button->getWidth() / 2,
                       button->getScreenTop() + button->getHeight() / 2, false);
    levelSelect->update();
    ASSERT_TRUE(levelSelect->isUnlockHintShown());
    drawScreen();
    graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                               index == 0 ? "frontend_level_select_hint_left.png"
                                          : "frontend_level_select_hint_right.png");
    // The box's light fill along a row through it.
    const int y = button->getScreenBottom() + 14;
    // left keeps the first light pixel of the row and right the latest one, so together they span
    // the box. -1 means that none was found, which the assertion below reports before the margins
    // are compared.
    int left = -1, right = -1;
    for (int x = 0; x < 1024; ++x) {
      const graphictest::Rgba p = screen.at(x, y);
      if (p.r > 240 && p.g > 230 && p.b > 215) {
        if (left < 0)
          left = x;
        right = x;
      }
    }
    ASSERT_GE(left, 0);
    EXPECT_GE(left, 6);
    // right is the last light pixel itself, so the box may reach x = 1018 at most.
    EXPECT_LE(right, 1024 - 6);
  }
}

TEST_F(LevelSelectTest, LevelNamesComeFromTheStringTableAlsoForTheHighScoreBoards) {
  StringTable *strings = StringTable::getInstance();
  const std::string plain = LevelSelect::levelDisplayName("lab2", false);
  const std::string deadly = LevelSelect::levelDisplayName("lab2", true);
  EXPECT_EQ(plain, strings->getString("lab2_level"));
  EXPECT_EQ(deadly, strings->getString("lab2_level", strings->getString("deadlyname")));
  // Two missing strings could still compare equal above, so the name must also contain something
  // other than spaces.
  EXPECT_NE(plain.find_first_not_of(' '), std::string::npos);
  EXPECT_NE(deadly, plain);
  EXPECT_NE(deadly.find(strings->getString("deadlyname")), std::string::npos);
  // The composition root hands the name to the high-score boards.
  EXPECT_EQ(HighScoreLevels::displayNameOf("lab2", true), deadly);
}

TEST_F(LevelSelectTest, LevelButtonOpensThePanelAndAPressOutsideClosesIt) {
  showPage(1, 1, 0);
  // The panel exists before any click and is merely hidden, so this pointer can be used through
  // the whole test.
  PlayLevelWindow *panel = levelSelect->getPlayLevelWindow();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());
  const auto &entry = *levelSelect->getEntries()[0];
  HGUI::Window *glowing = entry.button;
  // Draws the screen and adds up red, green and blue at a point 8 pixels left of the button. That
  // is outside the button itself, so the sum follows the glow and the dimming of the page.
  auto besideGlow = [&](const char *png) {
    drawScreen();
    graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768, png);
    const graphictest::Rgba p = screen.at(glowing->getScreenLeft() - 8, glowing->getScreenTop() + 25);
    return int(p.r) + p.g + p.b;
  };
  for (int i = 0; i < 6; ++i)
    tick();
  // Measured before the click, as the reference for the darker reading taken once the panel is up.
  const int withGlow = besideGlow("frontend_level_select_glow.png");
  levelSelect->onButtonClicked(entry.button);
  EXPECT_EQ(levelSelect->getRequestedPage(), 0);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->isFocusLocked());
  EXPECT_EQ(panel->getLevelName(), entry.levelId);
  // The panel shows its title in capitals, so the expected name is converted byte by byte. The
  // cast to unsigned char is needed because toupper is undefined for negative char values.
  std::string title = LevelSelect::levelDisplayName(entry.levelId, false);
  for (char &c : title)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(panel->getTitle(), title);
  // The glow stays away while the panel is up.
  for (int i = 0; i < 20; ++i)
    tick();
  // The opening fade must be over: the drawing below then shows the settled panel, and a
  // transition seen after the later presses can only come from those presses.
  ASSERT_EQ(panel->getTransition(), nullptr);
  // The glow is gone and the page is dimmed around the panel.
  EXPECT_LT(besideGlow("frontend_play_level_panel.png"), withGlow);

  // Inside the panel: it stays.
  const int cx = (panel->getScreenLeft() + panel->getScreenRight()) / 2;
  const int cy = (panel->getScreenTop() + panel->getScreenBottom()) / 2;
  levelSelect->mouseDown(cx, cy, 1);
  EXPECT_EQ(panel->getTransition(), nullptr);
  // Outside: it fades away.
  levelSelect->mouseDown(5, 5, 1);
  // Closing starts a fade and gives up the focus lock at once, while the panel becomes invisible
  // only when the fade has ended, hence the ticks before the last check.
  ASSERT_NE(panel->getTransition(), nullptr);
  EXPECT_FALSE(panel->isFocusLocked());
  for (int i = 0; i < 20; ++i)
    tick();
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(LevelSelectTest, BonusButtonSwitchesPagesThroughAFade) {
  showPage(1, 1, 0);
  ASSERT_TRUE(levelSelect->getBonusButton()->isVisible());
  const std::string firstMapLevel = levelSelect->getEntries()[0]->levelId;
  levelSelect->onButtonClicked(levelSelect->getBonusButton());
  // The bonus button belongs to no level, so the click must not leave a level requested.
  EXPECT_EQ(levelSelect->getRequestedPage(), -1);
  // The page changes during the fade and not at the click, so the test ticks until the flag flips
  // and fails if that does not happen within 100 ticks.
  ASSERT_GT(tickUntil([&] { return levelSelect->getBonus() == 1; }, 100), 0);
  EXPECT_FALSE(levelSelect->hasBackgroundPicture());
  EXPECT_EQ(levelSelect->getCurrentPage(), -1);
  // Waits for the fade in to finish as well, so that the second click does not land in a running
  // transition.
  EXPECT_GT(tickUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); }, 100),
            0);
  EXPECT_EQ(levelSelect->getEntries()[0]->levelId,
            LevelDefinitions::getInstance()->getBonusLevels()[0]->id);
  // And back.
  levelSelect->onButtonClicked(levelSelect->getBonusButton());
  ASSERT_GT(tickUntil([&] { return levelSelect->getBonus() == 0; }, 100), 0);
  EXPECT_TRUE(levelSelect->hasBackgroundPicture());
  EXPECT_EQ(levelSelect->getEntries()[0]->levelId, firstMapLevel);
}

TEST_F(LevelSelectTest, LevelPageAndBonusPageAreDrawn) {
  // Two wins give the page the three kinds of button read below: 0 is won, 2 is open as the next
  // level and 5 is locked.
  winFirstLevels(2);
  showPage(1, 1, 0);
  for (int i = 0; i < 6; ++i)
    tick();
  drawScreen();
  {
    graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                               "frontend_level_select_level_page.png");
    // No magenta left: the page covers the screen.
    const graphictest::Rgba corner = screen.at(3, 3);
    EXPECT_FALSE(corner.r == 255 && corner.b == 255 && corner.g == 0);
    // A won level's button shows its medal (gold) in its middle.
    HGUI::Window *won = levelSelect->getEntries()[0]->button;
    const graphictest::Rgba medal = screen.at((won->getScreenLeft() + won->getScreenRight()) / 2,
                                              (won->getScreenTop() + won->getScreenBottom()) / 2);
    // Gold shows as high red and green with clearly lower blue. The blue limit rules out white or
    // light grey, which would pass the other two.
    EXPECT_GT(medal.r, 180);
    EXPECT_GT(medal.g, 140);
    EXPECT_LT(medal.b, 140);
    // A locked level is darker than an open one.
    HGUI::Window *open = levelSelect->getEntries()[2]->button;
    HGUI::Window *locked = levelSelect->getEntries()[5]->button;
    // Both samples use the same offset inside their buttons, so they compare the same part of the
    // picture. The margin of 30 keeps small differences in shading from passing.
    const graphictest::Rgba a = screen.at(open->getScreenLeft() + 8, open->getScreenTop() + 25);
    const graphictest::Rgba b = screen.at(locked->getScreenLeft() + 8, locked->getScreenTop() + 25);
    EXPECT_GT(int(a.b), int(b.b) + 30);
  }

  showPage(1, 1, 1);
  drawScreen();
  graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                             "frontend_level_select_bonus_page.png");
  // The stripes: dark blue, alternating.
  const graphictest::Rgba even = screen.at(50, 700);
  const graphictest::Rgba odd = screen.at(150, 700);
  EXPECT_EQ(even.r, 0);
  EXPECT_NEAR(even.b, 102, 2);
  EXPECT_NEAR(odd.b, 77, 2);
}

// The texts of the level select read against what is really behind them
// (at least 4.5 : 1): the bonus page's title on its stripes and the "Back"
// caption on both pages. The caption is read with and without its text; the
// title's stripes run top to bottom, so the row under it shows what lies
// behind it.
TEST_F(LevelSelectTest, TitleAndBackCaptionStandOutFromWhatIsBehindThem) {
  // title chooses how the background is obtained: from the row under the text when true, from a
  // second drawing without the caption when false.
  struct Case {
    const char *what;
    int bonus;
    bool title;
  };
  const Case cases[] = {
      {"the level page's Back caption", 0, false},
      {"the bonus page's Back caption", 1, false},
      {"the bonus page's title", 1, true},
  };
  winFirstLevels(2);
  for (const Case &c : cases) {
    showPage(1, 1, c.bonus);
    for (int i = 0; i < 6; ++i)
      tick();
    int x1, y1, x2, y2;
    if (c.title) {
      // The area is measured from the font and the current string, so it follows the text if its
      // wording changes. It leaves a few pixels around the text.
      Font *font = Fonts::getInstance()->getFont(7);
      ASSERT_NE(font, nullptr);
      x1 = 16, y1 = 16;
      x2 = 24 + font->getStringWidth(StringTable::getInstance()->getString("bonuslevelstitle"));
      y2 = 24 + font->getHeight();
    } else {
      HGUI::Window *back = levelSelect->getBackButton();
      x1 = back->getScreenLeft(), y1 = back->getScreenTop();
      // Cut off at the screen edges, because a button reaching beyond them would lead to reads
      // outside the picture.
      x2 = std::min(1024, back->getScreenRight()), y2 = std::min(768, back->getScreenBottom());
    }
    std::string png = std::string("frontend_level_select_contrast_") + c.what + ".png";
    // Makes the description usable as a file name: "the level page's Back caption" becomes
    // "the_level_page_s_Back_caption". The dot is kept for the extension.
    for (char &ch : png)
      ch = std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' ? ch : '_';
    // Pixel i of one list must belong to the same place as pixel i of the other, so both are
    // filled row by row over the same rectangle.
    std::vector<graphictest::Rgba> with, without;
    drawScreen();
    {
      graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768, png);
      for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
          with.push_back(screen.at(x, y));
          if (!c.title)
            continue;
          const graphictest::Rgba under = screen.at(x, y2 + 4);
          // The row stands in for the background only while it is bare stripe. Text or another
          // picture there would falsify the contrast, so the test stops instead.
          ASSERT_TRUE(under.r == 0 && under.g == 0 && under.b > 60) << c.what << ": no stripe under x " << x;
          without.push_back(under);
        }
    }
    if (!c.title) {
      HGUI::TextButton *back = levelSelect->getBackButton();
      // The caption is kept so that it can be put back after the drawing without it; the next
      // level select case reads the same button.
      const std::string caption = back->getText();
      back->setText("");
      drawScreen();
      graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                                 "frontend_level_select_contrast_scratch.png");
      for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
          without.push_back(screen.at(x, y));
      back->setText(caption);
    }
    const textcontrast::Reading reading = textcontrast::read(with, without);
    // With no pixels changed by text the median would say nothing about legibility, so more than
    // ten covered pixels are required first.
    ASSERT_GT(reading.covered, 10u) << c.what << ": no text drawn";
    EXPECT_GE(reading.median, 4.5) << c.what;
  }
}

TEST_F(LevelSelectTest, TheModeSelectChoosesModeAndPageBeforeHandingOver) {
  auto *modes = dynamic_cast<ModeSelectWindow *>(manager->findWindow("modeselectwindow"));
  ASSERT_NE(modes, nullptr);
  menu->setVisible(false);
  modes->setVisible(true);
  modes->onButtonClicked(modes->getUntimedBonusButton());
  // Read right after the click with no tick between, so the choice must already be set when the
  // hand-over starts.
  EXPECT_EQ(levelSelect->getMode(), 0);
  EXPECT_EQ(levelSelect->getBonus(), 1);
  EXPECT_EQ(levelSelect->getNumPlayers(), 1);
  ASSERT_GT(tickUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); },
                      100),
            0);
  EXPECT_FALSE(modes->isVisible());
  EXPECT_EQ(levelSelect->getEntries()[0]->levelId,
            LevelDefinitions::getInstance()->getBonusLevels()[0]->id);
  modes->setVisible(true);
  modes->onButtonClicked(modes->getTimedButton());
  EXPECT_EQ(levelSelect->getMode(), 1);
  EXPECT_EQ(levelSelect->getBonus(), 0);
}

TEST_F(LevelSelectTest, AfterAWinTheLevelSelectShowsTheNextLevelAndDropsAStaleRequest) {
  showPage(1, 1, 0);
  // Page 0 is both highlighted and requested here, which is the situation where the request goes
  // stale once that level is won.
  levelSelect->setRequestedPage(0);
  winFirstLevels(1);
  // The in-game dialogs reach the level select through the installed roads.
  // The won level was the highlighted one: its request is dropped.
  inGameRoads().showLevelSelectAfterVictory(*levelSelect);
  EXPECT_EQ(levelSelect->getCurrentPage(), 1);
  EXPECT_EQ(levelSelect->getRequestedPage(), -1);
  // A request for another level stays.
  levelSelect->setRequestedPage(0);
  inGameRoads().showLevelSelectAfterVictory(*levelSelect);
  EXPECT_EQ(levelSelect->getRequestedPage(), 0);
  // The pause and failure dialogs only refresh: the glow stays put.
  winFirstLevels(2);
  inGameRoads().refreshLevelSelect(*levelSelect);
  // With levels 0 and 1 won, the first open level moves on to 2, while the highlight stays at 1
  // because refresh does not touch it.
  EXPECT_EQ(levelSelect->getFirstOpenLevel(), 2);
  EXPECT_EQ(levelSelect->getCurrentPage(), 1);
}

TEST_F(LevelSelectTest, AFailedStartShowsANoticeUntilItIsConfirmed) {
  showPage(1, 1, 0);
  // The failure is reported directly, so the notice can be tested without trying to start a level.
  levelSelect->onLevelStartFailed("nolevel");
  NotifyOkWindow *notice = levelSelect->getNotice();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->getText(), StringTable::getInstance()->getString("levelnotloaded"));
  notice->onButtonClicked(notice->getOkButton());
  // The notice is checked after a tick, which gives the confirmed window time to go away. The
  // level select behind it must stay visible.
  tick();
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(levelSelect->isVisible());
}

} // namespace
