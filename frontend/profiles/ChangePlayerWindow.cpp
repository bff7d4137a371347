/*
 * Lists the profiles as toggle buttons and turns the selected button's text into the name that is
 * renamed, deleted or made active. The list is a copy of the names in Profiles, so refresh has to
 * run after they change. OK works through two flags shared by three methods: onButtonClicked sets
 * closing, draw shows the loading display and sets loadingDrawn, and the next update then runs
 * switchProfile. This way the loading display is drawn before the slow work blocks the loop.
 */
#include "frontend/profiles/ChangePlayerWindow.h"

#include "frontend/loading/LoadingDisplay.h"
#include "frontend/profiles/DeletePlayerWindow.h"
#include "frontend/profiles/EnterNameWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/MenuButton.h"
#include "gui/widgets/TextButton.h"
#include "gui/widgets/ToggleButtonGroup.h"
#include "gui/window/Transition.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"

using FrontEndWidgets::addTextButton;
using FrontEndWidgets::makeTransition;

ChangePlayerWindow::ChangePlayerWindow() : HGUI::FancyWindow(1, false, "") {
  setName("changeplayerwindow");
  FrontEndWidgets::place(this, 560, 500, 0, 0, AlignCentre, AlignCentre);
  setTitle(StringTable::getInstance()->getString("changeplayertitle"));
  setFocusLock(false);
  setBringToFrontOnClick(false);

  editNameButton = addTextButton(this, this, "editname", "editnametip", 250, 26, 116, AlignLeft, AlignBottom);
  deletePlayerButton =
      addTextButton(this, this, "deleteplayer", "deleteplayertip", 250, 26, 116, AlignRight, AlignBottom);
  newPlayerButton = addTextButton(this, this, "newplayer", "newplayertip", 250, 26, 26, AlignLeft, AlignBottom);
  okButton = addTextButton(this, this, "ok", "mainmenutip", 250, 26, 26, AlignRight, AlignBottom);
  // The player list added below covers the full 560 by 500 window, so these buttons must be kept
  // above it to stay visible and clickable.
  for (HGUI::TextButton *b : {editNameButton, deletePlayerButton, newPlayerButton, okButton})
    b->setAlwaysOnTop(true);

  playerList = new HGUI::ToggleButtonGroup();
  FrontEndWidgets::place(playerList, 560, 500, 0, 0, AlignLeft, AlignTop);
  addChild(playerList);
}

ChangePlayerWindow::~ChangePlayerWindow() {
  delete editNameButton;
  delete deletePlayerButton;
  delete newPlayerButton;
  delete okButton;
  delete playerList;
}

// The button count before adding serves as the row number, so rows stack downwards in steps of 30
// from 65: the third button has index 2 and lands at 65 + 60 = 125. This relies on refresh()
// clearing the list before it adds names again.
void ChangePlayerWindow::addPlayerButton(const std::string &name) {
  const int index = playerList->getButtonCount();
  HGUI::MenuButton *button = new HGUI::MenuButton();
  button->setText(name);
  button->setAutoSize(false);
  FrontEndWidgets::place(button, 400, 30, 0, 65 + 30 * index, AlignCentre, AlignTop);
  button->setUpTextColour(0, 0, 0, 1);
  button->setUpBackgroundColour(0, 0, 0, 0);
  button->setUpBorderColour(0, 0, 0, 0);
  button->setDownTextColour(0, 0, 0, 1);
  button->setDownBackgroundColour(1, 1, 1, 1);
  button->setDownBorderColour(0, 0, 0.3f, 1);
  button->setOverTextColour(0, 0, 0, 1);
  button->setOverBackgroundColour(0, 0, 0, 0);
  button->setOverBorderColour(0, 0, 0.3f, 1);
  playerList->addButton(button);
}

void ChangePlayerWindow::refresh() {
  // The selection is read before clearButtons() removes the buttons it refers to.
  const int remembered = playerList->getSelectedIndex();
  playerList->clearButtons();
  for (const std::string &name : Profiles::getInstance()->getNames())
    addPlayerButton(name);
  const int n = playerList->getButtonCount();
  // The selection is kept by position, not by name, and is clamped to the last row. If row 3 was
  // selected and three names remain, row 2 becomes selected. A negative index means nothing was
  // selected, and that is left so.
  if (remembered >= 0 && n > 0)
    playerList->setSelectedIndex(remembered < n ? remembered : n - 1);

  editNameButton->setVisible(n > 0);
  deletePlayerButton->setVisible(n > 0);
  okButton->setVisible(n > 0);
  // At the profile limit the button disappears, which is how this window keeps further profiles
  // from being added.
  newPlayerButton->setVisible(n < Profiles::getMaxProfiles());
}

