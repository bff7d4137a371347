/*
 * Offers four mode buttons and a back button, and describes the mode under the pointer in a text
 * box. The bonus buttons start disabled; gaining focus runs refreshLocks, which sets them from the
 * saved progress and the typed code. Each update outside a transition picks the description
 * afresh. A click on a mode hands mode, bonus flag and player count to the level select first and
 * only then refreshes it and fades over, so the page is built from the new choice. The level
 * select and the main menu are found by window name.
 */
#include "frontend/modeselect/ModeSelectWindow.h"

#include "frontend/common/ScreenTransitions.h"
#include "frontend/levelselect/LevelSelect.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "services/progress/LevelProgress.h"

namespace {

// The same value that onButtonClicked passes to setMode for the timed buttons. Both bonus buttons
// depend on this one mode's progress, the untimed one too.
constexpr int kTimedLevels = 1;

std::string text(const std::string &key) { return StringTable::getInstance()->getString(key); }

// Makes a button that still has to be added to the window and deleted by it. Only the top margin
// differs between the rows: 70, 120, 170 and 220, a step of 50.
HGUI::TextButton *makeButton(HGUI::Listener *listener, const char *key, int y) {
  auto *button = new HGUI::TextButton(0);
  button->setText(text(key));
  button->setSize(200, 0);
  button->setMargins(30, y);
  button->setAlignment(HGUI::Window::AlignLeft, HGUI::Window::AlignTop);
  button->setListener(listener);
  return button;
}

} // namespace

ModeSelectWindow::ModeSelectWindow() : HGUI::FancyWindow(1, true, "") {
  setName("modeselectwindow");
  setTitle(text("modeselecttitle"));
  setSize(465, 335);
  setAlignment(AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);

  timedButton = makeButton(this, "timedbutton", 70);
  untimedButton = makeButton(this, "untimedbutton", 120);
  timedBonusButton = makeButton(this, "timedbonusbutton", 170);
  timedBonusButton->setDisabled(true);
  untimedBonusButton = makeButton(this, "untimedbonusbutton", 220);
  untimedBonusButton->setDisabled(true);
  backButton = new HGUI::TextButton(0);
  backButton->setText(text("modebackbutton"));
  backButton->setTooltip(true, text("modebackbuttontip"));
  backButton->setSize(150, 40);
  backButton->setMargins(30, 20);
  backButton->setAlignment(AlignRight, AlignBottom);
  backButton->setListener(this);

  groupBox = new HGUI::GraphicGroupBox(0);
  groupBox->setSize(190, 190);
  groupBox->setMargins(30, 70);
  groupBox->setAlignment(AlignRight, AlignTop);
  // The text box lies inside the group box with 5 units to spare on every side: 180 against 190 in
  // size, and margins of 35 and 75 against 30 and 70.
  descriptionBox = new HGUI::TextBox(AlignLeft, AlignTop);
  descriptionBox->setBackgroundColour(1, 1, 1, 0);
  descriptionBox->setSize(180, 180);
  descriptionBox->setMargins(35, 75);
  descriptionBox->setAlignment(AlignRight, AlignTop);

  // The casts give the braced list one element type, which the loop needs because the widgets are
  // of different classes.
  for (HGUI::Window *child :
       {static_cast<HGUI::Window *>(timedButton), static_cast<HGUI::Window *>(untimedButton),
        static_cast<HGUI::Window *>(timedBonusButton),
        static_cast<HGUI::Window *>(untimedBonusButton), static_cast<HGUI::Window *>(backButton),
        static_cast<HGUI::Window *>(groupBox), static_cast<HGUI::Window *>(descriptionBox)})
    addChild(child);

  // Fetched from the shared image maps and not deleted in the destructor. It may be null, which
  // drawAfterChildren checks.
  lockCell = ImageMaps::getInstance()->getCell("mode_lock");
}

ModeSelectWindow::~ModeSelectWindow() {
  delete timedButton;
  delete untimedButton;
  delete timedBonusButton;
  delete untimedBonusButton;
  delete backButton;
  delete groupBox;
  delete descriptionBox;
}

// With no progress object the bonus levels count as locked.
bool ModeSelectWindow::bonusUnlockedByProgress() const {
  LevelProgress *progress = LevelProgress::peekInstance();
  return progress && progress->isBonusUnlocked(kTimedLevels, numPlayers);
}

// Either the progress or the typed code is enough, and a missing Cheats object counts as no code.
// Both buttons are set each time, so they can be locked again as well as unlocked.
void ModeSelectWindow::refreshLocks() {
  Cheats *cheats = Cheats::peekInstance();
  const bool unlocked = bonusUnlockedByProgress() || (cheats && cheats->areLevelsUnlocked());
  timedBonusButton->setDisabled(!unlocked);
  untimedBonusButton->setDisabled(!unlocked);
}

void ModeSelectWindow::onFocusGained() {
  refreshLocks();
  descriptionBox->setText("");
  HGUI::FancyWindow::onFocusGained();
}

void ModeSelectWindow::update() {
  if (!getTransition())
    followPointer();
  HGUI::Window::update();
}

