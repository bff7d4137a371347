/*
 * Fills a panel with one level's name, times and buttons, and carries a press on them through to a
 * started level. setLevel stores the level and chooses the visible buttons; SetTransitionToLevel
 * reads those fields later, so setLevel has to come first. From there the road leads either to the
 * loading window or through goToGame into enterLevel. enterLevel asks the game window to start the
 * level before it touches any transition, so a refusal leaves the screen alone.
 */
#include "screens/playlevel/PlayLevelWindow.h"

#include <cmath>

#include "engine/src/generic/KEngine.h"
#include "gui/app/DebugFile.h"
#include "gui/data/StringTable.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/TextUtils.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/comics/ComicSet.h"
#include "screens/comics/ComicWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/highscores/HighScoreLevels.h"
#include "screens/playlevel/LevelRoadHosts.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/controller/IOSGameController.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"

namespace {

// Shared by all panels and kept when one is destroyed. While it is false, even a short level goes
// through the loading window if there is one.
bool g_levelStartedOnce = false;

std::string text(const char *key) { return StringTable::getInstance()->getString(key); }

HGUI::Transition *makeTransition(int type, double seconds) {
  auto *transition = new HGUI::Transition();
  transition->setType(type);
  transition->setDuration(seconds);
  return transition;
}

// Gives null when there is no manager, so callers test the result before using it.
HGUI::Window *findWindow(const char *name) {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->findWindow(name) : nullptr;
}

void placeAbsolute(HGUI::Window *w, int horizontal, int vertical, int mx, int my) {
  w->setUseRelativePosition(false, false);
  w->setUseRelativeSize(false, false);
  w->setAlignment(horizontal, vertical);
  w->setMargins(mx, my);
}

HGUI::TextButton *makeButton(const char *key, int horizontal, int mx, int my, int width) {
  auto *button = new HGUI::TextButton(0);
  button->setText(text(key));
  placeAbsolute(button, horizontal, HGUI::Window::AlignBottom, mx, my);
  button->setSize(width, 0);
  return button;
}

HGUI::Label *makeLabel(const std::string &caption, int horizontal, int mx, int my) {
  auto *label = new HGUI::Label();
  label->setText(caption);
  label->setColour(0, 0, 0, 1);
  placeAbsolute(label, horizontal, HGUI::Window::AlignTop, mx, my);
  return label;
}

// Milliseconds as a clock with hundredths, halves rounded up.
std::string clockText(int ms) {
  // Dividing by 10 makes hundredths and the added 5 does the rounding: 1234 ms gives 123.9 and so
  // 123, while 1235 ms gives 124.
  return hundredthsToClockText(static_cast<int>(std::floor((ms + 5.0) / 10.0)));
}

} // namespace

