/*
 * Edits the saved display settings: resolution, colour depth, full screen, vsync, split screen,
 * detail and cursor. Opening fills the widgets from Options, and OK writes them back through
 * apply. Two flags gather what changed on the way: displayChanged and detailChanged decide whether
 * OK closes at once or first shows a notice, whose own OK then closes the window from update. The
 * full screen box is different, as it saves immediately and may switch the running window. Filling
 * the list can itself raise displayChanged, so the order of steps around it matters.
 */
#include "frontend/options/DisplayWindow.h"

#include <cstdlib>

#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/app/DebugFile.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/TextButton.h"
#include "services/options/Options.h"

using FrontEndWidgets::place;

namespace {

// The left margin of 230 puts the boxes 20 units to the right of the resolution group, which spans
// 30 to 210.
HGUI::CheckBox *addBox(HGUI::Window *parent, HGUI::Listener *listener, const std::string &label,
                       const std::string &tooltip, int marginY) {
  return FrontEndWidgets::addCheckBox(parent, listener, label, tooltip, 230, marginY);
}

void debugLine(const char *line) { DebugFile::getInstance()->write(line); }

// The windowed and full-screen modes are separate lists, and either may be empty.
const std::vector<DisplayMode> &modeList(bool windowed) {
  DisplayModes *modes = DisplayModes::getInstance();
  return windowed ? modes->getWindowedModes() : modes->getFullscreenModes();
}

} // namespace

