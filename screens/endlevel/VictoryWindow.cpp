/*
 * Shows the result of a won level and animates the count of what was eaten. The caller sets the
 * eaten list, then the result; gaining focus clears the count's progress, and the end of the
 * opening transition starts it. From then on update runs countStep, which moves through the list
 * one record at a time and leaves its state in members that drawRecord reads for the fade, the
 * climbing number and the particle bursts. Drawing also consumes the marks of the last step.
 * Continue chains the way to the level select and saves the totals and the progress.
 */
#include "screens/endlevel/VictoryWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "gui/app/DebugFile.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/RandomUtils.h"
#include "gui/util/TextUtils.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/endlevel/DialogParts.h"
#include "screens/host/InGameRoads.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/eaten/EatenCounts.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/progress/LevelProgress.h"
#include "world/levels/LevelDefinitions.h"

namespace {

// The grid sits inside the 340 pixel frame with 10 pixels to spare: (340 - 320) / 2 at the sides,
// and 126 + 10 = 136 at the top.
constexpr int kGridWidth = 320;
constexpr int kGridTop = 136;

HGUI::Label *addLabel(HGUI::Window *parent, const std::string &text, int marginX, int marginY) {
  auto *label = new HGUI::Label();
  label->setText(text);
  label->setUseRelativePosition(false, false);
  label->setMargins(marginX, marginY);
  label->setAlignment(HGUI::Window::AlignLeft, HGUI::Window::AlignTop);
  parent->addChild(label);
  return label;
}

// Null for no medal, on which setResult clears the picture.
const char *medalCell(int medal) {
  switch (medal) {
  case VictoryWindow::Gold:
    return "medalgold";
  case VictoryWindow::Silver:
    return "medalsilver";
  case VictoryWindow::Bronze:
    return "medalbronze";
  default:
    return nullptr;
  }
}

} // namespace

VictoryWindow::VictoryWindow()
    : HGUI::FancyWindow(1, false, StringTable::getInstance()->getString("victorywindowtitle")) {
  setName("victorywindow");
  DialogParts::placeCentred(*this, 400, 600);
  setIgnoreScreenSize(true);
  StringTable *strings = StringTable::getInstance();

  continueButton_ = DialogParts::addButton(this, this, "continue", "victorycontinuetip", 250, 20,
                                           20, AlignCentre, AlignBottom);
  timeCaption_ = addLabel(this, strings->getString("timetaken"), 40, 66);
  totalCaption_ = addLabel(this, strings->getString("totaleaten"), 40, 96);
  // Placed right of the captions by placeValues once there is a result to
  // show: measuring the captions is not start-up's work.
  timeValue_ = addLabel(this, "", 0, 66);
  totalValue_ = addLabel(this, HGUI::intToCommaString(0), 0, 96);

  medal_ = new HGUI::Graphic();
  medal_->setUseRelativePosition(false, false);
  medal_->setMargins(0, 62);
  medal_->setAlignment(AlignLeft, AlignTop);
  addChild(medal_);

  gridFrame_ = new HGUI::GraphicGroupBox(0);
  gridFrame_->setUseRelativePosition(false, false);
  gridFrame_->setUseRelativeSize(false, false);
  gridFrame_->setSize(340, 340);
  gridFrame_->setMargins(0, 126);
  gridFrame_->setAlignment(AlignCentre, AlignTop);
  addChild(gridFrame_);

  if (SoundEffectSystem *effects = SoundEffectSystem::peekInstance())
    click_ = effects->getEffect("click");
}

VictoryWindow::~VictoryWindow() {
  delete continueButton_;
  delete timeCaption_;
  delete timeValue_;
  delete totalCaption_;
  delete totalValue_;
  delete gridFrame_;
  delete medal_;
}

void VictoryWindow::placeValues() {
  if (valuesPlaced_)
    return;
  valuesPlaced_ = true;
  // The wider caption sets the column for both values. Captions 100 and 120 pixels wide put the
  // values at 168 and the medal at 223, until setResult moves the medal beside the actual time.
  const int w = std::max(timeCaption_->getTextWidth(), totalCaption_->getTextWidth());
  timeValue_->setMargins(w + 48, 66);
  totalValue_->setMargins(w + 48, 96);
  medal_->setMargins(w + 103, 62);
}

