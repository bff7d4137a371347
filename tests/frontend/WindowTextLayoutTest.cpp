// What a player reads, laid out with the generated content and fonts: the
// game is started, every top-level window of the front end and every
// in-level dialog (with the texts each can show: every level's play panel,
// every tip, each failure and notice) is drawn on its own, and every text
// drawn must stay inside its dialog's frame and on the screen, clear of
// every other text and of every widget drawn over it; captions fit their
// buttons and text boxes hold their wrapped text. The notices of the
// display window also say what the change does.
#include "tests/frontend/StartedGameTest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <typeinfo>

#include "engine/sdl/KWindowSDL.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelectEntry.h"
#include "frontend/options/DisplayWindow.h"
#include "frontend/table/WindowTable.h"
#include "gui/widgets/CheckBox.h"
#include "gui/app/AppFolders.h"
#include "gui/data/StringTable.h"
#include "gui/text/Font.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/hud/TipWindow.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/script/ScriptManager.h"
#include "tests/engine/GraphicTestSupport.h"

extern "C" {
#include <lua.h>
}

namespace {

struct Box {
  int left, top, right, bottom;
  bool contains(const DrawnText &t) const {
    return t.left >= left && t.top >= top && t.right <= right && t.bottom <= bottom;
  }
};

std::string show(const DrawnText &t) {
  std::ostringstream out;
  out << "\"" << t.text << "\" at (" << t.left << ", " << t.top << ")-(" << t.right << ", " << t.bottom << ")";
  return out.str();
}

std::string show(const Box &b) {
  std::ostringstream out;
  out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
  return out.str();
}

// Every text drawn while installed, with the window that drew it, and
// every window drawn, in drawing order; a text drawn again a pixel or two
// away by the same window (its shadow or emboss) counts once.
class DrawRecorder : public TextDrawWatcher, public HGUI::WindowDrawWatcher {
public:
  struct Text {
    DrawnText drawn;
    HGUI::Window *owner;
    size_t widgetsBefore;
  };
  explicit DrawRecorder(HGUI::Window &dialog) : stack{&dialog} {
    Font::setDrawWatcher(this);
    HGUI::Window::setDrawWatcher(this);
  }
  ~DrawRecorder() override {
    Font::setDrawWatcher(nullptr);
    HGUI::Window::setDrawWatcher(nullptr);
  }
  void textDrawn(const DrawnText &t) override {
    if (t.right <= t.left || t.bottom <= t.top)
      return;
    for (const Text &seen : texts)
      if (seen.owner == stack.back() && seen.drawn.text == t.text && std::abs(seen.drawn.left - t.left) <= 2 &&
          std::abs(seen.drawn.top - t.top) <= 2)
        return;
    texts.push_back({t, stack.back(), widgets.size()});
  }
  void drawing(HGUI::Window &w) override {
    widgets.push_back(&w);
    stack.push_back(&w);
  }
  void drawn(HGUI::Window &) override { stack.pop_back(); }