// Looks for the button in two passes. The first goes by button state, so a pressed or hovered
// button wins. The second compares the mouse position, because a disabled button is in neither of
// those states and could not be found by the first pass. The keys stand in the same order as the
// buttons, so one index serves both arrays.
void ModeSelectWindow::followPointer() {
  HGUI::TextButton *buttons[] = {timedButton, untimedButton, timedBonusButton, untimedBonusButton};
  const bool unlocked = bonusUnlockedByProgress();
  const std::string keys[] = {"timed_mode_desc", "untimed_mode_desc",
                              unlocked ? "timed_bonus_desc" : "locked_desc",
                              unlocked ? "untimed_bonus_desc" : "locked_desc"};
  int chosen = -1;
  for (int i = 0; i < 4 && chosen < 0; ++i) {
    const int state = buttons[i]->getState();
    if (state == HGUI::Button::StateDown || state == HGUI::Button::StateOver)
      chosen = i;
  }
  if (chosen < 0) {
    HGUI::Input *input = HGUI::Input::getInstance();
    // The hit test gets coordinates relative to this window: with the window's left edge at 280, a
    // mouse at 500 is tested as 220.
    const int x = input->getMouseX() - getScreenLeft();
    const int y = input->getMouseY() - getScreenTop();
    for (int i = 0; i < 4 && chosen < 0; ++i)
      if (buttons[i]->hitTest(x, y))
        chosen = i;
  }
  // With no button found the box is emptied, so an old description does not linger once the
  // pointer leaves.
  descriptionBox->setText(chosen < 0 ? std::string() : text(keys[chosen]));
}

// Blacks out the whole screen behind the window. Using the window's own effective alpha makes the
// black fade in and out with it.
void ModeSelectWindow::draw() {
  if (Manager *manager = Manager::peekInstance())
    Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                    manager->getScreenHeight(), 0, 0, 0, getEffectiveAlpha());
  HGUI::FancyWindow::draw();
}

void ModeSelectWindow::drawAfterChildren() {
  if (!lockCell)
    return;
  ImageMap *map = lockCell->getMap();
  const float alpha = static_cast<float>(getEffectiveAlpha());
  // Each locked button gets the picture twice: first in black at 0.3 alpha as a shadow, then in
  // its own colours 2 units further left and up. The colour must be reset in between, or the
  // second picture would be tinted like the first.
  for (HGUI::TextButton *button : {timedBonusButton, untimedBonusButton}) {
    if (button->getState() != HGUI::Button::StateDisabled)
      continue;
    lockCell->makeCurrent();
    map->setColour(0, 0, 0, 0.3f);
    map->drawCell(button->getScreenLeft() - 10, button->getScreenTop() - 2, 0, 1, alpha, false,
                  false);
    map->resetColour();
    map->drawCell(button->getScreenLeft() - 12, button->getScreenTop() - 4, 0, 1, alpha, false,
                  false);
  }
  HGUI::FancyWindow::drawAfterChildren();
}

bool ModeSelectWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool ModeSelectWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void ModeSelectWindow::handleEvent(GuiEvent *event) { HGUI::passHandleEvent(*this, event); }

// The four buttons encode two independent flags: untimedBonusButton, for example, gives mode 0 and
// bonus 1, timedButton mode 1 and bonus 0. If no level select is found, the settings are skipped.
void ModeSelectWindow::onButtonClicked(HGUI::Window *source) {
  if (source == backButton)
    goToMainMenu();
  else if (source == timedButton || source == untimedButton || source == timedBonusButton ||
           source == untimedBonusButton) {
    if (auto *levelSelect = dynamic_cast<LevelSelect *>(ScreenTransitions::find("levelselect"))) {
      levelSelect->setMode(source == timedButton || source == timedBonusButton ? 1 : 0);
      levelSelect->setBonus(source == timedBonusButton || source == untimedBonusButton ? 1 : 0);
      levelSelect->setNumPlayers(numPlayers);
    }
    goToLevelSelect();
  }
}

void ModeSelectWindow::goToLevelSelect() {
  Manager::getInstance()->bringWindowToFrontByName("modeselectwindow");
  if (auto *levelSelect = dynamic_cast<LevelSelect *>(ScreenTransitions::find("levelselect"))) {
    // The refresh comes after the setters in onButtonClicked and before the page is shown, so the
    // page reflects the mode just chosen.
    levelSelect->refresh();
    levelSelect->showPage();
  }
  ScreenTransitions::handOver(*this, ScreenTransitions::make(5, 0, 90, 0.25),
                              ScreenTransitions::make(6, 0, 0, 0.25),
                              ScreenTransitions::find("levelselect"));
}

// The way back uses the same two kinds of transition as goToLevelSelect, but with the 0 and 90
// swapped between the leaving and the arriving window.
void ModeSelectWindow::goToMainMenu() {
  Manager::getInstance()->bringWindowToFrontByName("mainmenu");
  ScreenTransitions::handOver(*this, ScreenTransitions::make(5, 0, 0, 0.25),
                              ScreenTransitions::make(6, 0, 90, 0.25),
                              ScreenTransitions::find("mainmenu"));
}
