// The game window's heads-up children and what it tells the windows that
// follow a level.
#include "screens/game/GameWindow.h"

void GameWindow::createChildren() {}
void GameWindow::resetChildren() {}
void GameWindow::updateTabletOffer() {}
bool GameWindow::isTabletOfferVisible() const { return false; }
void GameWindow::updateHelperArrows() {}
void GameWindow::showStatus(double) {}
void GameWindow::capStatusBelowFull() {}
void GameWindow::showLevelComplete() {}
void GameWindow::showTime() {}
void GameWindow::tellFailureWindow() {}
void GameWindow::tellVictoryWindow(int) {}
void GameWindow::tellPauseWindowMode(HGUI::Window &) {}
void GameWindow::setTipTitle(const std::string &) {}
void GameWindow::setTipText(const std::string &) {}
void GameWindow::setTipImage(const std::string &) {}
void GameWindow::activateTipWindow() {}
void GameWindow::resetTip() {}
void GameWindow::showLevelHud() {}
void GameWindow::showPartScale() {}
void GameWindow::setPartStartSize(double) {}
void GameWindow::showEaten(ElementEntity &) {}
void GameWindow::addHelperArrow(const GooPtr &) {}
void GameWindow::followGooWithArrow(int, const GooPtr &) {}
void GameWindow::clearHelperArrows() {}
void GameWindow::drawHelperArrows(const ViewTransform &, int) {}
HelperArrow *GameWindow::getHelperArrowForGoo(const ElementEntity &) { return nullptr; }
bool GameWindow::getHelperArrowTarget(const ElementEntity &, Point &) { return false; }
