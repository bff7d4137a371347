// Comics: a script builds the queue through the eight comic functions, the
// comic window steps through it with its arrow button and hands over by its
// finish mode, two presses beside the button make the red pointer pulse,
// and the comic is drawn centred in black with its white blocks and text.
#include <gmock/gmock.h>

#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"
#include "tests/screens/DrawnScreen.h"
#include "tests/engine/EngineLogCapture.h"

#include <lua.hpp>

#include "gui/image/ChunkedImage.h"
#include "gui/image/ImageMaps.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "screens/comics/ComicScriptFunctions.h"
#include "screens/comics/ComicSet.h"
#include "screens/hud/TextBubble.h"
#include "screens/comics/ComicWindow.h"
#include "screens/comics/PausableGame.h"
#include "services/options/Options.h"
#include "services/script/ScriptManager.h"

namespace {

using graphictest::Rgba;

// Stands in for the game at the end of a comic: the window manager can show and focus it as a
// window, and it is also a PausableGame. The flag starts true, so the false that the finish-mode
// test expects at its end can only come from a setPaused call.
class FakeGame : public windowtest::RecordingWindow, public PausableGame {
public:
  FakeGame() : RecordingWindow("gamewindow", 0, 0, 800, 600) {}
  void setPaused(bool p) override { paused = p; }
  bool paused = true;
};

// Fixture order: SetUp prepares images and script functions, a test calls build to make the
// windows, fills the queue by script, then calls open. The script functions and the comic window
// share the one ComicSet held here, so whatever a script adds is what the window steps through.
class ComicsTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    windowtest::WindowTreeTest::SetUp();
    screen.loadFonts();
    // The device flags are static and outlive the test, so the tablet state is kept here for
    // TearDown to put back.
    tablet = Options::isIPad();
    Options::setDeviceFlags(false, false, false);
    // The arrow button and the pointer from a sheet of our own.
    graphictest::Picture p(128, 64, 4);
    // A transparent sheet with a green square for the button and a white strip for the pointer, at
    // the same rectangles the two cells below name. The drawing test recognises the button by this
    // green.
    p.fill(0, 0, 128, 64, {0, 0, 0, 0});
    p.fill(0, 0, 64, 64, {0, 160, 0, 255});
    p.fill(64, 0, 96, 16, {255, 255, 255, 255});
    ASSERT_TRUE(p.writePng(graphics.file("sheet.png")));
    ASSERT_TRUE(testsupport::writeFile(
        graphics.file("imagemaps.xml"),
        "<imagemaps><imagemap name=\"sheet\" width=\"128\" height=\"64\" alwaysneeded=\"true\">"
        "<cell name=\"big_arrow_button_right\" x1=\"0\" y1=\"0\" x2=\"64\" y2=\"64\"/>"
        "<cell name=\"tutorial_arrow\" x1=\"64\" y1=\"0\" x2=\"96\" y2=\"16\"/>"
        "</imagemap></imagemaps>"));
    // The image maps are a singleton, so the old instance has to go before one can be made from
    // this folder. Both files are already written by now, for the new instance to find.
    ImageMaps::destroy();
    ImageMaps::createInstance(graphics.path() + "/");
    ScriptManager::clearRegistrations();
    ComicScriptFunctions::setTarget(&comics);
    ScriptManager::addRegistration(&ComicScriptFunctions::registerAll);
  }
  void TearDown() override {
    // The window points at the comic set, a member that dies later with the fixture, so it goes
    // first, while the set and the manager still exist. Where a test never called build the
    // pointer is null and the delete does nothing.
    delete window;
    // The target is static and would otherwise keep pointing at this fixture's set after it is
    // gone.
    ComicScriptFunctions::setTarget(nullptr);
    ScriptManager::destroyInstance();
    ScriptManager::clearRegistrations();
    ImageMaps::destroy();
    Options::setDeviceFlags(tablet, false, false);
    windowtest::WindowTreeTest::TearDown();
    Options::destroyInstance();
  }
  // The settings at that screen size and the comic window built for it,
  // hidden, beside the three windows it hands over to.
  void build(int w, int h) {
    // The manager's size and the display settings must agree, and both are set before the comic
    // window is constructed for that size.
    manager->setScreenSize(w, h);
    DrawnScreen::useDisplay(sandbox.userFolder(), w, h);
    for (HGUI::Window *target :
         {static_cast<HGUI::Window *>(&game), static_cast<HGUI::Window *>(&victory),
          static_cast<HGUI::Window *>(&credits)}) {
      // Every target starts hidden and without the focus lock, so finding it visible or locked
      // later shows that the hand-over did it.
      manager->addWindow(target);
      target->setFocusLock(false);
      target->setVisible(false);
    }
    window = new ComicWindow();
    manager->addWindow(window);
    window->setVisible(false);
    window->setComicSet(&comics);
  }
  void open() {
    // The first comic is made current before the window is shown and ticked, so the queue has to
    // be filled before open is called.
    comics.showFirst();
    window->setVisible(true);
    window->setFocusLock(true);
    tick();
  }
  std::string run(const std::string &code) {
    lua_State *L = ScriptManager::getInstance()->getState();
    // Returns an empty string on success, else Lua's message. The message is copied into a
    // std::string before the pop, because Lua may free its own text once the value leaves the
    // stack.
    if (luaL_dostring(L, code.c_str()) != LUA_OK) {
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return error;
    }
    return "";
  }
  // As the game calls a level's script: under the script limits.
  std::string runLimited(const std::string &code) {
    lua_State *L = ScriptManager::getInstance()->getState();
    const int top = lua_gettop(L);
    // Loading only compiles the chunk and leaves it on the stack for the protected call. Resetting
    // to the saved top clears whatever remains on each path. The result is just a fixed word;
    // tests that want the reason read it from the captured log.
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) {
      lua_settop(L, top);
      return "syntax";
    }
    const int status = ScriptManager::callLuaProtected(L, 0, 0);
    lua_settop(L, top);
    return status == LUA_OK ? "" : "error";
  }
  int global(const char *name) {
    lua_State *L = ScriptManager::getInstance()->getState();
    lua_getglobal(L, name);
    // lua_tointeger gives 0 for nil, booleans and other values that are not numbers, so a 0 alone
    // does not show that the script set the global.
    const int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
  }
  void twoComics() {
    // Both comics use the same picture, so tests tell them apart by their Comic pointers.
    ASSERT_EQ(run("createComicNonChunked('labfloor') createComicNonChunked('labfloor')"), "");
  }
  // A press and release at a screen point.
  void press(int x, int y) {
    step(x, y, true);
    step(x, y, false);
  }

  UserFolderSandbox sandbox;
  DrawnScreen screen{1366, 768};
  testsupport::TempDir graphics;
  bool tablet = false;
  ComicSet comics;
  FakeGame game;
  windowtest::RecordingWindow victory{"victorywindow", 0, 0, 400, 300};
  windowtest::RecordingWindow credits{"creditswindow", 0, 0, 800, 600};
  ComicWindow *window = nullptr;
};