int VictoryWindow::medalFor(int timeMs, const std::string &name, int players, bool deadly,
                            int mode) {
  if (mode != 1)
    return NoMedal;
  const LevelDefinition *entry = LevelDefinitions::getInstance()->find(name, players, deadly);
  if (!entry)
    return NoMedal;
  // The table holds seconds and the time is in milliseconds, so the limits are converted before
  // they are compared.
  return LevelDefinitions::medalForTime(timeMs, secondsToMs(entry->goldTime),
                                        secondsToMs(entry->silverTime),
                                        secondsToMs(entry->bronzeTime));
}

void VictoryWindow::setResult(int timeMs, const std::string &name, int players, bool deadly,
                              int mode) {
  // Must come first: the medal's place further down is worked out from the time label's position.
  placeValues();
  levelName_ = name;
  players_ = players;
  deadly_ = deadly;
  mode_ = mode;
  medalShown_ = medalFor(timeMs, name, players, deadly, mode);
  // The effects are loaded with the first level's definitions, which may
  // come after this window was made.
  if (!click_)
    if (SoundEffectSystem *effects = SoundEffectSystem::peekInstance())
      click_ = effects->getEffect("click");

  timeCaption_->setText(StringTable::getInstance()->getString("timetaken"));
  // Hundredths, halves upwards; a negative time shows as zero.
  const int hundredths = timeMs > 0 ? static_cast<int>((static_cast<long long>(timeMs) + 5) / 10) : 0;
  // 12344 ms gives 1234 hundredths and 12345 ms gives 1235. The sum is done in long long so that
  // adding 5 cannot overflow for a time near the int limit.
  timeValue_->setText(hundredthsToClockText(hundredths));
  // Measured now, so the medal can stand just right of the time.
  timeValue_->tick();

  medal_->setMargins(timeValue_->getX() + timeValue_->getWidth(), timeValue_->getY() - 10);
  const char *cell = medalCell(medalShown_);
  if (cell)
    medal_->setImage(cell);
  else
    medal_->setCell(nullptr);
}

void VictoryWindow::onFocusGained() {
  placeValues();
  // Counting stays off here and waits for onTransitionFinished, so nothing is counted while the
  // window is still coming in.
  counting_ = false;
  finished_ = false;
  stepAccumulator_ = 0;
  rate_ = 1.0;
  recordTimer_ = 0;
  currentRecord_ = 0;
  countShown_ = 0;
  lastStep_ = 0;
  lastEatenIndex_ = -1;
  countedTotal_ = 0;
  totalValue_->setText(HGUI::intToCommaString(0));
  hurry_ = false;
}

void VictoryWindow::onTransitionFinished(bool shown) {
  HGUI::FancyWindow::onTransitionFinished(shown);
  if (!shown)
    return;
  // A missing or empty list counts as finished at once.
  if (eatenList_ && eatenList_->size() > 0)
    counting_ = true;
  else
    finished_ = true;
}

void VictoryWindow::mouseDown(int x, int y, int button) {
  // The frame is a child, so it is tested in this window's own coordinates, while the base class
  // gets the original ones. The hurry lasts for all remaining records until the window gains focus
  // again.
  const int lx = parentToLocalX(x), ly = parentToLocalY(y);
  if (gridFrame_->hitTest(lx, ly))
    hurry_ = true;
  HGUI::FancyWindow::mouseDown(x, y, button);
}

void VictoryWindow::update() {
  if (Manager *manager = Manager::peekInstance())
    manager->requestDefaultClearColour();
  HGUI::FancyWindow::update();
  if (counting_ && !finished_)
    countStep();
}

