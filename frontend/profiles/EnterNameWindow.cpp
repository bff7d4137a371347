/*
 * Takes a typed profile name and creates or renames the profile in two stages. Return or the ok
 * button leads to accept, which checks the name and only raises a flag. The next draw paints the
 * loading text and sets loadingDrawn, and the update after it does the file work, closes the
 * dialog and refreshes the change player window. The new name is held nowhere but in nameInput, so
 * it is read again when the work runs.
 */
#include "frontend/profiles/EnterNameWindow.h"

#include "engine/sdl/KInput.h"
#include "engine/src/generic/KEvent.h"
#include "screens/hud/DialogBackdrop.h"
#include "frontend/loading/LoadingDisplay.h"
#include "frontend/profiles/PlayerDialogs.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/widgets/TextInput.h"
#include "gui/window/GuiEvent.h"
#include "services/profiles/Profiles.h"

using FrontEndWidgets::place;

namespace {

HGUI::Label *makeLabel(HGUI::Window *parent, const char *key, int marginY) {
  HGUI::Label *label = new HGUI::Label();
  label->setText(StringTable::getInstance()->getString(key));
  place(label, 200, 30, 0, marginY, HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
  parent->addChild(label);
  return label;
}

} // namespace

EnterNameWindow::EnterNameWindow() : HGUI::FancyWindow(1, false, "") {
  // setName below is the typed name, not the window's.
  HGUI::Window::setName("enternamewindow");
  place(this, 450, 230, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);

  okButton = FrontEndWidgets::addTextButton(this, this, "ok", "", 200, 26, 26, AlignLeft, AlignBottom);
  // Hidden until update finds text in the input, so the button cannot accept an empty name.
  okButton->setVisible(false);
  cancelButton =
      FrontEndWidgets::addTextButton(this, this, "cancel", "", 194, 26, 26, AlignRight, AlignBottom);

  nameInput = new HGUI::TextInput();
  place(nameInput, 400, 30, 0, 56, AlignCentre, AlignTop);
  nameInput->setAllowLettersDigitsSpace(true);
  nameInput->setFocusLock(true);
  nameInput->setListener(this);
  addChild(nameInput);

  promptLabel = makeLabel(this, "enternamelabel", 30);
  nameExistsLabel = makeLabel(this, "namealreadyexists", 86);
  nameExistsLabel->setVisible(false);
}

// The children are deleted here one by one, the labels from makeLabel included.
EnterNameWindow::~EnterNameWindow() {
  delete okButton;
  delete cancelButton;
  delete nameInput;
  delete promptLabel;
  delete nameExistsLabel;
}

void EnterNameWindow::setName(const std::string &name) {
  nameInput->setText(name);
  nameInput->moveCaretToEnd();
  // A warning left from an earlier refusal must not greet the new text.
  nameExistsLabel->setVisible(false);
}

std::string EnterNameWindow::typedName() const { return nameInput->getText(); }

bool EnterNameWindow::hasText() const { return !typedName().empty(); }

void EnterNameWindow::accept() {
  const std::string name = typedName();
  Profiles *profiles = Profiles::getInstance();
  const bool exists = profiles->contains(name);
  const bool hasFiles = profiles->hasSaveFiles(name);
  // Renaming "Ann" to "Ann" passes although that profile exists. When a new player is made,
  // oldName is ignored and "Ann" is refused.
  const bool same = mode == Rename && name == oldName;
  if ((exists || hasFiles) && !same) {
    nameExistsLabel->setVisible(true);
    return;
  }
  if (mode == Rename)
    renaming = true;
  else
    creating = true;
}

void EnterNameWindow::renameProfile() {
  close();
  Profiles::getInstance()->renameProfile(oldName, typedName());
  PlayerDialogs::refreshChangePlayer(false);
}

void EnterNameWindow::createProfile() {
  close();
  // Refused silently at the profile limit.
  Profiles::getInstance()->addProfile(typedName());
  // True also selects the last entry of the refreshed list; a rename passes false and leaves the
  // selection to refresh.
  PlayerDialogs::refreshChangePlayer(true);
}

void EnterNameWindow::close() { PlayerDialogs::close(*this); }

void EnterNameWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  // The rectangle is taken once the show transition has ended, when the dialog has settled in its
  // place.
  if (shown)
    nameInput->updateImeRect();
}

void EnterNameWindow::onShow() {
  HGUI::FancyWindow::onShow();
  KInput::startTextInput();
}

void EnterNameWindow::onHide() {
  HGUI::FancyWindow::onHide();
  KInput::stopTextInput();
}

void EnterNameWindow::update() {
  okButton->setVisible(hasText());
  // An update that comes between accept and the next draw skips the work, because loadingDrawn is
  // still false. Both flags are cleared afterwards, so one accept leads to one rename.
  if (renaming && loadingDrawn) {
    renameProfile();
    renaming = false;
    loadingDrawn = false;
  }
  if (creating && loadingDrawn) {
    createProfile();
    creating = false;
    loadingDrawn = false;
  }
  HGUI::FancyWindow::update();
}

bool EnterNameWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool EnterNameWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void EnterNameWindow::draw() {
  DialogBackdrop::draw(*this);
  HGUI::FancyWindow::draw();
  if (renaming || creating) {
    LoadingDisplay::getInstance()->draw();
    // Set after the loading text is painted; this is what lets the next update start the work.
    loadingDrawn = true;
  }
}

void EnterNameWindow::handleEvent(GuiEvent *event) {
  // Return does not pass through the ok button, so the empty name is ruled out here as well.
  if (event->kind == GuiEvent::KeyDown && event->key == K_VK_RETURN && hasText() && !isWorking())
    accept();
  HGUI::FancyWindow::handleEvent(event);
}

void EnterNameWindow::onButtonClicked(HGUI::Window *source) {
  // Once a name is accepted, cancel is ignored too: the pending work can no longer be called off.
  if (isWorking())
    return;
  if (source == okButton)
    accept();
  else if (source == cancelButton)
    close();
}

void EnterNameWindow::onTextChanged(HGUI::Window *source) {
  if (source == nameInput)
    nameExistsLabel->setVisible(false);
}
