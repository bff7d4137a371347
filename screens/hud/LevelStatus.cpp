/*
 * Builds both faces of the panel once and switches between them by showing and hiding children;
 * showGrowthBar and showCountdown pick the mode. In growth mode setSize turns the goo's area into
 * the bar's fill and the diameter text, reading the multi-level, part start size and unit scale
 * stored beforehand. setSpecialCount supplies the number the countdown shows. reset wipes those
 * stored inputs too, so they have to be given again after it and before the next setSize.
 */
#include "screens/hud/LevelStatus.h"

#include "gui/manager/Manager.h"
#include "gui/widgets/GraphicProgressBar.h"
#include "gui/widgets/Label.h"
#include "screens/hud/HudHost.h"
#include "screens/hud/HudMargins.h"
#include "screens/hud/UnitConverter.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

HGUI::Window *box(int width, int height) {
  auto *w = new HGUI::Window();
  w->setUseRelativePosition(false, false);
  w->setUseRelativeSize(false, false);
  w->setAlignment(HGUI::Window::AlignLeft, HGUI::Window::AlignTop);
  w->setMargins(0, 0);
  w->setSize(width, height);
  return w;
}

HGUI::Label *whiteLabel(int vertical, int marginY) {
  auto *label = new HGUI::Label();
  label->setColour(1, 1, 1, 1);
  label->setAlignment(HGUI::Window::AlignCentre, vertical);
  label->setMargins(0, marginY);
  return label;
}

// NaN counts as nothing reached.
double unit(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

} // namespace

LevelStatus::LevelStatus() {
  setName("levelstatus");
  setImage("growthbar_back");
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setAlignment(AlignLeft, AlignTop);
  setMargins(10, 10);
  setAlpha(1.0);
  setBringToFrontOnClick(false);

  sizeBox = box(226, 16);
  addChild(sizeBox);
  sizeLabel = whiteLabel(AlignTop, 6);
  sizeLabel->setFontIndex(3);
  sizeBox->addChild(sizeLabel);

  growthBar = new HGUI::GraphicProgressBar("growthbar_progress_bar_left",
                                           "growthbar_progress_bar_middle",
                                           "growthbar_progress_bar_right", "", "", "", 0, 0, 0);
  growthBar->setUseRelativePosition(false, false);
  growthBar->setUseRelativeSize(false, false);
  growthBar->setAlignment(AlignLeft, AlignTop);
  growthBar->setMargins(20, 30);
  growthBar->setSize(188, 16);
  growthBar->setValueImmediate(0.0);
  growthBar->setVisible(false);
  addChild(growthBar);

  countdownBox = box(88, 74);
  addChild(countdownBox);
  countLabel = whiteLabel(AlignTop, 4);
  countLabel->setVisible(false);
  countdownBox->addChild(countLabel);
  targetLabel = whiteLabel(AlignBottom, 4);
  countdownBox->addChild(targetLabel);
}

// The labels go before the boxes that hold them.
LevelStatus::~LevelStatus() {
  delete sizeLabel;
  delete sizeBox;
  delete growthBar;
  delete countLabel;
  delete targetLabel;
  delete countdownBox;
}

void LevelStatus::reset() {
  growthMode = false;
  countdownMode = false;
  targetCount = 0;
  eatenCount = 0;
  currentSize = 0.0;
  partStartSize = 0.0;
  unitScale = 0.0;
  sizeText.clear();
  sizeLabel->setText("");
  growthBar->setValueImmediate(0.0);
  countLabel->setText("0");
  multiLevel = nullptr;
  // No real diameter is negative, so the next refreshSizeText builds its text even for a diameter
  // of 0.
  lastDiameter = -1.0;
  complete = false;
  growthBar->setVisible(false);
  countLabel->setVisible(false);
}

// Sets the visibility of both faces, as showCountdown does, so the modes can follow each other in
// either order without a reset between them.
void LevelStatus::showGrowthBar() {
  setImage("growthbar_back");
  growthMode = true;
  countdownMode = false;
  countLabel->setVisible(false);
  targetLabel->setVisible(false);
  countdownBox->setVisible(false);
  growthBar->setVisible(true);
  sizeBox->setSize(226, 16);
  sizeBox->setMargins(0, 0);
  sizeLabel->setVisible(true);
  place();
}