void VictoryWindow::countStep() {
  // A null record, from a missing list or an index without an entry, ends the count instead of
  // being read.
  const EatenCount *record = eatenList_ ? eatenList_->get(currentRecord_) : nullptr;
  if (!record) {
    counting_ = false;
    finished_ = true;
    return;
  }
  // Things per second: half the count, so a record takes about two seconds, within limits. 200
  // runs at 100 per second; 10 would give 5 and is raised to 30; 100000 is held at 10000 and takes
  // ten seconds.
  double divisor = 2, lower = 30, upper = 10000;
  // Hurried, a record aims at a fiftieth of a second and its fade-in shrinks to a millisecond: 200
  // now runs at 10000 per second.
  if (hurry_) {
    divisor = 0.02;
    lower = 3000;
    upper = 1000000;
    recordDelay_ = 0.001;
  }
  rate_ = std::clamp(record->count / divisor, lower, upper);
  stepAccumulator_ += g_gameStep;
  // Only whole things are counted, and the time they used is taken off so the remainder carries
  // over. At 30 per second and steps of 0.02 the first step gives 0.6, so none; the second gives
  // 1.2, so one, with a fifth of a thing left. The lower limit keeps the rate above zero for the
  // division.
  const int n = static_cast<int>(rate_ * stepAccumulator_);
  stepAccumulator_ -= n / rate_;

  recordTimer_ += g_gameStep;
  // The number waits until the record has faded in. Things due in that time were already taken off
  // the accumulator, so they are dropped and cause no jump when the wait ends.
  if (recordTimer_ <= recordDelay_)
    return;
  // Capping the step at what is left keeps the number and the total from overshooting. A record
  // with a count of zero adds nothing and is passed as soon as its delay is over.
  const int rest = std::max(0, record->count - countShown_);
  const int w = std::min(n, rest);
  // Left for drawRecord, which turns them into particles at the next draw.
  lastStep_ = w;
  lastEatenIndex_ = record->eatenIndex;
  countedTotal_ += w;
  totalValue_->setText(HGUI::intToCommaString(countedTotal_));
  // A click still sounding is not started again, so fast counting does not restart it at each
  // step.
  if (w > 0 && click_ && !click_->isPlaying())
    click_->play(1.0f, 0.0f);
  countShown_ += w;
  if (countShown_ >= record->count) {
    ++currentRecord_;
    countShown_ = 0;
    recordTimer_ = 0;
  }
  // Afterwards currentRecord_ equals the list's size, so no record is treated as current and all
  // show their full counts.
  if (currentRecord_ >= eatenList_->size()) {
    counting_ = false;
    finished_ = true;
  }
}

// Tries one row, then two and so on, and stops at the first layout that holds all records, which
// gives the largest cells. For 5 records in 320 pixels: one cell of 320 holds 1, cells of 160 hold
// 4, cells of 106 hold 9, so the result is 106 with three per row. Rows never exceed the width, so
// the cell is at least one pixel and the division is valid.
void VictoryWindow::gridFor(int records, int width, int &cell, int &perRow) {
  cell = 0;
  perRow = 0;
  if (records <= 0 || width <= 0)
    return;
  for (int rows = 1; rows <= width; ++rows) {
    cell = width / rows;
    perRow = width / cell;
    if (static_cast<long long>(perRow) * rows >= records)
      return;
  }
  // More kinds than one-pixel cells: the grid stays at its smallest.
}

void VictoryWindow::draw() { HGUI::FancyWindow::draw(); }

void VictoryWindow::drawAfterChildren() {
  HGUI::FancyWindow::drawAfterChildren();
  if (!eatenList_ || eatenList_->size() == 0)
    return;
  int cell = 0, perRow = 0;
  gridFor(eatenList_->size(), kGridWidth, cell, perRow);
  if (cell <= 0 || perRow <= 0)
    return;
  const int x0 = getScreenLeft() + (getWidth() - kGridWidth) / 2;
  const int y0 = getScreenTop() + kGridTop;
  // Records after the current one stay hidden until the count reaches them. The size test is still
  // needed because currentRecord_ ends one past the last.
  for (int k = 0; k < eatenList_->size() && k <= currentRecord_; ++k)
    drawRecord(k, cell, perRow, x0, y0);
}