  std::vector<HGUI::Window *> stack;
  std::vector<Text> texts;
  std::vector<HGUI::Window *> widgets;
};

// Widgets that paint over what lies under them.
bool paints(HGUI::Window &w) {
  return dynamic_cast<HGUI::Button *>(&w) || dynamic_cast<HGUI::GroupBox *>(&w) ||
         dynamic_cast<HGUI::Graphic *>(&w) || dynamic_cast<HGUI::FancyWindow *>(&w) ||
         dynamic_cast<HGUI::Slider *>(&w) || dynamic_cast<HGUI::ListBox *>(&w);
}

bool overlap(const DrawnText &a, const DrawnText &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool overlap(const DrawnText &a, HGUI::Window &w) {
  return a.left < w.getScreenRight() && w.getScreenLeft() < a.right && a.top < w.getScreenBottom() &&
         w.getScreenTop() < a.bottom;
}

void forEachShown(HGUI::Window &w, const std::function<void(HGUI::Window &)> &visit) {
  for (HGUI::Window *child : w.getChildren())
    if (child->isVisible()) {
      visit(*child);
      forEachShown(*child, visit);
    }
}

// The dialogs inside a window that it keeps hidden until needed.
void forEachHiddenDialog(HGUI::Window &w, const std::function<void(HGUI::FancyWindow &)> &visit) {
  for (HGUI::Window *child : w.getChildren()) {
    auto *dialog = dynamic_cast<HGUI::FancyWindow *>(child);
    if (dialog && !dialog->isVisible())
      visit(*dialog);
    else if (child->isVisible())
      forEachHiddenDialog(*child, visit);
  }
}

class WindowTextLayoutTest : public StartedGameTest {
protected:
  void SetUp() override {
    StartedGameTest::SetUp();
    ASSERT_GE(skipToMainMenu(), 0);
    screenWidth = manager->getScreenWidth();
    screenHeight = manager->getScreenHeight();
  }

  // The window alone on the screen, shown and settled.
  void showAlone(HGUI::Window &w) {
    for (HGUI::Window *other : manager->getRootWindow()->getChildren())
      if (other != &w) {
        other->setFocusLock(false);
        other->setVisible(false);
      }
    // Shown afresh, as when it is opened.
    w.setVisible(false);
    w.setVisible(true);
    w.setFocusLock(true);
    for (int i = 0; i < 5; ++i)
      tick();
  }

  // Draws the dialog by itself and checks every text it drew.
  // A dialog whose texts scroll through it is held to its sides only.
  void checkTexts(const std::string &what, HGUI::Window &dialog, bool scrolls = false) {
    SCOPED_TRACE(what);
    SDL_Renderer *renderer = KWindowSDL::getGraphicsWindow()->getRenderer();
    SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
    SDL_RenderClear(renderer);
    DrawRecorder drawn(dialog);
    dialog.draw();
    HGUI::Window::setDrawWatcher(nullptr);
    Font::setDrawWatcher(nullptr);
    std::string png = "text_layout_" + what + ".png";
    std::replace_if(png.begin(), png.end(), [](char c) { return c == ' ' || c == '/'; }, '_');
    graphictest::Screen shot(renderer, screenWidth, screenHeight, png);
    ++checkedDialogs;

    Box inside{dialog.getScreenLeft(), dialog.getScreenTop(), dialog.getScreenRight(),
               dialog.getScreenBottom()};
    // The large frame's band is 7 pixels wide.
    if (auto *fancy = dynamic_cast<HGUI::FancyWindow *>(&dialog); fancy && fancy->getStyle() == 1)
      inside = {inside.left + 7, inside.top + 7, inside.right - 7, inside.bottom - 7};
    inside = {std::max(inside.left, 0), std::max(inside.top, 0), std::min(inside.right, screenWidth),
              std::min(inside.bottom, screenHeight)};
    if (scrolls)
      inside.top = std::numeric_limits<int>::min(), inside.bottom = std::numeric_limits<int>::max();
    const std::vector<DrawRecorder::Text> &texts = drawn.texts;
    for (size_t i = 0; i < texts.size(); ++i) {
      const DrawnText &t = texts[i].drawn;
      EXPECT_TRUE(inside.contains(t)) << what << ": " << show(t) << " is cut off by " << show(inside);
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(overlap(t, texts[j].drawn)) << what << ": " << show(t) << " overlaps " << show(texts[j].drawn);
      // Nothing drawn later paints over it.
      for (size_t k = texts[i].widgetsBefore; k < drawn.widgets.size(); ++k) {
        HGUI::Window &later = *drawn.widgets[k];
        EXPECT_FALSE(paints(later) && overlap(t, later))
            << what << ": " << show(t) << " is covered by " << typeid(later).name() << " \"" << later.getName()
            << "\" at (" << later.getScreenLeft() << ", " << later.getScreenTop() << ")-(" << later.getScreenRight()
            << ", " << later.getScreenBottom() << ")";
      }
    }
    forEachShown(dialog, [&](HGUI::Window &w) {
      if (auto *button = dynamic_cast<HGUI::TextButton *>(&w); button && button->getFont()) {
        const int width = button->getFont()->getStringWidth(button->getText());
        EXPECT_LE(width, button->getWidth() - 16)
            << what << ": the caption \"" << button->getText() << "\" is wider than its button";
      }
      if (auto *box = dynamic_cast<HGUI::TextBox *>(&w))
        EXPECT_LE(box->getContentHeight(), box->getHeight())
            << what << ": \"" << box->getText() << "\" is taller than its box";
    });
  }

  // The window, then each of its hidden dialogs shown by itself.
  void checkWindowAndDialogs(HGUI::Window &w, bool scrolls = false) {
    checkTexts(w.getName(), w, scrolls);
    forEachHiddenDialog(w, [&](HGUI::FancyWindow &d) { checkDialog(w.getName() + "/" + d.getName(), d); });
  }

  void checkDialog(const std::string &what, HGUI::Window &d) {
    d.setVisible(true);
    tick();
    tick();
    checkTexts(what, d);
    d.setVisible(false);
  }

  // The map of the timed levels for that many players, as the main menu
  // opens it.
  void showMap(LevelSelect &levels, int players, int bonus) {
    levels.setMode(1);
    levels.setNumPlayers(players);
    levels.setBonus(bonus);
    levels.refresh();
    levels.showPage();
  }

  void pointAt(int x, int y) {
    SDL_WarpMouseInWindow(KWindowSDL::getGraphicsWindow()->getSDLWindow(), x, y);
    tick();
    tick();
  }

  std::string text(const char *key) { return StringTable::getInstance()->getString(key); }

  int screenWidth = 0, screenHeight = 0;
  int checkedDialogs = 0;
};

TEST_F(WindowTextLayoutTest, FrontEndWindowsKeepTheirTextsInsideAndApart) {
  for (const WindowTable::Entry &entry : WindowTable::entries()) {
    const std::string name = entry.registeredName;
    // The in-level ones have a test of their own; nothing in the game opens
    // the mode select (the menu goes straight to the level select).
    if (name == "gamewindow" || name == "gamepaused" || name == "victorywindow" || name == "failurewindow" ||
        name == "modeselectwindow")
      continue;
    HGUI::Window *w = manager->findWindow(name);
    ASSERT_NE(w, nullptr) << name;
    if (auto *levels = dynamic_cast<LevelSelect *>(w))
      showMap(*levels, 1, 0);
    showAlone(*w);
    const bool scrolls = name == "creditswindow";
    // Well into the credits.
    for (int i = 0; scrolls && i < 400; ++i)
      tick();
    checkWindowAndDialogs(*w, scrolls);
  }
  EXPECT_GE(checkedDialogs, 20);

  // The play panel over the map, for every level of the four maps.
  auto *levels = dynamic_cast<LevelSelect *>(manager->findWindow("levelselect"));
  ASSERT_NE(levels, nullptr);
  int panels = 0, hints = 0;
  for (int players : {1, 2})
    for (int bonus : {0, 1}) {
      showMap(*levels, players, bonus);
      showAlone(*levels);
      for (size_t i = 0; i < levels->getEntries().size(); ++i) {
        const LevelSelectEntry &entry = *levels->getEntries()[i];
        // Pointed at (a locked one tells what opens it), for a button on
        // the screen.
        if (entry.button->getScreenLeft() >= 0 && entry.button->getScreenRight() <= screenWidth) {
          pointAt((entry.button->getScreenLeft() + entry.button->getScreenRight()) / 2,
                  (entry.button->getScreenTop() + entry.button->getScreenBottom()) / 2);
          checkTexts("pointing at " + entry.levelId + " " + std::to_string(players), *levels);
          hints += levels->isUnlockHintShown();
          pointAt(0, 0);
        }
        levels->onButtonClicked(entry.button);
        PlayLevelWindow *panel = levels->getPlayLevelWindow();
        ASSERT_NE(panel, nullptr);
        for (int k = 0; k < 30 && panel->getTransition(); ++k)
          tick();
        ASSERT_TRUE(panel->isVisible()) << entry.levelId;
        checkTexts("panel " + entry.levelId + " " + std::to_string(players), *panel);
        panel->setFocusLock(false);
        panel->setVisible(false);
        levels->setFocusLock(true);
        tick();
        ++panels;
      }
    }
  EXPECT_GT(panels, 40);
  EXPECT_GT(hints, 10);
}

TEST_F(WindowTextLayoutTest, TheDisplayWindowsNoticesSayWhatTheChangeDoesAndFit) {
  auto *display = dynamic_cast<DisplayWindow *>(manager->findWindow("displaywindow"));
  ASSERT_NE(display, nullptr);
  struct Case {
    const char *what;
    HGUI::CheckBox *box;
    const char *says;
  } cases[] = {
      {"split screen", display->getSplitScreenBox(), "split screen changes take effect when the next level starts"},
      {"horizontal split", display->getHorizontalSplitBox(), "split screen changes"},
      {"high detail", display->getHighDetailBox(), "detail changes"},
      {"vsync", display->getVsyncBox(), "the next time the game starts"},
  };
  for (const Case &c : cases) {
    showAlone(*display);
    if (c.box == display->getHorizontalSplitBox()) {
      display->getSplitScreenBox()->setChecked(true);
      tick();
    }
    c.box->setChecked(!c.box->isChecked());
    display->onButtonClicked(c.box);
    display->onButtonClicked(display->getOkButton());
    NotifyOkWindow *notice = display->getNotice();
    ASSERT_TRUE(notice->isVisible()) << c.what;
    std::string said = notice->getText();
    std::transform(said.begin(), said.end(), said.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << notice->getText();
    tick();
    tick();
    checkTexts(std::string("notice after ") + c.what, *notice);
    notice->setVisible(false);
  }
}

TEST_F(WindowTextLayoutTest, InLevelDialogsKeepTheirTextsInsideAndApart) {
  auto *game = dynamic_cast<GameWindow *>(manager->findWindow("gamewindow"));
  ASSERT_NE(game, nullptr);

  HGUI::Window *paused = manager->findWindow("gamepaused");
  ASSERT_NE(paused, nullptr);
  showAlone(*paused);
  checkWindowAndDialogs(*paused);

  auto *failure = dynamic_cast<FailureWindow *>(manager->findWindow("failurewindow"));
  ASSERT_NE(failure, nullptr);
  for (int reason : {FailureWindow::Eaten, FailureWindow::TimeOut, FailureWindow::NothingSmaller}) {
    failure->setReason(reason);
    showAlone(*failure);
    checkTexts("failurewindow " + std::to_string(reason), *failure);
  }

  auto *victory = dynamic_cast<VictoryWindow *>(manager->findWindow("victorywindow"));
  ASSERT_NE(victory, nullptr);
  victory->setResult(123456, "lab2", 1, false, 1);
  showAlone(*victory);
  checkWindowAndDialogs(*victory);

  // The game window's own dialogs over it.
  showAlone(*game);
  forEachHiddenDialog(*game, [&](HGUI::FancyWindow &d) {
    if (!dynamic_cast<TipWindow *>(&d))
      checkDialog("gamewindow/" + d.getName(), d);
  });

  // Every tip of the level scripts, each as a level start runs it.
  TipWindow *tip = game->getTipWindow();
  std::ifstream file(AppFolders::getInstance()->getScriptsFolder() + "tips.lua");
  std::stringstream lua;
  lua << file.rdbuf();
  const std::string script = lua.str();
  const std::regex function("function ([A-Za-z0-9_]+)\\(\\)");
  lua_State *L = ScriptManager::getInstance()->getState();
  int tips = 0;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), function); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    tip->setFocusLock(false);
    tip->setVisible(false);
    tick();
    lua_getglobal(L, name.c_str());
    ASSERT_EQ(ScriptManager::callLuaProtected(L, 0, 0), 0) << name;
    tick();
    tick();
    ASSERT_TRUE(tip->isVisible()) << name;
    checkTexts("tip " + name, *tip);
    ++tips;
  }
  EXPECT_GT(tips, 5);
}

} // namespace