// Selects the first button whose text equals the active name. Without a match the current
// selection is left alone.
void ChangePlayerWindow::selectActiveProfile() {
  const std::string &active = Profiles::getInstance()->getActiveName();
  for (int i = 0; i < playerList->getButtonCount(); ++i) {
    auto *b = static_cast<HGUI::MenuButton *>(playerList->getButton(i));
    if (b->getText() == active) {
      playerList->setSelectedIndex(i);
      return;
    }
  }
}

void ChangePlayerWindow::selectLast() {
  if (playerList->getButtonCount() > 0)
    playerList->setSelectedIndex(playerList->getButtonCount() - 1);
}

// The cast relies on the list holding MenuButton objects, which is what addPlayerButton() puts in.
// A null selection passes through the cast and gives an empty name.
std::string ChangePlayerWindow::getSelectedName() const {
  auto *b = static_cast<HGUI::MenuButton *>(playerList->getSelectedButton());
  return b ? b->getText() : std::string();
}

bool ChangePlayerWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool ChangePlayerWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

HGUI::Window *ChangePlayerWindow::openDialog(const char *name) {
  Manager *manager = Manager::getInstance();
  HGUI::Window *dialog = manager->findWindow(name);
  // Returning before the focus lock is released keeps this window usable when the dialog does not
  // exist.
  if (!dialog)
    return nullptr;
  setFocusLock(false);
  manager->bringWindowToFront(dialog);
  return dialog;
}

void ChangePlayerWindow::onButtonClicked(HGUI::Window *source) {
  // Once OK is pressed further clicks are ignored, so the selection cannot be edited or deleted
  // between the click and the switch.
  if (closing)
    return;
  HGUI::Window *dialog = nullptr;
  if (source == editNameButton || source == newPlayerButton) {
    dialog = openDialog("enternamewindow");
    // One dialog serves both jobs. Renaming fills in the selected name as old name and starting
    // text; a new player starts with both empty, which clears what an earlier use left behind. A
    // null dialog makes the cast null and skips this.
    if (auto *enter = dynamic_cast<EnterNameWindow *>(dialog)) {
      const bool rename = source == editNameButton;
      enter->setMode(rename ? EnterNameWindow::Rename : EnterNameWindow::NewPlayer);
      enter->setOldName(rename ? getSelectedName() : std::string());
      enter->setName(rename ? getSelectedName() : std::string());
    }
  } else if (source == deletePlayerButton) {
    dialog = openDialog("deleteplayerwindow");
    if (auto *del = dynamic_cast<DeletePlayerWindow *>(dialog))
      del->setPlayerName(getSelectedName());
  } else if (source == okButton) {
    closing = true;
  }
  if (dialog) {
    dialog->setTransition(makeTransition(8, 9, 90, 0.3));
    dialog->setFocusLock(true);
  }
}

void ChangePlayerWindow::draw() {
  HGUI::FancyWindow::draw();
  if (closing) {
    LoadingDisplay::getInstance()->draw();
    loadingDrawn = true;
  }
}

void ChangePlayerWindow::switchProfile() {
  Profiles *profiles = Profiles::getInstance();
  const std::string name = getSelectedName();
  // With no player selected the active profile stays as it is, and the rest of the switch still
  // runs.
  if (!name.empty())
    profiles->selectProfile(name);
  const std::string &active = profiles->getActiveName();
  // Confirming the profile that was already active after its results were
  // unloaded (deleted and added again) loads them again.
  if (!active.empty()) {
    // Each store is checked on its own, so those already loaded are not read again.
    if (!TotalEntitiesEaten::getInstance()->isLoaded())
      TotalEntitiesEaten::getInstance()->load(active, "");
    if (!MidLevelProgress::getInstance()->isLoaded())
      MidLevelProgress::getInstance()->load(active);
    if (!LevelProgress::getInstance()->isLoaded())
      LevelProgress::getInstance()->load(active);
  }
  profiles->writeXML();

  HGUI::Transition *out = makeTransition(7, 5, 90, 0.3);
  Manager *manager = Manager::getInstance();
  // The menu's transition is made only when the menu exists, so nothing is left over to delete.
  // Without the menu this window still slides out.
  if (HGUI::Window *menu = manager->findWindow("mainmenu")) {
    out->setNext(makeTransition(6, 0, 0, 0.3));
    out->setNextTarget(menu);
    menu->setFocusLock(true);
    manager->bringWindowToFrontByName("mainmenu");
  }
  setTransition(out);
  setFocusLock(false);
  // Both flags are reset because the window object is reused: a leftover closing would block its
  // buttons, and a leftover loadingDrawn would start the next switch before its loading display
  // was drawn.
  closing = false;
  loadingDrawn = false;
}

void ChangePlayerWindow::update() {
  Manager::getInstance()->requestDefaultClearColour();
  if (closing && loadingDrawn)
    switchProfile();
  HGUI::FancyWindow::update();
}
