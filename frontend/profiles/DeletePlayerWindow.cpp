/*
 * Asks for confirmation and then deletes the profile named by setPlayerName, which must be called
 * before the dialog is used. Yes merely sets deleting; draw then shows the loading display and
 * sets loadingDrawn, and the following update deletes the profile. No closes the dialog at once.
 */
#include "frontend/profiles/DeletePlayerWindow.h"

#include "screens/hud/DialogBackdrop.h"
#include "frontend/loading/LoadingDisplay.h"
#include "frontend/profiles/PlayerDialogs.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "services/profiles/Profiles.h"

DeletePlayerWindow::DeletePlayerWindow() : HGUI::FancyWindow(1, false, "") {
  setName("deleteplayerwindow");
  FrontEndWidgets::place(this, 680, 260, 0, 0, AlignCentre, AlignCentre);
  setTitle(StringTable::getInstance()->getString("deleteplayer"));
  setFocusLock(false);
  setBringToFrontOnClick(false);

  yesButton = FrontEndWidgets::addTextButton(this, this, "yes", "deleteplayeryestip", 240, 96, 20,
                                             AlignLeft, AlignBottom);
  noButton = FrontEndWidgets::addTextButton(this, this, "no", "deleteplayernotip", 240, 96, 20,
                                            AlignRight, AlignBottom);
  question = new HGUI::TextBox(AlignCentre, AlignCentre);
  question->setBackgroundColour(1, 1, 1, 0);
  question->setInputTransparent(true);
  FrontEndWidgets::place(question, 640, 100, 30, 46, AlignCentre, AlignTop);
  addChild(question);
}

DeletePlayerWindow::~DeletePlayerWindow() {
  delete yesButton;
  delete noButton;
  delete question;
}

// The name is kept for the later deletion and also inserted into the question and the tooltip of
// the yes button, so what the player reads matches what is deleted.
void DeletePlayerWindow::setPlayerName(const std::string &name) {
  playerName = name;
  StringTable *strings = StringTable::getInstance();
  question->setText(strings->getString("deleteplayerlabel", name));
  yesButton->setTooltip(true, strings->getString("deleteplayeryestip", name));
}

void DeletePlayerWindow::update() {
  if (deleting && loadingDrawn) {
    PlayerDialogs::close(*this);
    // The profile must be gone before the player list is refreshed, or its name would be listed
    // again.
    Profiles::getInstance()->deleteProfile(playerName);
    PlayerDialogs::refreshChangePlayer(false);
    deleting = false;
    loadingDrawn = false;
  }
  HGUI::FancyWindow::update();
}

bool DeletePlayerWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool DeletePlayerWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void DeletePlayerWindow::draw() {
  DialogBackdrop::draw(*this);
  HGUI::FancyWindow::draw();
  if (deleting) {
    LoadingDisplay::getInstance()->draw();
    // Set after the loading display is drawn, so update() cannot start deleting before a frame has
    // shown it.
    loadingDrawn = true;
  }
}

void DeletePlayerWindow::onButtonClicked(HGUI::Window *source) {
  // After yes has been clicked, no can no longer cancel and a second yes has no effect.
  if (deleting)
    return;
  if (source == yesButton)
    deleting = true;
  else if (source == noButton)
    PlayerDialogs::close(*this);
}
