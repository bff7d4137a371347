// The game window's heads-up children (eaten display, status bar, timer,
// tip, tablet offer, pause button, helper arrows) and what it tells the
// windows that follow a level.
#include "screens/game/GameWindow.h"

#include "entities/entity/ElementEntity.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/widgets/GraphicButton.h"
#include "screens/endlevel/DialogParts.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/hud/EatenDisplay.h"
#include "screens/hud/HelperArrow.h"
#include "screens/hud/LevelStatus.h"
#include "screens/hud/NotTabletConfirmWindow.h"
#include "screens/hud/TimerDisplay.h"
#include "screens/hud/TipWindow.h"
#include "screens/pause/GamePaused.h"
#include "services/options/Options.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

// --- children -----------------------------------------------------------------------------------

void GameWindow::createChildren() {
  // Every child is kept in a member as well as added to the window, because deleteChildren later
  // detaches and frees it through that member.
  eatenDisplay = new EatenDisplay(this);
  addChild(eatenDisplay);
  levelStatus = new LevelStatus();
  addChild(levelStatus);
  timerDisplay = new TimerDisplay();
  addChild(timerDisplay);
  tipWindow = new TipWindow();
  // The tip and the tablet offer exist from the start but stay hidden, so that their contents can
  // be set before they open. While either one is showing, update skips playStep.
  tipWindow->setVisible(false);
  tipWindow->setAlwaysOnTop(true);
  addChild(tipWindow);
  tabletOffer = new SwitchToTabletWindow();
  tabletOffer->setVisible(false);
  tabletOffer->setAlwaysOnTop(true);
  addChild(tabletOffer);

  auto *button = new HGUI::GraphicButton();
  // One image name is given four times, so the darker down colour set next is what tells a pressed
  // button from a resting one.
  button->setImages("mwguipause", "mwguipause", "mwguipause", "mwguipause");
  button->setDownColour(0.8, 0.8, 0.8, 1.0);
  button->setMargins(10, 10);
  button->setAlignment(AlignRight, AlignTop);
  button->setHitCircle(18, 18, 19);
  button->setVisible(false);
  // Clicks come back to onButtonClicked, which compares the source with pauseButton.
  button->setListener(this);
  addChild(button);
  pauseButton = button;
}

void GameWindow::deleteChildren() {
  // A child is detached before it is deleted, so the window's child list never holds a freed
  // pointer. A child added in createChildren has to be listed here too. Null members are skipped,
  // and clearing them below makes a second call do nothing.
  HGUI::Window *children[] = {eatenDisplay, levelStatus, timerDisplay, tipWindow, tabletOffer, pauseButton};
  for (HGUI::Window *child : children)
    if (child) {
      removeChild(child);
      delete child;
    }
  eatenDisplay = nullptr;
  levelStatus = nullptr;
  timerDisplay = nullptr;
  tipWindow = nullptr;
  tabletOffer = nullptr;
  pauseButton = nullptr;
}

void GameWindow::resetChildren() {
  levelStatus->reset();
  eatenDisplay->setVisible(false);
}

// Sets the widgets from the level's data, so multiLevel and currentPart must be in place first;
// both are used here without a null test.
void GameWindow::showLevelHud() {
  if (timed) {
    timerDisplay->setVisible(true);
    if (numViews >= 2)
      timerDisplay->layoutTwoViews(multiLevel->getVictoryType());
    else
      timerDisplay->layoutOneView();
    timerDisplay->setTime(0.0);
  } else {
    timerDisplay->setVisible(false);
  }
  levelStatus->setUnitScale(currentPart->getMetersPerPixel());
  levelStatus->setMultiLevel(multiLevel.get());
  // Type 0 is won by growing and type 1 by eating enough special entities, as checkPartEnd and
  // playStep judge it, so each gets the matching display.
  if (multiLevel->getVictoryType() == 0)
    levelStatus->showGrowthBar();
  else if (multiLevel->getVictoryType() == 1)
    levelStatus->showCountdown(multiLevel->getNumSpecialEntities());
  // Without a first goo the displayed size is left as it was.
  if (!goos.empty() && goos[0])
    levelStatus->setSize(goos[0]->getArea());
}

// The scale differs between parts, so switchSubLevel calls this once currentPart is the new part.
void GameWindow::showPartScale() {
  if (currentPart)
    levelStatus->setUnitScale(currentPart->getMetersPerPixel());
}

void GameWindow::setPartStartSize(double area) { levelStatus->setPartStartSize(area); }

void GameWindow::showStatus(double largestArea) {
  levelStatus->setSize(largestArea);
  // The total over all parts is shown, not partSpecialCount, which goes back to zero at each part
  // change.
  levelStatus->setSpecialCount(specialEatenTotal);
}

void GameWindow::capStatusBelowFull() { levelStatus->setCapBelowFull(true); }

void GameWindow::showLevelComplete() { levelStatus->setComplete(); }

void GameWindow::showTime() { timerDisplay->setTime(levelTime); }

void GameWindow::showEaten(ElementEntity &victim) { eatenDisplay->showEaten(victim); }

// --- tip and tablet offer -----------------------------------------------------------------------

