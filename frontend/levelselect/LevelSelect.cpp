/*
 * Shows a page of level buttons, normal or bonus, works out which are open and starts the chosen
 * level. A refresh throws the old page away, builds a new one from the level table and sets each
 * button from the saved progress; showPage must follow, as it takes the highlight from that
 * result. The page's widgets are freed once the window has faded out, so their members can be
 * null. Scripts come in by a road of their own, through a global pointer to a level select.
 */
#include "frontend/levelselect/LevelSelect.h"

#include <lua.hpp>

#include "engine/src/generic/KEngine.h"
#include "frontend/common/ScreenTransitions.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/levelselect/DrawAtPositionA.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/StringTable.h"
#include "gui/image/ChunkedImage.h"
#include "gui/image/ImageMaps.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/ScriptArguments.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/options/Options.h"
#include "services/progress/LevelProgress.h"
#include "services/script/ScriptManager.h"
#include "world/levels/LevelDefinitions.h"

namespace {

using ScreenTransitions::make;

// The level select whose "loadLevel" scripts reach; cleared with it, so a
// script running after shut-down reaches nothing.
LevelSelect *g_scriptTarget = nullptr;

// Lua calls a plain function that has no object, so the call goes through the global. Returning 0
// tells Lua that there are no results.
int loadLevelFunction(lua_State *L) { return g_scriptTarget ? g_scriptTarget->loadLevel(L) : 0; }

void registerLoadLevel(lua_State *L) {
  if (L)
    lua_register(L, "loadLevel", &loadLevelFunction);
}

std::string text(const std::string &key) { return StringTable::getInstance()->getString(key); }

// Null for a bonus value other than 0 or 1. Any player count but 1 gets the two-player lists.
const LevelDefinitions::List *levelList(int bonus, int players) {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  if (bonus == 0)
    return players == 1 ? &table->getMapLevels() : &table->getTwoPlayerMapLevels();
  if (bonus == 1)
    return players == 1 ? &table->getBonusLevels() : &table->getTwoPlayerBonusLevels();
  return nullptr;
}

// The medal counts a hint compares against, for the level select's players.
int hintCount(const LevelProgress &progress, int players, int which) {
  // The values of which run in the same order as the requirements in updateUnlockHint: 0 for any
  // medal, 1 for silver or better, 2 for gold.
  if (players == 1)
    return which == 0   ? progress.getMedalCount()
           : which == 1 ? progress.getSilverOrBetterCount()
                        : progress.getGoldCount();
  if (players == 2)
    return which == 0   ? progress.getTwoPlayerMedalCount()
           : which == 1 ? progress.getTwoPlayerSilverOrBetterCount()
                        : progress.getTwoPlayerGoldCount();
  // For other player counts the hint then asks for the full requirement.
  return 0;
}

} // namespace

LevelSelect::LevelSelect() {
  Options *options = Options::getInstance();
  setName("levelselect");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setSize(options->getWideLayoutWidth(), options->getLayoutHeight());
  setAlignment(AlignCentre, AlignCentre);

  ImageMaps *maps = ImageMaps::getInstance();
  const bool phone = Options::isIPhone();
  medalPictures[0] = maps->getCell(phone ? "medalgold" : "medalgoldsmall");
  medalPictures[1] = maps->getCell(phone ? "medalsilver" : "medalsilversmall");
  medalPictures[2] = maps->getCell(phone ? "medalbronze" : "medalbronzesmall");
  glowPicture = maps->getCell("mwguiibuttonglow");

  frameWindow = FrontEndWidgets::addLayoutFrame(*this);

  // Made with the window and not with the page, so it outlives clearPage and update can use it
  // without a null test.
  notice = new NotifyOkWindow();
  addChild(notice);

  // The level select made last receives the scripts' calls.
  g_scriptTarget = this;
  ScriptManager::addRegistration(&registerLoadLevel);
}