void VictoryWindow::drawRecord(int k, int cell, int perRow, int x0, int y0) {
  const EatenCount *record = eatenList_->get(k);
  if (!record)
    return;
  // Centre of the cell, filled row by row. With cells of 106 and three per row, k = 4 is column 1,
  // row 1, so its centre lies 106 + 53 = 159 pixels right of x0 and below y0.
  const double cx = (k % perRow) * cell + cell / 2 + x0;
  const double cy = (k / perRow) * cell + cell / 2 + y0;
  double fade = 1.0;
  int number = record->count;
  if (k == currentRecord_ && !finished_) {
    // 0.1 seconds into a delay of 0.2 the record is drawn at half its alpha. The test for zero
    // avoids the division.
    fade = recordDelay_ > 0 ? std::clamp(recordTimer_ / recordDelay_, 0.0, 1.0) : 1.0;
    number = countShown_;
  }
  const double alpha = getEffectiveAlpha() * fade;

  // Stays null when the index has no definition; the number is drawn all the same.
  ElementEntity *entity = nullptr;
  if (EatenEntityDefPtr def = EatenEntityDefs::getInstance()->getEatenDef(record->eatenIndex))
    entity = def->getEntity().get();
  if (entity) {
    // The icon fades in with its number, its shadow with it. Never larger
    // than the picture's own pixels: a lone kind in a wide cell stays sharp
    // instead of blown up.
    double size = std::floor(cell * 0.9 + 0.5);
    // A cell of 106 asks for 95 pixels, but a picture 64 pixels on its longer side is drawn at 64.
    // Without a known size there is no limit.
    const int pixels = std::max(entity->getNatWidth(), entity->getNatHeight());
    if (pixels > 0)
      size = std::min(size, double(pixels));
    entity->drawIconLooks(cx, cy, 0, size, alpha);
  }

  Font *font = getFont();
  const int right = static_cast<int>(cx + cell * 0.45);
  int top = static_cast<int>(cy + cell * 0.45);
  const std::string text = std::to_string(number);
  if (font) {
    top -= font->getHeight();
    // Steps of two skip zero, so the text is drawn in black at the four diagonal neighbours, which
    // outlines the white text drawn over them.
    for (int dx = -1; dx <= 1; dx += 2)
      for (int dy = -1; dy <= 1; dy += 2) {
        font->setColour(0, 0, 0, alpha);
        font->drawRight(text, right + dx, top + dy);
      }
    font->setColour(1, 1, 1, alpha);
    font->drawRight(text, right, top);
  }

  // Matched by eaten index, not by currentRecord_: when a step completes a record the count has
  // already moved on, and the last burst still belongs to the completed one.
  if (record->eatenIndex != lastEatenIndex_)
    return;
  // At most three particles however large the step. Clearing the marks right away keeps further
  // draws without a new step from repeating the burst.
  const int bursts = std::min(lastStep_, 3);
  lastStep_ = 0;
  lastEatenIndex_ = -1;
  Manager *manager = Manager::peekInstance();
  ParticleEngine *particles = manager ? manager->getParticleEngine() : nullptr;
  if (!particles)
    return;
  const int textWidth = font ? font->getStringWidth(text) : 0;
  const int textHeight = font ? font->getHeight() : 0;
  // The middle of the number as drawn, since right is its right edge. Particles live in world
  // coordinates, hence the conversion.
  const int sx = right - textWidth / 2, sy = top + textHeight / 2;
  const Point at(manager->screenToWorldX(sx), manager->screenToWorldY(sy));
  const Colour colour = entity ? entity->getDrawColour() : Colour();
  for (int i = 0; i < bursts; ++i) {
    Particle *p = particles->acquire();
    // No particle to be had ends the burst early.
    if (!p)
      break;
    p->position = at;
    p->setSpeedAndDirection(randomBetween(150, 300), 90);
    p->angle = static_cast<float>(randomBetween(0, 360));
    p->r = colour.r;
    p->g = colour.g;
    p->b = colour.b;
    p->setScale(static_cast<float>(randomBetween(24, 30)));
    p->life = 0.3f;
    p->setType(3);
    particles->add(p);
  }
}

void VictoryWindow::handleEvent(GuiEvent *event) { HGUI::FancyWindow::handleEvent(event); }

void VictoryWindow::onButtonClicked(HGUI::Window *source) {
  if (source == continueButton_)
    continueToLevelSelect();
}

void VictoryWindow::continueToLevelSelect() {
  // Stops the count, which update would otherwise carry on while the window leaves.
  counting_ = false;
  HGUI::Window *levelSelect = DialogParts::find("levelselect");
  if (levelSelect) {
    // Done before the transition is set, so the level select is prepared before it comes into
    // view.
    inGameRoads().showLevelSelectAfterVictory(*levelSelect);
    levelSelect->setFocusLock(true);
  }
  HGUI::Transition *out = DialogParts::makeTransition(5, 7, 90, 0.25);
  if (levelSelect) {
    out->setNext(DialogParts::makeTransition(6, 0, 0, 0.25));
    out->setNextTarget(levelSelect);
  }
  setTransition(out);
  setFocusLock(false);

  // Both saves run even when there is no level select to go to. Each log line is written before
  // its save, whether or not the object exists.
  DebugFile::getInstance()->write("Write TotalEntitiesEaten");
  if (TotalEntitiesEaten *totals = TotalEntitiesEaten::peekInstance())
    totals->save();
  DebugFile::getInstance()->write("Write LevelProgress");
  if (LevelProgress *progress = LevelProgress::peekInstance())
    progress->save();
}