// The title passed here stands only until setLevel puts the level's display name in its place.
PlayLevelWindow::PlayLevelWindow() : HGUI::FancyWindow(1, false, text("gamepausedtitle")) {
  setName("gamepaused");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setSize(kWidth, kHeight);
  setAlignment(AlignCentre, AlignCentre);

  // The left margin is (440 - 360) / 2 + 4 = 44, which is 4 to the right of the exact centre.
  playButton = makeButton("playlevelwindowplaybutton", AlignLeft, (kWidth - 360) / 2 + 4, 20, 360);
  backButton = makeButton("backoptions", AlignRight, 0, 140, 250);
  backButton->setVisible(false);
  // Restart spans 18 to 224 and continue, 10 in from the right edge of 440, spans 224 to 430. The
  // pair shares the row where play otherwise stands, so changing one width or margin means
  // checking the other.
  restartButton = makeButton("restart", AlignLeft, 18, 20, 206);
  restartButton->setVisible(false);
  continueButton = makeButton("continue", AlignRight, 10, 20, 206);
  continueButton->setVisible(false);

  timesBox = new HGUI::Window();
  placeAbsolute(timesBox, AlignLeft, AlignTop, 14, 70);
  timesBox->setSize(kWidth / 2 + 16, 60);
  bestTimeCaption = makeLabel(text("levelselecttimeleft"), AlignRight, 0, 0);
  // Measured now: the medal sits left of it.
  bestTimeCaption->tick();
  goldCaption = makeLabel(text("levelselectgoldtime"), AlignRight, 0, 24);
  silverCaption = makeLabel(text("levelselectsilvertime"), AlignRight, 0, 48);
  bronzeCaption = makeLabel(text("levelselectbronzetime"), AlignRight, 0, 72);

  // This is 264, 14 beyond the right edge of timesBox at 14 + 236 = 250, where the captions end.
  // The value rows must follow the captions: the box's 70 plus 0, 24, 48 and 72.
  const int valueX = kWidth / 2 + 44;
  bestTimeValue = makeLabel("", AlignLeft, valueX, 70);
  goldValue = makeLabel("", AlignLeft, valueX, 94);
  silverValue = makeLabel("", AlignLeft, valueX, 118);
  bronzeValue = makeLabel("", AlignLeft, valueX, 142);

  medalPicture = new HGUI::Graphic();
  medalPicture->setImage("medalbronzesmall");
  // The caption starts at 250 minus its width and the medal at 218 minus that width, so the medal
  // begins 32 further left. For a caption 100 wide that is 118 against 150.
  placeAbsolute(medalPicture, AlignLeft, AlignTop,
                kWidth / 2 - 2 - bestTimeCaption->getWidth(), 66);

  // A braced list in a range-for needs one element type, so the button pointers are cast to the
  // base class that timesBox already has.
  for (HGUI::Window *w : {static_cast<HGUI::Window *>(playButton),
                          static_cast<HGUI::Window *>(backButton),
                          static_cast<HGUI::Window *>(restartButton),
                          static_cast<HGUI::Window *>(continueButton), timesBox})
    addChild(w);
  for (HGUI::Label *caption : {bestTimeCaption, goldCaption, silverCaption, bronzeCaption})
    timesBox->addChild(caption);
  for (HGUI::Window *w : {static_cast<HGUI::Window *>(bestTimeValue),
                          static_cast<HGUI::Window *>(goldValue),
                          static_cast<HGUI::Window *>(silverValue),
                          static_cast<HGUI::Window *>(bronzeValue),
                          static_cast<HGUI::Window *>(medalPicture)})
    addChild(w);
  for (HGUI::TextButton *button : {playButton, backButton, restartButton, continueButton})
    button->setListener(this);
}

// The captions have their own deletes although timesBox holds them as children, so a widget added
// in the constructor needs a line here too. ownerWindow is only borrowed and is not deleted.
PlayLevelWindow::~PlayLevelWindow() {
  delete playButton;
  delete backButton;
  delete restartButton;
  delete continueButton;
  delete medalPicture;
  delete timesBox;
  delete bestTimeCaption;
  delete bestTimeValue;
  delete goldCaption;
  delete goldValue;
  delete silverCaption;
  delete silverValue;
  delete bronzeCaption;
  delete bronzeValue;
}

bool PlayLevelWindow::levelStartedOnce() { return g_levelStartedOnce; }

void PlayLevelWindow::resetLevelStartedOnce() { g_levelStartedOnce = false; }

void PlayLevelWindow::setLevel(const std::string &name, int players, bool isDeadly) {
  levelName = name;
  numPlayers = players;
  deadly = isDeadly;
  setTitle(HighScoreLevels::displayNameOf(name, isDeadly));
  // The checkpoint is looked up under mode 1, the same mode that restart clears and
  // SetTransitionToLevel starts. Either play shows alone, or restart and continue show together.
  const bool checkpoint =
      MidLevelProgress::getInstance()->hasCheckpoint(name, 1, players, isDeadly);
  playButton->setVisible(!checkpoint);
  restartButton->setVisible(checkpoint);
  continueButton->setVisible(checkpoint);
  showMedalTimes();
}