LevelSelect::~LevelSelect() {
  // Cleared only if it is still this one, since a newer level select may have taken it over.
  if (g_scriptTarget == this)
    g_scriptTarget = nullptr;
  delete frameWindow;
  // The pictures go with the registry at shut-down.
  clearPage(false);
  delete notice;
}

std::string LevelSelect::levelDisplayName(const std::string &levelId, bool deadly) {
  StringTable *strings = StringTable::getInstance();
  // The level's text takes the deadly word as its argument, and a normal level passes an empty
  // one.
  const std::string deadlyText = deadly ? strings->getString("deadlyname") : std::string();
  return strings->getString(levelId + "_level", deadlyText);
}

// Both tests must pass: the characters first, then an exact match in one of the four level lists.
// "Level_1" already fails on its capital letter.
bool LevelSelect::isAcceptableScriptLevelId(const std::string &levelId) {
  if (levelId.empty())
    return false;
  for (char c : levelId)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const LevelDefinitions::List *list :
       {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
        &table->getTwoPlayerBonusLevels()})
    for (const auto &definition : *list)
      if (definition->id == levelId)
        return true;
  return false;
}

// kind brings its own trailing space so that it can be empty. 10 required and 7 held with "gold "
// give "Earn 3 more gold medals to unlock."; 10 and 9 with an empty kind give "Earn 1 more medal
// to unlock." A requirement already met gives an empty string.
std::string LevelSelect::unlockHintText(int required, int count, const std::string &kind) {
  const int missing = required - count;
  if (missing <= 0)
    return std::string();
  return "Earn " + std::to_string(missing) + " more " + kind + (missing > 1 ? "medals" : "medal") +
         " to unlock.";
}

// --- pages -------------------------------------------------------------------

void LevelSelect::refresh() {
  LevelProgress *progress = LevelProgress::getInstance();
  // The medals are counted before the loop below, where isUnlockedByMedals is given this same
  // progress.
  progress->countMedals();
  clearPage();
  buildPage();

  firstOpenLevel = -1;
  // True until the first uncompleted level without medal requirements, which is opened as the next
  // one to play. With A and D completed and B and C not, A, B and D are open, C is shut and
  // firstOpenLevel is 1.
  bool inOrder = true;
  const Cheats *cheats = Cheats::peekInstance();
  const bool allUnlocked = cheats && cheats->areLevelsUnlocked();
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (size_t i = 0; i < entries.size(); ++i) {
    LevelSelectEntry &entry = *entries[i];
    entry.completed = false;
    if (mode == 1) {
      progress->getResult(1, entry.levelId, players, entry.deadly, &entry.completed,
                          &entry.bestTime);
      if (const LevelDefinition *def = table->find(entry.levelId, entry.numPlayers, entry.deadly)) {
        entry.goldTime = secondsToMs(def->goldTime);
        entry.silverTime = secondsToMs(def->silverTime);
        entry.bronzeTime = secondsToMs(def->bronzeTime);
        entry.timeLimit = secondsToMs(def->timeLimit);
        // An uncompleted level gets no medal, whatever its best time holds.
        entry.medal = entry.completed
                          ? LevelDefinitions::medalForTime(entry.bestTime, entry.goldTime,
                                                           entry.silverTime, entry.bronzeTime)
                          : LevelDefinitions::NoMedal;
      }
    } else if (mode == 0) {
      progress->getResult(0, entry.levelId, players, entry.deadly, &entry.completed,
                          &entry.bestTime);
      // A timed completion counts too.
      if (!entry.completed)
        progress->getResult(1, entry.levelId, players, entry.deadly, &entry.completed,
                            &entry.bestTime);
    }
    // With the cheat on, each entry leaves here, so firstOpenLevel stays -1 and no button glows.
    if (entry.completed || allUnlocked) {
      entry.button->setDisabled(false);
      continue;
    }
    // Shut first, then opened by one of two rules: medals if the level asks for them, otherwise
    // its place in the order. A medal level that stays shut doesn't hold up the levels after it.
    entry.button->setDisabled(true);
    if (entry.hasUnlockRequirements) {
      if (entry.isUnlockedByMedals(*progress))
        entry.button->setDisabled(false);
    } else if (inOrder) {
      entry.button->setDisabled(false);
      firstOpenLevel = static_cast<int>(i);
      inOrder = false;
    }
  }
}

