#include "screens/game/GameWindow.h"

#include "world/level/MultiLevel.h"

Point GameWindow::PartConversion::positionFromPreviousPart(const Point &p) const {
  return owner.multiLevel ? owner.multiLevel->positionFromPreviousPart(p) : p;
}
double GameWindow::PartConversion::lengthFromPreviousPart(double length) const {
  return owner.multiLevel ? owner.multiLevel->lengthFromPreviousPart(length) : length;
}

void GameWindow::loadSounds() {}
void GameWindow::loadGooSounds() {}
HelperArrow *GameWindow::getHelperArrowForGoo(const ElementEntity &) { return nullptr; }
GameCamera *GameWindow::getCameraForGoo(const ElementEntity &) { return getCamera(0); }
std::string GameWindow::getLevelName() const { return std::string(); }
GameWindow::GooPtr GameWindow::spawnEntity(const std::string &, Level *, int, int, const Point &, double, double,
                                           double) {
  return GooPtr();
}
void GameWindow::registerLevelFunctions(lua_State *) {}
const LevelPartConversion *GameWindow::getPartConversion() { return nullptr; }
bool GameWindow::getHelperArrowTarget(const ElementEntity &, Point &) { return false; }
void GameWindow::consumeSharedSize(const ElementEntity &) {}
double GameWindow::getLevelGrowthRate() { return 0.0; }
double GameWindow::growthRateForSize(double) { return 0.0; }
void GameWindow::onEntityEaten(int, ElementEntity &) {}
void GameWindow::noteSteeringInputA() {}
void GameWindow::noteSteeringInputB() {}
void GameWindow::noteSteeringInputC() {}
bool GameWindow::getGooArea(int, double *) const { return false; }
void GameWindow::setGooArea(int, double) {}
void GameWindow::addSpecialEaten() {}