TEST_F(ComicsTest, AScriptBuildsTwoComicsThroughTheEightFunctions) {
  build(800, 600);
  // The odd arguments are deliberate: fractions, a negative index, an index of 2 when only 0 and 1
  // exist, and 0/0 for not a number. None may raise an error, so the whole script must still
  // return an empty string.
  ASSERT_EQ(run("a = createComic('harrowlogo')\n"
                "b = createComicNonChunked('labfloor')\n"
                "addText(b, 'Hello', 100.4, 50, 300.5, 150)\n"
                "addWhiteBlock(b, 90, 40, 310, 160)\n"
                "addMouseOver(b, 'first', 10, 10, 60, 60, 30, 5)\n"
                "addMouseOver(b, 'second', 40, 40, 100, 100, 70, 35)\n"
                "setNumScrollPanels(b, 2.9)\n"
                "alternateComicButtonPos(1)\n"
                "addSnapPoint(0, 1, 2)\n"
                "addWhiteBlock(-3, 1, 2, 3, 4)\n"
                "addText(2, 'nowhere', 0, 0, 10, 10)\n"
                "setNumScrollPanels(0, 0/0)\n"),
            "");
  EXPECT_EQ(global("a"), 0);
  EXPECT_EQ(global("b"), 1);
  ASSERT_EQ(comics.getCount(), 2);
  EXPECT_TRUE(comics.hasComic());
  Comic *first = comics.getComic(0), *second = comics.getComic(1);
  ASSERT_NE(first->getPicture(), nullptr);
  EXPECT_GT(first->getPicture()->getWidth(), 0) << "the chunked picture from its description";
  EXPECT_GT(second->getPicture()->getWidth(), 0) << "the single picture";

  ASSERT_EQ(second->getTexts().size(), 1u);
  const ComicText &text = *second->getTexts()[0];
  EXPECT_EQ(text.line->getText(), "Hello");
  // Box edges are rounded to the nearest whole number: 100.4 gives 100 and 300.5 gives 301. The
  // panel count below is cut off instead, so 2.9 gives 2.
  EXPECT_EQ(text.left, 100);
  EXPECT_EQ(text.right, 301);
  EXPECT_EQ(text.bottom, 150);
  ASSERT_EQ(second->getWhiteBlocks().size(), 1u);
  EXPECT_EQ(second->getWhiteBlocks()[0].right, 310);
  EXPECT_EQ(second->getMouseOvers().size(), 2u);
  EXPECT_EQ(second->getNumScrollPanels(), 2) << "truncated";
  EXPECT_TRUE(second->hasAlternateButtonPosition());
  // A negative index is comic 0; past the end nothing changes.
  ASSERT_EQ(first->getWhiteBlocks().size(), 1u);
  EXPECT_EQ(first->getWhiteBlocks()[0].left, 1);
  EXPECT_TRUE(first->getTexts().empty());
  EXPECT_EQ(first->getNumScrollPanels(), 0) << "not a number reads as 0";
  EXPECT_FALSE(first->hasAlternateButtonPosition());

  // Without a set the functions change nothing.
  ComicScriptFunctions::setTarget(nullptr);
  // With no target the create call returns -1 and the add is ignored, both without a Lua error, so
  // the script runs to its end.
  ASSERT_EQ(run("c = createComic('harrowlogo') addText(0, 'x', 0, 0, 1, 1)"), "");
  EXPECT_EQ(global("c"), -1);
}