// Call it after refresh, which finds firstOpenLevel. The bonus page gets no highlight.
void LevelSelect::showPage() { highlightedLevel = bonus == 0 ? firstOpenLevel : -1; }

// clearPage must have run before this, because the widget pointers are overwritten without
// deleting what they held.
void LevelSelect::buildPage() {
  Options *options = Options::getInstance();

  backButton = new HGUI::TextButton(0);
  backButton->setText(text("levelselectbackbutton"));
  backButton->setAlwaysOnTop(true);
  backButton->setTooltip(true, text("levelselectbackbuttontip"));
  backButton->setUseRelativePosition(false, false);
  backButton->setUseRelativeSize(false, false);
  backButton->setMargins(2, 0);
  backButton->setSize(200, 0);
  backButton->setAlpha(0.9);
  backButton->setAlignment(AlignRight, AlignBottom);
  addChild(backButton);
  backButton->setListener(this);

  playLevelWindow = new PlayLevelWindow();
  playLevelWindow->setOwnerWindow(this);
  playLevelWindow->setAlwaysOnTop(true);
  playLevelWindow->setVisible(false);
  addChild(playLevelWindow);

  pageContainer = new HGUI::Window();
  pageContainer->setUseRelativePosition(false, false);
  pageContainer->setUseRelativeSize(false, false);
  pageContainer->setSize(options->getWidth(), options->getScreenHeight());
  addChild(pageContainer);
  currentContainer = pageContainer;

  // Only the normal page has a picture; draw paints stripes for the bonus page.
  if (bonus == 0) {
    backgroundPicture = std::make_unique<ChunkedImage>();
    backgroundPicture->load(AppFolders::getInstance()->getGraphicsFolder(), "levelscreen1366");
  }

  bonusButton = new HGUI::GraphicButton();
  bonusButton->setAlwaysOnTop(true);
  bonusButton->setImages("bonuslevelsbutton", "bonuslevelsbutton", "bonuslevelsbutton",
                         "bonuslevelsbutton");
  bonusButton->setUseRelativePosition(false, false);
  bonusButton->setUseRelativeSize(false, false);
  bonusButton->setDownColour(0.8, 0.8, 0.8, 1.0);
  bonusButton->setMargins(0, 0);
  bonusButton->setAlignment(AlignRight, AlignTop);
  // drawOverlay draws this button itself, after the medals, so it is taken out of the ordinary
  // drawing.
  bonusButton->setDrawable(false);
  bonusButton->tick();
  const LevelDefinitions::List *bonusLevels = levelList(1, players);
  // The test doesn't look at the page being built, so the button is on the bonus page too, where
  // the same press leads back.
  bonusButton->setVisible((players == 1 || players == 2) && bonusLevels && !bonusLevels->empty());
  addChild(bonusButton);
  bonusButton->setListener(this);

  // Added after pageContainer, which holds the level buttons, because the medals belong over those
  // buttons.
  medalOverlay = new DrawAtPositionA(this);
  addChild(medalOverlay);

  if (const LevelDefinitions::List *list = levelList(bonus, players))
    for (const auto &definition : *list)
      addLevelButton(*definition);

  // Left to the end, when the widgets have named their pictures, so one reload serves the whole
  // page.
  ImageMaps::getInstance()->reloadNeeded();
}

