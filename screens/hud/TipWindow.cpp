/*
 * The setters only store title, text and image name; onFocusGained copies them into the widgets
 * and fits the window around them, so a tip has to be filled before it gets the focus. The button,
 * the keys and the controller all lead to close, which starts the slide and hands focus and mouse
 * mode back to the game without waiting for the slide to end.
 */
#include "screens/hud/TipWindow.h"

#include "engine/src/generic/KEvent.h"
#include "gui/data/StringTable.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "screens/hud/DialogBackdrop.h"
#include "screens/hud/HudHost.h"
#include "services/options/Options.h"

#include <algorithm>

TipWindow::TipWindow() : HGUI::FancyWindow(1, true, "") {
  StringTable *strings = StringTable::getInstance();
  setName("tipwindow");
  HGUI::FancyWindow::setTitle(strings->getString("tip"));
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setSize(360, 340);
  setAlignment(AlignCentre, AlignCentre);

  continueButton =
      DialogBackdrop::makeButton(this, "continue", 250, 10, 10, AlignRight, AlignBottom);
  continueButton->setTooltip(true, strings->getString("tipcontinuetip"));
  continueButton->setAlwaysOnTop(true);
  addChild(continueButton);

  textBox = new HGUI::TextBox(AlignLeft, AlignTop);
  textBox->setText("");
  textBox->setUseRelativePosition(false, false);
  textBox->setUseRelativeSize(false, false);
  textBox->setMargins(20, 20);
  textBox->setSize(360, 300);
  textBox->setFontIndex(3);
  textBox->setLineSpacing(2);
  textBox->setBackgroundColour(1, 1, 1, 0);
  textBox->setAlignment(AlignRight, AlignTop);
  textBox->setInputTransparent(true);
  addChild(textBox);

  picture = new HGUI::Graphic();
  picture->setUseRelativePosition(false, false);
  picture->setUseRelativeSize(false, false);
  picture->setMargins(20, 20);
  picture->setAlignment(AlignLeft, AlignTop);
  addChild(picture);
}

TipWindow::~TipWindow() {
  delete continueButton;
  delete textBox;
  delete picture;
}

// The picture disappears at once, while the text box keeps its old text until the next
// onFocusGained.
void TipWindow::reset() {
  tipTitle.clear();
  tipText.clear();
  imageName.clear();
  refreshImage();
}

void TipWindow::refreshImage() {
  // A name that is no cell (logged by the picture) shows no picture.
  if (!imageName.empty() && picture->setImage(imageName)) {
    picture->setVisible(true);
  } else {
    picture->setCell(nullptr);
    picture->setVisible(false);
  }
}

// With a title ending at 40, top is 48. A text 100 high in a box 360 wide then gives a window of
// 400 by 268 without a picture. A picture of 200 by 300 makes it 620 by 368, as the picture's 48 +
// 300 + 20 exceeds the text's 48 + 100 + 120.
void TipWindow::onFocusGained() {
  HGUI::FancyWindow::onFocusGained();
  // The qualified call reaches the frame's title, since this class's own setTitle only stores a
  // string. It comes before getTitleBottom so that the measurement fits the new title.
  HGUI::FancyWindow::setTitle(tipTitle);
  // Text and picture start below the title, with the room under them that
  // they have in a tip without one.
  const int top = std::max(20, getTitleBottom() + 8);
  textBox->setMargins(20, top);
  picture->setMargins(20, top);
  textBox->setText(tipText);
  // The content height is read below, so the box has to work through the new text first.
  textBox->update();
  refreshImage();
  const int textHeight = textBox->getContentHeight();
  if (picture->isVisible()) {
    // The 60 is made of 20 at each side and 20 between picture and text.
    setSize(picture->getWidth() + textBox->getWidth() + 60,
            std::max(top + textHeight + 120, top + picture->getHeight() + 20));
    continueButton->setAlignment(AlignRight, AlignBottom);
  } else {
    setSize(textBox->getWidth() + 40, top + textHeight + 120);
    continueButton->setAlignment(AlignCentre, AlignBottom);
  }
}

// With the transition cleared, update also listens to the controller's A button again.
void TipWindow::open() {
  setTransition(nullptr);
  setVisible(true);
  setFocusLock(true);
}

void TipWindow::close() {
  // A second close while sliding away would start the slide again.
  if (HGUI::Transition *running = getTransition())
    if (!running->isFinished() && running->hidesWindowAtEnd())
      return;
  auto *out = new HGUI::Transition();
  out->setType(7);
  out->setSecondaryType(10);
  out->setAngle(90.0);
  out->setDuration(0.3);
  setTransition(out);
  // The tip lets go of the focus lock before the game window takes it.
  setFocusLock(false);
  Manager *manager = Manager::peekInstance();
  // Whatever window bears this name gets the focus lock, but the tip flag is cleared only on a
  // HudHost. Without a Manager or such a window the tip still slides away.
  if (HGUI::Window *gameWindow = manager ? manager->findWindow("gamewindow") : nullptr) {
    gameWindow->setFocusLock(true);
    if (auto *game = dynamic_cast<HudHost *>(gameWindow))
      game->setTipShowing(false);
  }
  // Relative mouse mode is turned on for control method 0 alone; other methods leave the mouse as
  // it is.
  const Options *options = Options::peekInstance();
  if (options && options->getEffectiveControlMethod() == 0)
    HGUI::Input::getInstance()->setRelativeMouseMode(true);
}

// Any transition, running or finished, blocks the button here, so a press during the slide has no
// effect.
void TipWindow::update() {
  HGUI::FancyWindow::update();
  if (HGUI::Input::getInstance()->wasAnyControllerAPressed() && isVisible() && !getTransition())
    close();
}

void TipWindow::draw() {
  DialogBackdrop::draw(*this, 0.5);
  HGUI::FancyWindow::draw();
}

// The base class gets each event as well, including the key that has just closed the tip.
void TipWindow::handleEvent(GuiEvent *event) {
  if (event && event->kind == GuiEvent::KeyDown &&
      (event->key == K_VK_RETURN || event->key == K_VK_ESCAPE))
    close();
  HGUI::FancyWindow::handleEvent(event);
}

void TipWindow::onButtonClicked(HGUI::Window *source) {
  if (source == continueButton)
    close();
}