// Each comic holds a whole picture: a script that keeps creating them gets
// a bounded queue and is stopped with one log line; run outside the script
// limits, the calls past the queue address nothing.
TEST_F(ComicsTest, AScriptQueuesABoundedNumberOfComics) {
  build(800, 600);
  LogCapture log;
  // The loop asks for 40 comics. The first 16 get indices 0 to 15; the next call raises an error
  // before its result is assigned, so last keeps 15.
  ASSERT_EQ(runLimited("for i = 1, 40 do last = createComicNonChunked('labfloor') end\n"
                       "after = true"),
            "error");
  ASSERT_EQ(comics.getCount(), ComicSet::kMaxComics);
  EXPECT_EQ(global("last"), ComicSet::kMaxComics - 1);
  EXPECT_EQ(global("after"), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string stop = "stopped: a level queues at most 16 comics";
  EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));

  // Outside the limits a refused create returns the queue's size, one past the last valid index.
  // Passing that on to addText therefore changes no comic, which the loop below checks on each
  // one.
  ASSERT_EQ(run("last = createComicNonChunked('labfloor')\n"
                "addText(last, 'lost', 0, 0, 10, 10)\n"
                "chunked = createComic('harrowlogo')"),
            "");
  EXPECT_EQ(global("last"), ComicSet::kMaxComics);
  EXPECT_EQ(global("chunked"), ComicSet::kMaxComics);
  for (int i = 0; i < comics.getCount(); ++i)
    EXPECT_TRUE(comics.getComic(i)->getTexts().empty()) << i;
  // Once the comics have been shown and cleared, a script queues again.
  comics.clear();
  ASSERT_EQ(run("again = createComicNonChunked('labfloor')"), "");
  EXPECT_EQ(global("again"), 0);
  EXPECT_EQ(comics.getCount(), 1);
}