void LevelSelect::addLevelButton(const LevelDefinition &definition) {
  Options *options = Options::getInstance();
  const bool small = options->isSmallScreen();
  const int size = small ? 40 : 50;
  int x, y;
  if (small) {
    // The positions belong to a map 1366 wide. 171 is what a 1024 wide view cuts off its left, and
    // 0.78125 is 800 / 1024: mapX 683 becomes 512 and then 400, the middle of 800.
    x = static_cast<int>((definition.mapX - 171) * 0.78125);
    y = static_cast<int>(definition.mapY * 0.78125);
  } else {
    // Larger screens crop without scaling: a layout 1024 wide takes off 342 / 2 = 171, so mapX 683
    // lands at 512.
    x = definition.mapX - (1366 - options->getWideLayoutWidth()) / 2;
    y = definition.mapY;
  }
  const char *cell = "mwguibuttonlevelscreenipad";
  auto *button = new GraphicButtonHoverText();
  button->setImages(cell, cell, cell, cell);
  button->setHitCircle(size / 2, size / 2, 35);
  button->setDisabledColour(0.4, 0.4, 0.4, 1.0);
  button->setDownColour(0.8, 0.8, 0.8, 1.0);
  button->setUseRelativePosition(false, false);
  button->setUseRelativeSize(false, false);
  // The map point is the button's centre and the margins place its corner: a point at 400, 300
  // with size 50 gives margins of 375 and 275.
  button->setMargins(x - size / 2, y - size / 2);
  button->setSize(size, size);
  button->setListener(this);
  button->setName(definition.id);
  currentContainer->addChild(button);

  auto entry = std::make_unique<LevelSelectEntry>();
  entry->takeDefinition(definition);
  entry->button = button;
  entries.push_back(std::move(entry));
}

void LevelSelect::clearPage(bool reloadPictures) {
  backgroundPicture.reset();
  // Detaches a child before deleting it and nulls the member, so clearPage can run twice in a row
  // or before a page was ever built.
  auto drop = [this](auto *&child) {
    if (!child)
      return;
    removeChild(child);
    delete child;
    child = nullptr;
  };
  drop(playLevelWindow);
  drop(medalOverlay);
  drop(backButton);
  drop(bonusButton);
  drop(pageContainer);
  currentContainer = nullptr;
  // The buttons are deleted through their entries, so the entries may only be cleared after this
  // loop.
  for (auto &entry : entries)
    delete entry->button;
  entries.clear();
  // The hint refers to an entry by its index, which means nothing once the entries have gone.
  unlockHintShown = false;
  unlockHintEntry = 0;
  if (reloadPictures)
    ImageMaps::getInstance()->reloadNeeded();
}

// --- input ---------------------------------------------------------------------

void LevelSelect::onButtonClicked(HGUI::Window *source) {
  if (!source)
    return;
  if (source == backButton) {
    HGUI::Window *menu = ScreenTransitions::find("mainmenu");
    HGUI::Transition *out = make(5, 0, 0, 0.25);
    out->setNext(make(6, 0, 0, 0.25));
    out->setNextTarget(menu);
    setTransition(out);
    if (menu)
      menu->setFocusLock(true);
    Manager::getInstance()->bringWindowToFrontByName("mainmenu");
    setFocusLock(false);
    return;
  }
  if (source == bonusButton) {
    // Only the fade starts here. The page is swapped in onTransitionFinished, because a refresh at
    // this point would delete the very button whose click is being handled.
    setTransition(make(5, 0, 0, 0.25));
    pageSwitchPending = true;
    requestedLevel = -1;
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const LevelSelectEntry &entry = *entries[i];
    if (entry.button != source)
      continue;
    requestedLevel = static_cast<int>(i);
    if (!playLevelWindow)
      return;
    playLevelWindow->setLevel(entry.levelId, players, entry.deadly);
    playLevelWindow->setVisible(true);
    playLevelWindow->setFocusLock(true);
    playLevelWindow->setTransition(make(9, 0, 0, 0.2));
    return;
  }
}

void LevelSelect::mouseDown(int x, int y, int button) {
  // A press outside the open play window closes it, but not while that window is still in
  // transition. The press is converted to this window's coordinates for the test, and goes on to
  // the base class either way.
  if (playLevelWindow && playLevelWindow->isVisible() && !playLevelWindow->getTransition() &&
      !playLevelWindow->hitTest(parentToLocalX(x), parentToLocalY(y)))
    playLevelWindow->close();
  HGUI::Window::mouseDown(x, y, button);
}

