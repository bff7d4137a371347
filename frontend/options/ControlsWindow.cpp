/*
 * Lets the player choose between pointer steering and mouse with keyboard, and set the mouse
 * sensitivity. Opening copies the settings from Options into the widgets, which hold the edits
 * until OK writes them back and returns to the options. In between, update derives the look of the
 * slider and its label from the check box on each pass, so code that changes the box need not
 * touch them.
 */
#include "frontend/options/ControlsWindow.h"

#include "screens/hud/NotTabletConfirmWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextButton.h"
#include "services/options/InputMethod.h"
#include "services/options/Options.h"

using FrontEndWidgets::place;

namespace {

// The desktop build has no touch screen to ask about, so the not-a-tablet
// question is never offered.
bool hasTouchScreen() { return false; }

} // namespace

ControlsWindow::ControlsWindow() : HGUI::FancyWindow(1, false, "") {
  setName("controlswindow");
  place(this, 400, 450, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setIgnoreScreenSize(true);
  StringTable *strings = StringTable::getInstance();
  setTitle(strings->getString("controlswindowtitle"));

  okButton = FrontEndWidgets::addTextButton(this, this, "ok", "returntooptions", 200, 30, 30,
                                            AlignCentre, AlignBottom);
  clickToGoBox =
      FrontEndWidgets::addCheckBox(this, this, strings->getString("clicktogocheckbox"),
                                   strings->getString("clicktogocheckboxtip"), 30, 210);

  groupBox = new HGUI::GraphicGroupBox(0);
  place(groupBox, 340, 110, 30, 90, AlignCentre, AlignTop);
  addChild(groupBox);

  sensitivitySlider = new HGUI::Slider(1);
  sensitivitySlider->setCaptions(strings->getString("sensitivitylow"),
                                 strings->getString("sensitivityhigh"));
  // The slider keeps the height it already has and only its width is set. At 328 wide from a left
  // margin of 36 it leaves 6 units on both sides of the 340 wide group box.
  place(sensitivitySlider, 328, sensitivitySlider->getHeight(), 36, 99, AlignLeft, AlignTop);
  addChild(sensitivitySlider);

  sensitivityLabel = new HGUI::Label();
  sensitivityLabel->setFontIndex(3);
  sensitivityLabel->setText(strings->getString("mousesensitivity"));
  sensitivityLabel->setMargins(30, 74);
  sensitivityLabel->setAlignment(AlignCentre, AlignTop);
  addChild(sensitivityLabel);

  tabletQuestion = new NotTabletConfirmWindow();
  tabletQuestion->setVisible(false);
  addChild(tabletQuestion);
}

ControlsWindow::~ControlsWindow() {
  delete okButton;
  delete clickToGoBox;
  delete groupBox;
  delete sensitivitySlider;
  delete sensitivityLabel;
  delete tabletQuestion;
}

// Overwrites whatever the widgets held, so edits that were not confirmed with OK are gone at the
// next opening. Any control method other than kInputTouch leaves the box unticked.
void ControlsWindow::onShow() {
  HGUI::FancyWindow::onShow();
  Options *options = Options::getInstance();
  clickToGoBox->setToggledOn(options->getControlMethod() == kInputTouch);
  sensitivitySlider->setValue(options->getSensitivity());
}

void ControlsWindow::update() {
  HGUI::FancyWindow::update();
  // The answer is handled before the box is read below, so a tick set here already disables the
  // slider in the same update. Either answer closes the question; only the tablet one changes the
  // box.
  if (tabletQuestion->isVisible()) {
    if (tabletQuestion->tabletChosen())
      clickToGoBox->setToggledOn(true);
    if (tabletQuestion->tabletChosen() || tabletQuestion->mouseChosen())
      tabletQuestion->setVisible(false);
  }
  // Sensitivity applies to mouse steering only, so with click to go the slider is disabled and its
  // label faded to 0.35 alpha to match.
  if (clickToGoBox->isToggledOn()) {
    sensitivitySlider->disable();
    sensitivityLabel->setColour(0, 0, 0, 0.35);
  } else {
    sensitivitySlider->enable();
    sensitivityLabel->setColour(0, 0, 0, 1.0);
  }
}

// The dimming is drawn first so that it lies behind the window.
void ControlsWindow::draw() {
  FrontEndWidgets::dimScreen(*this, 1.0);
  HGUI::FancyWindow::draw();
}

// The options behind are suppressed only once this window has fully arrived, so they can still be
// drawn while it moves in.
void ControlsWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  if (shown)
    FrontEndWidgets::setOptionsSuppressDraw(true);
}

bool ControlsWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool ControlsWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

// Both settings are stored before returning, the sensitivity even when the slider is disabled. A
// click on the box stores nothing; as hasTouchScreen returns false, the question stays hidden and
// only the next update reacts to the new tick.
void ControlsWindow::onButtonClicked(HGUI::Window *source) {
  if (source == okButton) {
    Options *options = Options::getInstance();
    options->setControlMethod(clickToGoBox->isToggledOn() ? kInputTouch : kInputMouseKeyboard);
    options->setSensitivity(sensitivitySlider->getValue());
    FrontEndWidgets::returnToOptions(*this);
  } else if (source == clickToGoBox) {
    if (hasTouchScreen() && !clickToGoBox->isToggledOn())
      tabletQuestion->setVisible(true);
  }
}