// A page holds a bounded number of captions, white blocks and mouse-overs;
// the add past it stops the script, and what came before stays.
TEST_F(ComicsTest, APageHoldsABoundedNumberOfEachAndTheAddPastItStopsTheScript) {
  build(800, 600);
  struct Case {
    const char *add;
    const char *stop;
  };
  const Case cases[] = {
      {"addText(p, 'x', 0, 0, 10, 10)", "a comic page holds at most 32 texts"},
      {"addWhiteBlock(p, 0, 0, 10, 10)", "a comic page holds at most 32 white blocks"},
      {"addMouseOver(p, 'x', 0, 0, 10, 10, 0, 0)", "a comic page holds at most 32 mouse-overs"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.add);
    comics.clear();
    LogCapture log;
    // The count goes up only after an add returns. The 33rd add raises the error, so added stays
    // at 32 however long the loop would have run.
    ASSERT_EQ(runLimited(std::string("p = createComicNonChunked('labfloor')\n"
                                     "added = 0 for i = 1, 100000 do ") +
                         c.add + " added = added + 1 end"),
              "error");
    EXPECT_EQ(global("added"), 32);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string stop = c.stop;
    EXPECT_THAT(log.lines[0], ::testing::EndsWith(stop));
  }
  // Each case clears the set first, so only the last case's page is left: full of mouse-overs and
  // without texts.
  const Comic *page = comics.getComic(0);
  EXPECT_EQ(page->getMouseOvers().size(), size_t(Comic::kMostMouseOvers));
  EXPECT_TRUE(page->getTexts().empty());
}

TEST_F(ComicsTest, OnATabletTextBoxesScaleOnlyOnALargeScreenAndWhiteBlocksAlways) {
  struct Case {
    int w, h;
    int textLeft, textRight, blockRight;
  } cases[] = {
      {800, 600, 100, 300, 384}, {1366, 768, 129, 383, 384}, // 128 + 1 and 384 - 1
  };
  // No window is built here, as only the stored boxes matter. On a tablet the factor is 1.28: a
  // block's right edge goes from 300 to 384 at both sizes. Text keeps 100 to 300 on the small
  // screen; on the large one it becomes 128 to 384, then moves in by one on each side.
  Options::setDeviceFlags(true, false, false);
  for (const Case &c : cases) {
    DrawnScreen::useDisplay(sandbox.userFolder(), c.w, c.h);
    comics.clear();
    ASSERT_EQ(run("i = createComicNonChunked('labfloor') addText(i, 't', 100, 10, 300, 20)"
                  " addWhiteBlock(i, 100, 10, 300, 20)"),
              "");
    Comic *comic = comics.getComic(0);
    EXPECT_EQ(comic->getTexts()[0]->left, c.textLeft) << c.w;
    EXPECT_EQ(comic->getTexts()[0]->right, c.textRight) << c.w;
    EXPECT_EQ(comic->getWhiteBlocks()[0].right, c.blockRight) << c.w;
  }
}

TEST_F(ComicsTest, TheLaterOfTwoOverlappingRegionsWinsAndNoneOverTheButton) {
  build(800, 600);
  ASSERT_EQ(run("i = createComicNonChunked('labfloor')"
                " addMouseOver(i, 'first', 10, 10, 60, 60, 30, 5)"
                " addMouseOver(i, 'second', 40, 40, 100, 100, 70, 35)"),
            "");
  open();
  Comic *comic = comics.front();
  struct Case {
    int x, y, region;
  } cases[] = {{20, 20, 0}, {50, 50, 1}, {99, 99, 1}, {100, 100, -1}, {760, 560, -1}};
  // The point (50, 50) lies in both regions and the one added later wins. (99, 99) is inside while
  // (100, 100) is not, so right and bottom edges are exclusive. -1 means no region.
  for (const Case &c : cases) {
    window->mouseMove(c.x, c.y, 0, true);
    EXPECT_EQ(comic->getCurrentMouseOver(), c.region) << c.x << "," << c.y;
  }
  // A region under the arrow button is not current while the mouse is on it.
  ASSERT_EQ(run("addMouseOver(0, 'under', 700, 500, 800, 600, 0, 0)"), "");
  // Both points lie inside the new region, index 2, but only the first is on the arrow button, so
  // the button takes precedence there.
  window->mouseMove(760, 560, 0, true);
  EXPECT_EQ(comic->getCurrentMouseOver(), -1);
  window->mouseMove(710, 510, 0, true);
  EXPECT_EQ(comic->getCurrentMouseOver(), 2);
}