void GameWindow::resetTip() { tipWindow->reset(); }

void GameWindow::setTipTitle(const std::string &key) { tipWindow->setTitle(key); }

void GameWindow::setTipText(const std::string &key) { tipWindow->setText(key); }

void GameWindow::setTipImage(const std::string &imageName) { tipWindow->setImageName(imageName); }

// Sets tipShowing, the flag that holds back playStep and makes pauseGame refuse, and frees the
// pointer from relative mode.
void GameWindow::activateTipWindow() {
  tipWindow->open();
  tipShowing = true;
  if (HGUI::Input *input = HGUI::Input::getInstance())
    input->setRelativeMouseMode(false);
}

bool GameWindow::isTabletOfferVisible() const { return tabletOffer && tabletOffer->isVisible(); }

void GameWindow::updateTabletOffer() {
  // Polled from update: nothing happens until the offer is on screen and one of its two answers
  // has been chosen.
  if (!isTabletOfferVisible() || !(tabletOffer->tabletChosen() || tabletOffer->mouseChosen()))
    return;
  Options *options = Options::getInstance();
  // Only the tablet answer changes the stored option; the mouse answer keeps the method already
  // set.
  if (tabletOffer->tabletChosen())
    options->setControlMethod(2);
  tabletOffer->setVisible(false);
  // Asked after the option may have changed, so that a fresh choice of the tablet counts. Method 0
  // is the one that gets relative mouse mode, as in setPaused.
  if (options->getEffectiveControlMethod() == 0)
    if (HGUI::Input *input = HGUI::Input::getInstance())
      input->setRelativeMouseMode(true);
}

void GameWindow::markTipImageNeeded(ImageMaps &maps) {
  const std::string &name = tipWindow->getImageName();
  if (name.empty())
    return;
  // The name may be that of a whole image map or of one cell; a cell leads to the map that holds
  // it. An unknown name marks nothing.
  ImageMap *map = maps.getImageMap(name);
  if (!map)
    if (CellRef *cell = maps.getCell(name))
      map = cell->getMap();
  if (map)
    map->setNeeded(true);
}

// --- helper arrows -----------------------------------------------------------------------------

void GameWindow::addHelperArrow(const GooPtr &goo) {
  // The list owns its arrows, so clearing it lets them go. Arrows and goos are paired by index
  // alone, so arrows must be added in the order of the goos.
  helperArrows.emplace_back(new HelperArrow(this));
  helperArrows.back()->setGoo(goo);
}

void GameWindow::followGooWithArrow(int index, const GooPtr &goo) {
  // An index without an arrow is ignored, so switchSubLevel can call this for each goo it
  // replaces, even in a level that has no arrows.
  if (index >= 0 && static_cast<size_t>(index) < helperArrows.size())
    helperArrows[static_cast<size_t>(index)]->setGoo(goo);
}

void GameWindow::clearHelperArrows() { helperArrows.clear(); }

void GameWindow::updateHelperArrows() {
  for (const auto &arrow : helperArrows)
    arrow->update();
}

void GameWindow::drawHelperArrows(const ViewTransform &view, int goo) {
  // A negative goo draws all the arrows, otherwise just the one with that index: with two arrows,
  // 1 draws the second and -1 draws both.
  for (size_t i = 0; i < helperArrows.size(); ++i)
    if (goo < 0 || static_cast<size_t>(goo) == i)
      helperArrows[i]->draw(view);
}

HelperArrow *GameWindow::getHelperArrowForGoo(const ElementEntity &goo) {
  const int index = getGooIndex(goo);
  return index >= 0 && static_cast<size_t>(index) < helperArrows.size()
             ? helperArrows[static_cast<size_t>(index)].get()
             : nullptr;
}

// When the goo has no arrow the result is false and target keeps its old value.
bool GameWindow::getHelperArrowTarget(const ElementEntity &goo, Point &target) {
  HelperArrow *arrow = getHelperArrowForGoo(goo);
  if (!arrow)
    return false;
  target = arrow->getTarget();
  return true;
}

// --- the windows after a level -------------------------------------------------------------------

void GameWindow::tellFailureWindow() {
  // A missing window, or one of another type under that name, gives null and the message is
  // dropped.
  auto *failure = dynamic_cast<FailureWindow *>(DialogParts::find("failurewindow"));
  if (!failure)
    return;
  // A code of zero or more selects a numbered reason; -1 means that the text key counts. One eaten
  // player gives code 0, two players give -1 with "failureeaten2".
  if (failureReasonCode >= 0)
    failure->setReason(failureReasonCode);
  else
    failure->setReasonText(failureReasonKey);
}

void GameWindow::tellVictoryWindow(int timeMs) {
  auto *window = dynamic_cast<VictoryWindow *>(DialogParts::find("victorywindow"));
  if (!window)
    return;
  // A plain pointer is passed on, while the list itself stays owned by this window.
  window->setEatenList(eatenList.get());
  window->setResult(timeMs, getLevelName(), numPlayers, deadly, gameMode);
}

void GameWindow::tellPauseWindowMode(HGUI::Window &pause) {
  if (auto *window = dynamic_cast<GamePaused *>(&pause))
    window->setMode(gameMode);
}