DisplayWindow::DisplayWindow() : HGUI::FancyWindow(1, false, "") {
  setName("displaywindow");
  place(this, 680, 550, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  StringTable *strings = StringTable::getInstance();
  setTitle(strings->getString("displaywindowtitle"));

  okButton = FrontEndWidgets::addTextButton(this, this, "ok", "returntooptions", 200, 30, 30,
                                            AlignRight, AlignBottom);
  resolutionGroup = new HGUI::GroupBox();
  place(resolutionGroup, 180, 340, 30, 70, AlignLeft, AlignTop);
  addChild(resolutionGroup);
  resolutionList = new HGUI::ListBox();
  resolutionList->setUseRelativeSize(true, true);
  resolutionList->setRelativeSize(1, 1);
  resolutionList->setFontIndex(3);
  resolutionList->addColumn(0, 1000, AlignLeft);
  resolutionList->setKeepSelection(true);
  resolutionList->setListener(this);
  resolutionGroup->addChild(resolutionList);

  colour32Box = addBox(this, this, strings->getString("32bitcolour"), "", 70);
  highDetailBox =
      addBox(this, this, strings->getString("highdetail"), strings->getString("highdetailtip"), 120);
  customCursorBox = addBox(this, this, strings->getString("customcursor"),
                           strings->getString("customcursortip"), 170);
  fullScreenBox = addBox(this, this, strings->getString("fullscreen"), "", 220);
  vsyncBox = addBox(this, this, "VSync",
                    "Turn on to fix screen tearing. Might reduce responsiveness of controls.", 270);
  splitScreenBox = addBox(this, this, strings->getString("splitscreen"),
                          strings->getString("splitscreentip"), 320);
  horizontalSplitBox = addBox(this, this, strings->getString("horizontalsplit"),
                              strings->getString("horizontalsplittip"), 370);

  notice = new NotifyOkWindow();
  notice->setVisible(false);
  addChild(notice);
}

DisplayWindow::~DisplayWindow() {
  delete okButton;
  delete resolutionList;
  // The list is deleted before the group that holds it as a child.
  delete resolutionGroup;
  delete colour32Box;
  delete highDetailBox;
  delete customCursorBox;
  delete fullScreenBox;
  delete vsyncBox;
  delete splitScreenBox;
  delete horizontalSplitBox;
  delete notice;
}

// Row numbers double as indexes into shownModes, so the row is checked against both the list and
// the vector. Returns null when nothing is selected. The pointer is good only until
// fillResolutionList clears the vector.
const DisplayMode *DisplayWindow::selectedMode() const {
  const int row = resolutionList->getSelectedIndex();
  if (row < 0 || row >= resolutionList->getRowCount() || row >= static_cast<int>(shownModes.size()))
    return nullptr;
  return &shownModes[static_cast<size_t>(row)];
}

void DisplayWindow::onShow() {
  HGUI::FancyWindow::onShow();
  Options *options = Options::getInstance();
  // The list comes first because updateColourDepthBox below works from the selected mode.
  fillResolutionList(options->getSavedWindowed());
  highDetailBox->setChecked(options->isHighDetail());
  customCursorBox->setChecked(options->isCustomCursor());
  fullScreenBox->setChecked(!options->getSavedWindowed());
  vsyncBox->setChecked(options->getSavedVsync());
  splitScreenBox->setChecked(options->getSavedSplitScreen());
  horizontalSplitBox->setChecked(options->getSavedSplitScreenHorizontal());
  updateColourDepthBox();
  if (options->getSavedDepth() == 32)
    colour32Box->setChecked(true);
  // Cleared last: filling the list above selects a row, which onSelectionChanged reports as a
  // change although the player has done nothing yet.
  displayChanged = false;
  detailChanged = false;
}

// Rebuilds rows and shownModes together so that their indexes agree, then selects the saved
// resolution or, failing that, the nearest one. An empty mode list leaves nothing selected.
void DisplayWindow::fillResolutionList(bool windowed) {
  resolutionList->clearRows();
  shownModes.clear();
  for (const DisplayMode &mode : modeList(windowed)) {
    shownModes.push_back(mode);
    resolutionList->addRow(std::to_string(mode.width) + "x" + std::to_string(mode.height));
  }
  resolutionList->scrollToTop();

  Options *options = Options::getInstance();
  const int savedW = options->getSavedWidth(), savedH = options->getSavedHeight();
  bool matched = false;
  // Selecting the saved mode is no change by the player, so the flag is put back after the loop. A
  // change made earlier is kept that way.
  const bool changedBefore = displayChanged;
  for (size_t i = 0; i < shownModes.size(); ++i) {
    // The loop does not stop at a match, so of several modes with the same size the last one stays
    // selected.
    if (shownModes[i].width == savedW && shownModes[i].height == savedH) {
      resolutionList->setSelectedIndex(static_cast<int>(i));
      matched = true;
    }
  }
  displayChanged = changedBefore;
  if (matched)
    return;
  int best = -1;
  long bestDistance = 100000;
  for (size_t i = 0; i < shownModes.size(); ++i) {
    // The distance is the difference in width plus the difference in height. For a saved 1280x720,
    // 1366x768 is 86 + 48 = 134 away and 1024x768 is 256 + 48 = 304, so the first is taken. On a
    // tie the earlier row wins.
    const long d = std::labs(static_cast<long>(shownModes[i].width) - savedW) +
                   std::labs(static_cast<long>(shownModes[i].height) - savedH);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  // The list reports a changed selection, which marks the display changed.
  if (best >= 0)
    resolutionList->setSelectedIndex(best);
}

// Also reached when code sets the selection, not just by a click, which is why fillResolutionList
// and onShow restore or clear the flag themselves.
void DisplayWindow::onSelectionChanged(HGUI::Window *source, int index) {
  (void)source;
  (void)index;
  updateColourDepthBox();
  displayChanged = true;
}

// The player may choose only if the mode has both depths. With a single depth the box is disabled
// and shows that one: ticked for 32 bit, unticked for 16. With no mode selected the box stays as
// it is.
void DisplayWindow::updateColourDepthBox() {
  const DisplayMode *mode = selectedMode();
  if (!mode)
    return;
  if (mode->has16Bit && mode->has32Bit) {
    colour32Box->enable();
  } else {
    colour32Box->disable();
    if (mode->has32Bit)
      colour32Box->setChecked(true);
    else if (mode->has16Bit)
      colour32Box->setChecked(false);
  }
}

// Copies the widgets into the saved settings and writes the file. High detail and the custom
// cursor are absent here because onButtonClicked stores them in Options at the click. With no mode
// selected, the saved size and depth stay untouched.
void DisplayWindow::apply() {
  Options *options = Options::getInstance();
  options->setSavedWindowed(!fullScreenBox->isChecked());
  options->setSavedVsync(vsyncBox->isChecked());
  options->setSavedSplitScreen(splitScreenBox->isChecked());
  options->setSavedSplitScreenHorizontal(horizontalSplitBox->isChecked());
  if (const DisplayMode *mode = selectedMode()) {
    options->setSavedWidth(mode->width);
    options->setSavedHeight(mode->height);
    // The box counts only when the mode has both depths; otherwise the single one is saved
    // whatever the box shows. A mode with neither saves -1.
    int depth = -1;
    if (mode->has16Bit && mode->has32Bit)
      depth = colour32Box->isChecked() ? 32 : 16;
    else if (mode->has16Bit)
      depth = 16;
    else if (mode->has32Bit)
      depth = 32;
    options->setSavedDepth(depth);
  }
  options->writeXML();
}

// Only shows the message; update waits for its OK and then closes this window.
void DisplayWindow::showNotice(const char *key) {
  notice->setText(StringTable::getInstance()->getString(key));
  notice->setVisible(true);
}

void DisplayWindow::close() { FrontEndWidgets::returnToOptions(*this); }

void DisplayWindow::onButtonClicked(HGUI::Window *source) {
  Options *options = Options::getInstance();
  if (source == okButton) {
    apply();
    // The settings are already saved at this point. A display change outranks a detail change, so
    // with both flags set only the restart message appears.
    if (displayChanged)
      showNotice("displayrestartmessage");
    else if (detailChanged)
      showNotice("restartleveldisplaychange");
    else
      close();
  } else if (source == colour32Box) {
    displayChanged = true;
  } else if (source == highDetailBox) {
    detailChanged = true;
    options->setHighDetail(highDetailBox->isChecked());
  } else if (source == customCursorBox) {
    options->setCustomCursor(customCursorBox->isChecked());
  } else if (source == vsyncBox) {
    displayChanged = true;
    options->setSavedVsync(vsyncBox->isChecked());
  } else if (source == splitScreenBox || source == horizontalSplitBox) {
    // Only marks the change; the values of both split boxes are read in apply.
    detailChanged = true;
  } else if (source == fullScreenBox) {
    toggleFullScreen();
  }
}

// Runs after the box has taken its new state, so ticked is what the player now wants. The choice
// is saved at once. The running window is switched only if the selected size is the one in use and
// the mode is supported; otherwise the change is left for the restart notice.
void DisplayWindow::toggleFullScreen() {
  const bool ticked = fullScreenBox->isChecked();
  // With no modes of the wanted kind the list would end up empty, so the tick is put back and
  // nothing is saved.
  if (modeList(!ticked).empty()) {
    fullScreenBox->setChecked(!ticked);
    KEngine::log("No %s display modes: the full screen setting stays", ticked ? "full-screen" : "windowed");
    return;
  }
  Options *options = Options::getInstance();
  debugLine("fullScreenCheckBoxA");
  options->setSavedWindowed(!ticked);
  debugLine("fullScreenCheckBoxB");
  apply();
  debugLine("fullScreenCheckBoxC");
  // Asks about the values that apply has just saved, so it must come after it.
  const bool supported = DisplayModes::getInstance()->isSupported(
      options->getSavedWidth(), options->getSavedHeight(), options->getSavedDepth(),
      options->getSavedWindowed());
  debugLine("fullScreenCheckBoxD");
  // The selection still comes from the old list here. Refilling the list further down invalidates
  // this pointer, so it must not be used after that.
  const DisplayMode *mode = selectedMode();
  if (mode && mode->width == options->getWidth() && mode->height == options->getScreenHeight() &&
      supported) {
    debugLine("fullScreenCheckBoxE");
    Manager *manager = Manager::peekInstance();
    if (KWindowSDL *window = manager ? manager->getEngineWindow() : nullptr)
      window->setFullscreen(!options->getSavedWindowed());
    debugLine("fullScreenCheckBoxF");
    // Records the state now in force, beside the saved one, because the window has really been
    // switched.
    options->setWindowed(!ticked);
  } else {
    displayChanged = true;
  }
  debugLine("fullScreenCheckBoxG");
  // The other kind of mode has its own list. If the saved size is missing from it, the nearest is
  // selected and displayChanged is set, so OK will ask for a restart.
  fillResolutionList(options->getSavedWindowed());
  debugLine("fullScreenCheckBoxH");
  updateColourDepthBox();
  debugLine("fullScreenCheckBoxI");
}

void DisplayWindow::update() {
  HGUI::FancyWindow::update();
  // Repeated on each update because updateColourDepthBox may enable the box again; in windowed
  // mode the depth cannot be chosen.
  if (!fullScreenBox->isChecked())
    colour32Box->disable();
  // The direction of the split matters only while split screen is ticked.
  if (splitScreenBox->isChecked())
    horizontalSplitBox->enable();
  else
    horizontalSplitBox->disable();
  DisplayModes *modes = DisplayModes::getInstance();
  // Switching needs at least one mode of each kind, the same condition that toggleFullScreen
  // relies on.
  if (!modes->getFullscreenModes().empty() && !modes->getWindowedModes().empty())
    fullScreenBox->enable();
  else
    fullScreenBox->disable();
  // The notice is hidden before closing, so it is not still open when the window is shown again.
  if (notice->isVisible() && notice->wasOkPressed()) {
    notice->setVisible(false);
    close();
  }
}

void DisplayWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  // Set only when the window has fully arrived, so the options can still be drawn during the move.
  if (shown)
    FrontEndWidgets::setOptionsSuppressDraw(true);
}

bool DisplayWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool DisplayWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void DisplayWindow::draw() {
  FrontEndWidgets::dimScreen(*this, 1.0);
  HGUI::FancyWindow::draw();
}