void LevelSelect::onTransitionFinished(bool shown) {
  HGUI::Window::onTransitionFinished(shown);
  if (shown)
    return;
  // The window has faded out. Either a page switch is waiting and the other page fades in, or the
  // player is leaving and the page is freed.
  if (pageSwitchPending) {
    // Flipped before the refresh, which picks the level list by it.
    bonus = bonus == 0 ? 1 : 0;
    refresh();
    showPage();
    setTransition(make(6, 0, 0, 0.25));
    pageSwitchPending = false;
  } else {
    clearPage();
  }
}

void LevelSelect::onShow() {
  // No page exists before the first refresh or after the window has faded out.
  if (playLevelWindow)
    playLevelWindow->setVisible(false);
  HGUI::Window::onShow();
}

void LevelSelect::onLevelStartFailed(const std::string &levelId) {
  KEngine::log("Level select: level %s could not be loaded", levelId.c_str());
  notice->setText(text("levelnotloaded"));
  notice->setVisible(true);
  notice->setFocusLock(true);
}

// --- the script road -----------------------------------------------------------

int LevelSelect::loadLevel(lua_State *L) {
  // Each start loads a whole level and runs its scripts.
  if (!isVisible() || !ScriptManager::countUse(L, "loadLevel", 1))
    return 0;
  const std::string levelId = scriptTextArgument(L, 1);
  // Only a real boolean true counts: the number 1 or a string in second place means not deadly.
  const bool deadly = lua_type(L, 2) == LUA_TBOOLEAN && lua_toboolean(L, 2) != 0;
  // An empty id is let through here and dropped by SetTransitionToLevel, after its line in the
  // debug file.
  if (!levelId.empty() && !isAcceptableScriptLevelId(levelId)) {
    KEngine::log("loadLevel: \"%s\" is no level of the level table; ignored", levelId.c_str());
    return 0;
  }
  // The script chooses only the level and the deadly flag; mode and player count are the level
  // select's own.
  SetTransitionToLevel(levelId, mode, players, deadly, this);
  return 0;
}

void LevelSelect::SetTransitionToLevel(const std::string &levelId, int mode, int players,
                                       bool deadly, HGUI::Window *from) {
  DebugFile::getInstance()->write("\n\nSetTransitionToLevel: " + levelId);
  if (levelId.empty())
    return;
  // A false result means the level didn't start. Only a window that is also a
  // LevelStartFailureListener is told; for others nothing more happens here.
  if (!PlayLevelWindow::enterLevel(from, levelId, mode, players, deadly, false))
    if (auto *listener = dynamic_cast<LevelStartFailureListener *>(from))
      listener->onLevelStartFailed(levelId);
}

// --- update and drawing ------------------------------------------------------

void LevelSelect::update() {
  // While the window fades in, the glow is held near 0 and ready to rise; while it fades out, the
  // glow can only sink.
  if (HGUI::Transition *transition = getTransition()) {
    if (transition->isShowing()) {
      glowAlpha = 0.0;
      glowRising = true;
    } else {
      glowRising = false;
    }
  }
  // The glow runs up and down between 0 and 1: a game step of 0.02 moves it by 0.08, so each way
  // takes 13 ticks.
  const double step = g_gameStep * 4.0;
  if (glowRising) {
    glowAlpha += step;
    if (glowAlpha >= 1.0) {
      glowAlpha = 1.0;
      glowRising = false;
    }
  } else {
    glowAlpha -= step;
    if (glowAlpha <= 0.0) {
      glowAlpha = 0.0;
      glowRising = true;
    }
  }
  updateUnlockHint();
  if (notice->isVisible() && notice->wasOkPressed()) {
    notice->setVisible(false);
    notice->setFocusLock(false);
  }
  HGUI::Window::update();
}