TEST_F(ComicsTest, TwoArrowClicksFinishEachFinishMode) {
  struct Case {
    int mode;
    int outType;
    HGUI::Window *target;
  } cases[] = {{ComicWindow::ToGame, 10, &game},
               {ComicWindow::ToVictory, 5, &victory},
               {ComicWindow::ToCredits, 5, &credits}};
  build(800, 600);
  // One window and one set serve all three modes. Each round relies on the one before having
  // hidden the window, which empties the set, so that twoComics again fills indices 0 and 1.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    c.target->setVisible(false);
    c.target->setFocusLock(false);
    twoComics();
    Comic *second = comics.getComic(1);
    window->setFinishMode(c.mode);
    open();
    // The first click only steps on to the second comic, so no transition may start yet.
    window->onButtonClicked(window->getArrowButton());
    EXPECT_TRUE(comics.hasComic());
    EXPECT_EQ(comics.front(), second);
    EXPECT_EQ(window->getTransition(), nullptr);

    window->onButtonClicked(window->getArrowButton());
    EXPECT_FALSE(comics.hasComic());
    EXPECT_EQ(comics.front(), second) << "the last comic stays until the window hides";
    ASSERT_NE(window->getTransition(), nullptr);
    EXPECT_EQ(window->getTransition()->getType(), c.outType);
    // Focus moves to the target at once, while visibility changes only when the transitions have
    // run, hence the two settle calls before it is checked.
    EXPECT_FALSE(window->isFocusLocked());
    EXPECT_TRUE(c.target->isFocusLocked());
    settle(*window);
    settle(*c.target);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(c.target->isVisible());
    EXPECT_EQ(comics.getCount(), 0) << "hiding clears the set";
  }
  EXPECT_FALSE(game.paused);
}

TEST_F(ComicsTest, TwoStrayClicksMakeThePointerPulseUntilFocusReturns) {
  build(800, 600);
  // Two comics are needed because the arrow press below uses one up; with a single comic it would
  // finish the window.
  twoComics();
  open();
  press(100, 100);
  EXPECT_EQ(window->getStrayClicks(), 1);
  ticks(5);
  EXPECT_EQ(window->getPulseAlpha(), 0) << "one stray click shows nothing";

  // A press on the arrow button is no stray click (and steps on).
  press(760, 560);
  EXPECT_EQ(window->getStrayClicks(), 1);
  EXPECT_EQ(comics.getCount(), 1);

  press(300, 200);
  EXPECT_EQ(window->getStrayClicks(), 2);
  tick();
  EXPECT_GT(window->getPulseAlpha(), 0);
  // A sweep up takes 0.25 s, then it falls again.
  double highest = 0;
  bool fell = false;
  for (int i = 0; i < 20; ++i) {
    const double before = window->getPulseAlpha();
    tick();
    highest = std::max(highest, window->getPulseAlpha());
    fell = fell || window->getPulseAlpha() < before;
  }
  // The peak must be exactly 1.0, so the rising sweep has to reach full strength on a tick and not
  // merely come near it.
  EXPECT_EQ(highest, 1.0);
  EXPECT_TRUE(fell);

  // The tick between the two calls lets the window run once without the lock, so that it can
  // notice focus leaving and coming back.
  window->setFocusLock(false);
  tick();
  window->setFocusLock(true);
  tick();
  EXPECT_EQ(window->getStrayClicks(), 0);
  EXPECT_EQ(window->getPulseAlpha(), 0);
}