void PlayLevelWindow::showMedalTimes() {
  bool completed = false;
  int bestMs = 0;
  LevelProgress::getInstance()->getResult(1, levelName, numPlayers, deadly, &completed, &bestMs);
  // Without a definition for this level, player count and deadly flag the three times stay 0 and
  // the labels show the clock text of 0.
  int goldMs = 0, silverMs = 0, bronzeMs = 0;
  if (const LevelDefinition *def =
          LevelDefinitions::getInstance()->find(levelName, numPlayers, deadly)) {
    goldMs = secondsToMs(def->goldTime);
    silverMs = secondsToMs(def->silverTime);
    bronzeMs = secondsToMs(def->bronzeTime);
  }
  if (!completed) {
    medalPicture->setVisible(false);
    bestTimeValue->setText("-");
  } else {
    // Indexed by the medal value, so the order here must match LevelDefinitions from Gold to
    // Bronze; the range check below keeps other values away from the array.
    static const char *const kCells[] = {"medalgoldsmall", "medalsilversmall", "medalbronzesmall"};
    const int medal = LevelDefinitions::medalForTime(bestMs, goldMs, silverMs, bronzeMs);
    medalPicture->setVisible(true);
    if (medal >= LevelDefinitions::Gold && medal <= LevelDefinitions::Bronze) {
      medalPicture->setImage(kCells[medal]);
      // Full white takes back the grey tint that an earlier level slower than bronze may have left
      // on the shared picture.
      medalPicture->setColour(1, 1, 1, 1);
    } else {
      // Finished, but slower than bronze: a faint grey bronze.
      medalPicture->setImage("medalbronzesmall");
      medalPicture->setColour(0.5f, 0.5f, 0.5f, 0.3f);
    }
    bestTimeValue->setText(clockText(bestMs));
  }
  goldValue->setText(clockText(goldMs));
  silverValue->setText(clockText(silverMs));
  bronzeValue->setText(clockText(bronzeMs));
}

void PlayLevelWindow::update() {
  HGUI::FancyWindow::update();
  IOSGameController *controller = IOSGameController::getInstance();
  const bool asked = (controller && controller->isOtherRequested()) ||
                     HGUI::Input::getInstance()->wasAnyControllerAPressed();
  // SetTransitionToLevel gives this panel no transition of its own, only the owner and the loading
  // window. The checks on those two windows below are therefore what keeps a repeated press from
  // starting the level again.
  if (!asked || !isVisible() || getTransition())
    return;
  HGUI::Window *loading = findWindow("levelloadingwindow");
  if (loading && loading->getTransition())
    return;
  // A second press while the level select fades out would start it again.
  if (ownerWindow && ownerWindow->getTransition())
    return;
  SetTransitionToLevel();
}

void PlayLevelWindow::draw() {
  // Drawn before the panel so that it darkens only what lies behind. The strength follows the
  // panel's own fade: an effective alpha of 0.4 gives a black of 0.2.
  if (Manager *manager = Manager::peekInstance())
    Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                    manager->getScreenHeight(), 0, 0, 0,
                                    getEffectiveAlpha() * 0.5);
  HGUI::FancyWindow::draw();
}

void PlayLevelWindow::handleEvent(GuiEvent *event) { HGUI::FancyWindow::handleEvent(event); }

void PlayLevelWindow::onButtonClicked(HGUI::Window *source) {
  if (source == playButton || source == continueButton) {
    SetTransitionToLevel();
  } else if (source == backButton) {
    close();
  } else if (source == restartButton) {
    // Restart differs from continue only in dropping the checkpoint, and that has to happen before
    // the start. The key is the same name, mode, player count and deadly flag that setLevel asked
    // about.
    MidLevelProgress::getInstance()->removeCheckpoint(levelName, 1, numPlayers, deadly);
    SetTransitionToLevel();
  }
}

void PlayLevelWindow::close() {
  setTransition(makeTransition(10, 0.2));
  setFocusLock(false);
}