// Works the hint out afresh at each tick, so it disappears as soon as the pointer leaves the shut
// button or the page is cleared.
void LevelSelect::updateUnlockHint() {
  unlockHintShown = false;
  unlockHintText_.clear();
  unlockHintEntry = 0;
  Manager *manager = Manager::peekInstance();
  if (!manager || !currentContainer)
    return;
  // Brings the pointer into the container's coordinates, which its buttons are tested in: a mouse
  // at 500 with the window at 100 and the container at 20 gives 380.
  const int x = manager->getMouseX() - getScreenLeft() - currentContainer->getX();
  const int y = manager->getMouseY() - getScreenTop() - currentContainer->getY();
  const LevelProgress *progress = LevelProgress::getInstance();
  bool made = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const LevelSelectEntry &entry = *entries[i];
    if (!entry.button->hitTest(x, y) || entry.button->getState() != HGUI::Button::StateDisabled)
      continue;
    unlockHintEntry = static_cast<int>(i);
    const int requirements[3] = {entry.requiredMedals, entry.requiredSilverOrBetter,
                                 entry.requiredGold};
    static const char *const kKinds[3] = {"", "silver or gold ", "gold "};
    // Only the first requirement that isn't zero is put into words, looking at any medal first and
    // gold last.
    for (int k = 0; k < 3; ++k)
      if (requirements[k] != 0) {
        unlockHintText_ =
            unlockHintText(requirements[k], hintCount(*progress, players, k), kKinds[k]);
        made = true;
        break;
      }
  }
  if (made)
    unlockHintShown = true;
}

void LevelSelect::draw() {
  if (!visible_ || !visibleLastTick_)
    return;
  Options *options = Options::getInstance();
  Shapes *shapes = Shapes::getInstance();
  const double alpha = getEffectiveAlpha();
  const int left = getScreenLeft(), top = getScreenTop();
  shapes->fillRect(nullptr, left, top, getScreenRight(), getScreenBottom(), 0, 0, 0, alpha);

  const int wide = options->getWideLayoutWidth();
  const int screenW = options->getWidth(), screenH = options->getScreenHeight();
  if (bonus == 1) {
    const int stripe = screenW / 10;
    for (int i = 0; i < 10; ++i)
      shapes->fillRect(nullptr, left + i * stripe, top, left + (i + 1) * stripe, getScreenBottom(),
                       0, 0, i % 2 == 0 ? 0.4 : 0.3, alpha);
    if (Font *font = Fonts::getInstance()->getFont(7)) {
      font->setColour(0.534, 0.54, 0.564, alpha);
      const int base = options->isSmallScreen() ? 800 : 1024;
      // Keeps the title at the same place in the base layout: 1366 wide with a base of 1024 moves
      // it 171 to the right, plus the 20.
      font->drawLeft(text("bonuslevelstitle"), left + 20 + (wide - base) / 2, top + 20);
    }
  } else if (backgroundPicture) {
    // 1067 is 1366 * 0.78125, rounded down, and 267 / 2 = 133 comes off the left. That matches the
    // scaling in addLevelButton to within a pixel, so the buttons stay on their spots of the map.
    if (options->isSmallScreen())
      backgroundPicture->drawScaled(left - (1067 - 800) / 2, top, 1067, options->getLayoutHeight(),
                                    static_cast<float>(alpha));
    else
      backgroundPicture->draw(left - (1366 - wide) / 2, top, static_cast<float>(alpha));
  }

  // This glow lies beneath the buttons; drawOverlay adds the one above them.
  drawHighlight();

  // Blackens what the layout leaves free at the screen's edges: a screen 1400 wide with a layout
  // of 1366 gets 17 on each side.
  const int mx = (screenW - wide) / 2;
  const int my = (screenH - options->getLayoutHeight()) / 2;
  shapes->fillFrame(nullptr, 0, 0, screenW, screenH, mx, my, screenW - mx, screenH - my, 0, 0, 0,
                    alpha);

  // The children; the unlock hint follows in drawAfterChildren.
  HGUI::Window::draw();
}

void LevelSelect::drawAfterChildren() { drawUnlockHint(); }