TEST_F(ComicsTest, TheRegionUnderThePointerShowsItsTextInABubbleAtItsPoint) {
  build(1366, 768);
  ASSERT_EQ(run("i = createComicNonChunked('labfloor')"
                " addMouseOver(i, 'A long speech bubble text', 10, 10, 200, 200, 300, 300)"),
            "");
  open();
  // The bubble's light fill (0.912, 0.882, 0.769 at 0.9) over the magenta
  // background, near its anchor point.
  auto fillAroundAnchor = [&](const char *file) {
    // Magenta has no green, so bare background counts as neither fill nor ink. Asking for less
    // green than red also keeps white and neutral grey out of the fill count.
    screen.clear(255, 0, 255);
    window->draw();
    graphictest::Screen shot(screen.renderer(), 1366, 768, file);
    // A region's point is relative to the comic, so the window's screen position is added. The
    // scan covers 240 by 40 pixels directly above that point.
    const int ax = window->getScreenLeft() + 300, ay = window->getScreenTop() + 300;
    int fill = 0, ink = 0;
    for (int y = ay - 40; y < ay; ++y)
      for (int x = ax - 120; x < ax + 120; ++x) {
        const Rgba p = shot.at(x, y);
        fill += p.r > 200 && p.g > 180 && p.b > 170 && p.g < p.r;
        ink += p.r < 80 && p.g < 80 && p.b < 80;
      }
    return std::make_pair(fill, ink);
  };
  // This point is outside the region, which ends at 200, and gives the baseline: no fill-coloured
  // pixels may be there before the bubble shows.
  window->mouseMove(window->getScreenLeft() + 500, window->getScreenTop() + 500, 0, true);
  EXPECT_EQ(fillAroundAnchor("comic_no_bubble.png").first, 0);
  window->mouseMove(window->getScreenLeft() + 50, window->getScreenTop() + 50, 0, true);
  ASSERT_EQ(comics.front()->getCurrentMouseOver(), 0);
  const auto shown = fillAroundAnchor("comic_bubble.png");
  EXPECT_GT(shown.first, 300) << "the bubble above the region's point";
  EXPECT_GT(shown.second, 20) << "its text";
  EXPECT_EQ(comics.getBubble().getText(), "A long speech bubble text");
}

TEST_F(ComicsTest, OnALargeScreenTheComicSitsCentredInBlackWithItsBlocksAndText) {
  build(1366, 768);
  ASSERT_NE(window->getFrame(), nullptr);
  EXPECT_EQ(window->getFrame()->getWidth(), 1024 + 14);
  ASSERT_EQ(run("i = createComicNonChunked('labfloor')"
                " addWhiteBlock(i, 100, 100, 500, 300)"
                " addText(i, 'A caption', 100, 100, 500, 300)"),
            "");
  open();
  tick();
  EXPECT_EQ(window->getScreenLeft(), (1366 - 1024) / 2);
  screen.clear(255, 0, 255);
  window->draw();
  graphictest::Screen shot(screen.renderer(), 1366, 768, "comic_window.png");
  const int left = window->getScreenLeft();
  // With the comic starting at x = 171 this samples x = 85, in the left margin. The screen was
  // cleared to magenta, so a dark pixel shows that the window painted the margin itself.
  const Rgba outside = shot.at(left / 2, 300);
  EXPECT_LT(outside.r + outside.g + outside.b, 10) << "black around the comic";
  // Ten pixels in from the block's corner, well away from the row where the caption is looked for.
  const Rgba block = shot.at(left + 110, 110);
  EXPECT_GT(block.r, 245);
  EXPECT_GT(block.b, 245);
  bool ink = false;
  // Row 200 is halfway down the block, which spans 100 to 300. The block is white, so a pixel with
  // little red there belongs to the caption.
  for (int x = left + 100; x < left + 500; ++x)
    ink = ink || shot.at(x, 200).r < 100;
  EXPECT_TRUE(ink) << "black caption text across the block's middle";
  const Rgba button = shot.at(left + 1024 - 4 - 10, 768 - 4 - 10);
  EXPECT_GT(button.g, 100) << "the arrow button at the bottom right";
}

} // namespace