// The count label keeps its old text here; a count above the new target is clamped at the next
// setSpecialCount.
void LevelStatus::showCountdown(int target) {
  growthMode = false;
  countdownMode = true;
  targetCount = target;
  setImage("growthbar_countdown");
  countLabel->setVisible(true);
  targetLabel->setVisible(true);
  countdownBox->setVisible(true);
  targetLabel->setText(std::to_string(target));
  growthBar->setVisible(false);
  sizeLabel->setVisible(false);
  sizeBox->setSize(203, 21);
  sizeBox->setMargins(63, 7);
  place();
}

// Centring needs a parent that is a HudHost. With no parent, or another kind of window, the panel
// goes to the left corner, so it should be attached before a mode is shown.
void LevelStatus::place() {
  Manager *manager = Manager::peekInstance();
  auto *game = dynamic_cast<HudHost *>(getParent());
  if (game && game->getNumGoos() >= 2) {
    setAlignment(AlignCentre, AlignTop);
    setMargins(0, std::max(0, manager ? manager->getScaledBottomInset() : 0));
  } else {
    setAlignment(AlignLeft, AlignTop);
    setMargins(HudMargins::left(), HudMargins::bottom());
  }
}

// Each part owns an equal share of the bar, and the square root makes the fill within a part
// follow the goo's width rather than its area. Part index 1 of 2, grown from 100 to 200 with a
// target of 500, gives sqrt(100 / 400) = 0.5 and a fill of (1 + 0.5) / 2 = 0.75. A level without
// parts counts as full.
double LevelStatus::progressFor(double size, int partIndex, int partCount, double startSize,
                                double targetSize) {
  if (partCount <= 0)
    return 1.0;
  double f = 1.0;
  // A part whose target is no larger than its start is already reached;
  // dividing by its span would give nothing sensible.
  if (targetSize > startSize)
    f = std::sqrt(unit((size - startSize) / (targetSize - startSize)));
  return unit((double(partIndex) + f) / partCount);
}

// The size is stored in either mode, but bar and text change in growth mode alone. Without a
// multi-level the bar is full, or at the cap.
void LevelStatus::setSize(double size) {
  currentSize = size;
  if (!growthMode)
    return;
  const int parts = multiLevel ? multiLevel->getNumParts() : 0;
  Level *part = multiLevel ? multiLevel->getCurrentPart() : nullptr;
  double progress = 1.0;
  if (part) {
    progress = progressFor(size, multiLevel->getCurrentPartIndex(), parts, partStartSize,
                           part->getTriggerArea());
    refreshSizeText();
  } else if (parts > 0) {
    // Parts exist but none is current: the part at the index counts as finished, so index 1 of 4
    // gives 0.5.
    progress = unit(double(multiLevel->getCurrentPartIndex() + 1) / parts);
  }
  // Winning is tested first, so a complete level fills the bar even while the cap is on.
  if (complete)
    progress = 1.0;
  else if (capBelowFull)
    progress = std::min(progress, 0.98);
  growthBar->setValue(progress);
}

// The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when its
// bounds are reversed. After a reset the target is 0, so any count becomes 0 until showCountdown
// has run.
void LevelStatus::setSpecialCount(int count) {
  eatenCount = std::clamp(count, 0, std::max(targetCount, 0));
  countLabel->setText(std::to_string(eatenCount));
}

double LevelStatus::getProgress() const { return growthBar->getValue(); }

// Takes the size as the area of a circle: 314.16 square units give a radius of 10 and a diameter
// of 20, which at a scale of 0.01 is 0.2 metres.
void LevelStatus::refreshSizeText() {
  double diameter = 2.0 * std::sqrt(currentSize / 3.14159265359) * unitScale;
  // A negative size makes the root NaN. NaN is unequal even to itself, so left alone it would
  // defeat the comparison below and rebuild the text on every call.
  if (std::isnan(diameter))
    diameter = 0.0;
  // Only a changed value builds a new text.
  if (diameter == lastDiameter)
    return;
  sizeText = UnitConverter::getInstance()->format(diameter, false);
  sizeLabel->setText(sizeText);
  lastDiameter = diameter;
  ++sizeTextChanges;
}

void LevelStatus::draw() { HGUI::Graphic::draw(); }