// Called from medalOverlay's draw. The order sets what covers what: medals, then the glow, then
// the bonus button, with the frame over them all.
void LevelSelect::drawOverlay() {
  for (const auto &entry : entries)
    drawMedal(*entry);
  drawHighlight();
  if (bonusButton && bonusButton->isVisible())
    bonusButton->draw();
  if (frameWindow)
    frameWindow->draw();
}

void LevelSelect::drawHighlight() {
  // highlightedLevel is an index that clearPage leaves alone, so it is checked against the present
  // entries before use. The glow also gives way while the play window is open.
  if ((playLevelWindow && playLevelWindow->isVisible()) || highlightedLevel < 0 ||
      highlightedLevel >= static_cast<int>(entries.size()) || !glowPicture)
    return;
  HGUI::Window *button = entries[highlightedLevel]->button;
  const int cx = (button->getScreenLeft() + button->getScreenRight()) / 2;
  const int cy = (button->getScreenTop() + button->getScreenBottom()) / 2;
  const bool phone = Options::isIPhone();
  const int side = phone ? 150 : 80;
  const int offset = phone ? 4 : 1;
  // Centres a square on the button, shifted by the offset: off the phone, a centre at 400 gives
  // 400 - 40 - 1 = 359 to 439.
  const int x1 = cx - side / 2 - offset, y1 = cy - side / 2 - offset;
  glowPicture->makeCurrent();
  ImageMap *map = glowPicture->getMap();
  map->resetColour();
  map->drawCellStretched(x1, y1, x1 + side, y1 + side, 0,
                         static_cast<float>(glowAlpha * getEffectiveAlpha() * 0.7), false, false);
}

void LevelSelect::drawMedal(const LevelSelectEntry &entry) {
  // Only 0 to 2 index the pictures, in the order gold, silver, bronze; any other value draws no
  // medal.
  if (entry.medal < 0 || entry.medal > 2 || !medalPictures[entry.medal])
    return;
  HGUI::Window *button = entry.button;
  const float scale = Options::getInstance()->isSmallScreen() ? 0.8f : 1.0f;
  const float x = getScreenLeft() + button->getX() + button->getWidth() / 2 - 1;
  const float y = getScreenTop() + button->getY() + button->getHeight() / 2 - 1;
  CellRef *cell = medalPictures[entry.medal];
  cell->makeCurrent();
  cell->getMap()->resetColour();
  cell->getMap()->drawCellCentred(x, y, 0, scale, static_cast<float>(getEffectiveAlpha()), false,
                                  false);
}

void LevelSelect::drawUnlockHint() {
  if (!unlockHintShown || unlockHintEntry < 0 ||
      unlockHintEntry >= static_cast<int>(entries.size()))
    return;
  Font *font = Fonts::getInstance()->getFont(3);
  if (!font)
    return;
  HGUI::Window *button = entries[unlockHintEntry]->button;
  const int screenW = Options::getInstance()->getWidth();
  const int cx = (button->getScreenLeft() + button->getScreenRight()) / 2;
  const int y = button->getScreenBottom() + 16;
  const int w = font->getStringWidth(unlockHintText_);
  const int h = font->getHeight();
  const int half = w / 2;
  int x = cx;
  // Keeps the text 10 pixels from the screen's sides: 200 wide around a centre at 50, it moves to
  // 110 and runs from 10 to 210. The right side is tested last, so it wins if the text is too wide
  // for both.
  if (cx - half < 10)
    x = half + 10;
  if (x + half > screenW - 10)
    x = screenW - 10 - half;
  // The right end is counted from the left one, not from the centre, so an odd width keeps its
  // last pixel: 101 wide is 50 before x and 51 after.
  const int x1 = x - half, x2 = x1 + w;
  Shapes *shapes = Shapes::getInstance();
  shapes->fillRect(nullptr, x1 - 4, y - 4, x2 + 4, y + h + 4, 1.0, 0.96, 0.9, 1.0);
  font->setColour(0, 0, 0, 1);
  font->drawCentered(unlockHintText_, x1, x2, y);
  shapes->drawRect(nullptr, x1 - 4, y - 4, x2 + 4, y + h + 4, 0, 0, 0.2, 1.0);
}
