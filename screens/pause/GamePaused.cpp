/*
 * Stacks five buttons in a centred dialog and turns a click, a pause key or a controller press
 * into transitions between windows. onButtonClicked picks the action by comparing the source with
 * the stored button pointers, while keys and controllers lead only to resume. The actions look the
 * other windows up by name at the moment they run, so no window pointer is kept between calls. An
 * action that goes through gives the dialog its own transition and drops its focus lock.
 */
#include "screens/pause/GamePaused.h"

#include "engine/src/generic/KEvent.h"
#include "gui/data/StringTable.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "screens/endlevel/DialogParts.h"
#include "screens/endlevel/GameControl.h"
#include "screens/host/InGameRoads.h"
#include "screens/hud/DialogBackdrop.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/controller/IOSGameController.h"

using DialogParts::makeTransition;

namespace {

// The keys that pause the game also resume it.
bool isPauseKey(int key) { return key == K_VK_SPACE || key == K_VK_ESCAPE || key == K_VK_P; }

} // namespace

GamePaused::GamePaused()
    : HGUI::FancyWindow(1, false, StringTable::getInstance()->getString("gamepausedtitle")) {
  setName("gamepaused");
  DialogParts::placeCentred(*this, 400, 580);
  resumeButton_ =
      DialogParts::addButton(this, this, "resume", "resumetip", 300, 0, 60, AlignCentre, AlignTop);
  restartButton_ = DialogParts::addButton(this, this, "restart", "restarttip", 300, 0, 160,
                                          AlignCentre, AlignTop);
  optionsButton_ =
      DialogParts::addButton(this, this, "options", "", 300, 0, 260, AlignCentre, AlignTop);
  levelSelectButton_ = DialogParts::addButton(this, this, "pauselevelselect", "pauselevelselecttip",
                                              300, 0, 360, AlignCentre, AlignTop);
  mainMenuButton_ = DialogParts::addButton(this, this, "mainmenu", "mainmenutip", 300, 0, 460,
                                           AlignCentre, AlignTop);
}

// The dialog owns its five buttons and frees them here, before the base class destructor runs.
GamePaused::~GamePaused() {
  delete resumeButton_;
  delete restartButton_;
  delete optionsButton_;
  delete levelSelectButton_;
  delete mainMenuButton_;
}

void GamePaused::update() {
  HGUI::FancyWindow::update();
  // After resume the dialog has a transition, so a second controller press during it is ignored,
  // as is a press while the dialog is hidden.
  if (!isVisible() || getTransition())
    return;
  const HGUI::Input *input = HGUI::Input::getInstance();
  if (IOSGameController::getInstance()->isRequested() || input->wasControllerStartPressed(0) ||
      input->wasControllerStartPressed(1))
    resume();
}

void GamePaused::draw() {
  DialogBackdrop::draw(*this, 0.5);
  HGUI::FancyWindow::draw();
}

void GamePaused::handleEvent(GuiEvent *event) {
  // The event still goes on to the base class after a resume, and a null event skips only the key
  // test.
  if (event && event->kind == GuiEvent::KeyDown && isPauseKey(event->key))
    resume();
  HGUI::FancyWindow::handleEvent(event);
}

bool GamePaused::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool GamePaused::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void GamePaused::resume() {
  setTransition(makeTransition(10, 7, 90, 0.3));
  setFocusLock(false);
  GameControl::resume(DialogParts::find("gamewindow"));
}

void GamePaused::restart() {
  setTransition(makeTransition(10, 7, 90, 0.3));
  setFocusLock(false);
  GameControl::restart(DialogParts::find("gamewindow"), true);
}

void GamePaused::openOptions() {
  HGUI::Window *game = DialogParts::find("gamewindow");
  HGUI::Window *options = DialogParts::find("optionswindow");
  // Without the options window the dialog stays as it is.
  if (!options)
    return;
  if (game)
    game->setFocusLock(false);
  inGameRoads().openOptionsFromGame(*options);
  options->setFocusLock(true);
  setTransition(makeTransition(5, 0, 0, 0.25));
  setFocusLock(false);
  HGUI::Transition *in = makeTransition(6, 0, 0, 0.25);
  // The options window's transition hangs behind the game window's, so it follows once the game
  // window is done. Without a game window there is nothing to wait for and it starts directly.
  if (game) {
    HGUI::Transition *hide = makeTransition(4, 0, 0, 0.25);
    hide->setNext(in);
    hide->setNextTarget(options);
    game->setTransition(hide);
  } else {
    options->setTransition(in);
  }
}

// Both windows are optional. With neither found, the dialog still closes and the music still
// changes over.
void GamePaused::leaveTo(const char *windowName) {
  HGUI::Window *game = DialogParts::find("gamewindow");
  HGUI::Window *target = DialogParts::find(windowName);
  if (game)
    game->setFocusLock(false);
  if (target) {
    // As a std::string the name is compared by its characters; comparing the raw pointer with a
    // literal would compare addresses.
    const std::string name = windowName;
    if (name == "levelselect")
      inGameRoads().refreshLevelSelect(*target);
    target->setFocusLock(true);
    if (Manager *manager = Manager::peekInstance())
      manager->bringWindowToFrontByName(name);
  }
  setTransition(makeTransition(7, 10, 90, 0.25));
  setFocusLock(false);
  if (game) {
    HGUI::Transition *fade = makeTransition(5, 0, 0, 0.3);
    if (target) {
      fade->setNext(makeTransition(6, 0, 0, 0.3));
      fade->setNextTarget(target);
    }
    game->setTransition(fade);
  } else if (target) {
    target->setTransition(makeTransition(6, 0, 0, 0.3));
  }
  // The menu loop rises over 0.5 seconds while the level music falls over 0.3, so the two overlap.
  // IntroLoop's peekInstance gives null when no loop has been created, and leaving then goes on
  // without it.
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->fadeIn(0.5);
  if (MusicSystem *music = MusicSystem::peekInstance()) {
    music->fadeOut(0.3);
    music->setActive(false);
  }
}

void GamePaused::onButtonClicked(HGUI::Window *source) {
  if (source == resumeButton_)
    resume();
  else if (source == restartButton_)
    restart();
  else if (source == optionsButton_)
    openOptions();
  else if (source == levelSelectButton_)
    leaveTo("levelselect");
  else if (source == mainMenuButton_)
    leaveTo("mainmenu");
}