void PlayLevelWindow::SetTransitionToLevel() {
  DebugFile::getInstance()->write("\n\nSetTransitionToLevel: " + levelName);
  auto *game = dynamic_cast<GameWindow *>(findWindow("gamewindow"));
  if (levelName.empty())
    return;
  // Without a game window the count is 0, which passes as a short level below; enterLevel then
  // reports the failure.
  const int parts = game ? game->countLevelParts(levelName, 1, numPlayers, deadly) : 0;
  // Going straight in needs every condition at once. A level of three parts takes the loading
  // window even after earlier starts, and so do the two levels named here whatever their part
  // count.
  const bool atOnce = parts <= 1 && levelName != "lab2" && levelName != "futurepart2" &&
                      g_levelStartedOnce;
  HGUI::Window *loadingWindow = findWindow("levelloadingwindow");
  // dynamic_cast gives null both for a missing window and for one that is no LevelLoadingRoad, and
  // either case falls back to the direct start.
  auto *loading = dynamic_cast<LevelLoadingRoad *>(loadingWindow);
  if (atOnce || !loading) {
    // The owner hears of a failure only if it implements the listener. The cast of a null owner is
    // null too, so a panel without an owner fails with just the log line.
    if (!goToGame(ownerWindow, levelName, 1, numPlayers, deadly))
      if (auto *listener = dynamic_cast<LevelStartFailureListener *>(ownerWindow))
        listener->onLevelStartFailed(levelName);
  } else {
    // The level is handed over before the window gets its transition, so the window already knows
    // what to start when it appears.
    loading->setGameWindow(0);
    loading->setPendingLevel(levelName, 1, numPlayers, deadly);
    Manager::getInstance()->bringWindowToFront(loadingWindow);
    if (ownerWindow) {
      ownerWindow->setTransition(makeTransition(4, 0.25));
      ownerWindow->setFocusLock(false);
    }
    loadingWindow->setTransition(makeTransition(9, 0.25));
  }
  g_levelStartedOnce = true;
}

// The mode argument is ignored: enterLevel gets 1, and the menu loop is told to fade out.
bool PlayLevelWindow::goToGame(HGUI::Window *from, const std::string &name, int /*mode*/,
                               int players, bool isDeadly) {
  return enterLevel(from, name, 1, players, isDeadly, true);
}

bool PlayLevelWindow::enterLevel(HGUI::Window *from, const std::string &name, int mode,
                                 int players, bool isDeadly, bool fadeOutMenuLoop) {
  auto *game = dynamic_cast<GameWindow *>(findWindow("gamewindow"));
  // Everything that changes the screen or the music comes after this test, which is what lets
  // callers treat false as nothing having happened.
  if (!game || !game->startLevel(name, mode, players, isDeadly)) {
    KEngine::log("Level %s could not start; staying on this screen", name.c_str());
    return false;
  }
  if (from)
    Manager::getInstance()->bringWindowToFront(from);
  HGUI::Transition *out = makeTransition(5, 0.25);
  HGUI::Transition *in = makeTransition(6, 0.25);
  if (fadeOutMenuLoop)
    if (IntroLoop *loop = IntroLoop::peekInstance())
      loop->fadeOut(0.3);
  game->runComicStartScript();

  HGUI::Window *next = game;
  ComicSet *comics = game->getComicSet();
  auto *comicWindow = dynamic_cast<ComicWindow *>(findWindow("comicwindow"));
  // With a comic to show, the comic window becomes the fade-in target and takes the focus lock,
  // while the game is neither locked nor unpaused here. If the set, its comic or the window is
  // absent, the game itself comes next.
  if (comics && comics->hasComic() && comicWindow) {
    comicWindow->setFinishMode(ComicWindow::ToGame);
    comicWindow->setComicSet(comics);
    comicWindow->setVisible(true);
    comicWindow->setFocusLock(true);
    next = comicWindow;
  } else {
    game->setFocusLock(true);
    game->setPaused(false);
  }
  // The follow-up and its target must be set before out is handed to the window or deleted, since
  // both ways rely on this link to bring in the next window.
  out->setNext(in);
  out->setNextTarget(next);
  if (from) {
    from->setTransition(out);
    from->setFocusLock(false);
  } else {
    // Nothing to fade from: deleting hands the fade-in on at once.
    delete out;
  }

  if (MusicSystem *music = MusicSystem::getInstance()) {
    // Emptied first so that tracks allowed for the level before do not carry over. The new song is
    // forced only once the list holds this level's tracks.
    music->clearAllowedSongs();
    if (MultiLevel *level = game->getMultiLevel())
      for (int32_t track : level->getMusicTracks())
        music->addAllowedSong(track);
    music->setForceNewSong(true);
    music->setActive(true);
  }
  return true;
}
