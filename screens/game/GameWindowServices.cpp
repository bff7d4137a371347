// What the game window offers the entities, the windows over it and the
// developer script functions: goos, growth, the eaten list, spawned
// projectiles and steering bookkeeping.
#include "screens/game/GameWindow.h"

#include "engine/src/generic/KEngine.h"
#include "entities/components/GooSoundSet.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/time/FrameTimer.h"
#include "services/options/Options.h"
#include "services/audio/SoundEffectSystem.h"
#include "world/camera/GameCamera.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double clamp01(double v) { return std::max(0.0, std::min(1.0, v)); }

} // namespace

// Without a level, positions and lengths pass through unchanged.
Point GameWindow::PartConversion::positionFromPreviousPart(const Point &p) const {
  return owner.multiLevel ? owner.multiLevel->positionFromPreviousPart(p) : p;
}

double GameWindow::PartConversion::lengthFromPreviousPart(double length) const {
  return owner.multiLevel ? owner.multiLevel->lengthFromPreviousPart(length) : length;
}

// Null means that the entity needs no conversion. The pointer returned leads to a member of this
// window, so the caller must not delete it.
const LevelPartConversion *GameWindow::getPartConversion(const ElementEntity &owner) {
  // Only what still lives in the previous part (what its goos were
  // digesting), and only while that part is on screen: a clone carried over
  // lives in the new part's frame from the start.
  if (!multiLevel || !multiLevel->isTransitioning())
    return nullptr;
  const Level *previous = multiLevel->getPreviousPart();
  return previous && owner.getLevel() == previous ? &partConversion : nullptr;
}

// --- sounds -----------------------------------------------------------------------------------

void GameWindow::loadSounds() {
  // The sounds of all parts are marked, not just the first part's, because play moves on to later
  // parts without coming back here.
  if (multiLevel)
    for (int i = 0; i < multiLevel->getNumParts(); ++i)
      multiLevel->getPart(i)->setNeededSounds();
  // The effects every level plays (goo hurt, death, meals and victory,
  // clicks, the clock, buzz, puff, big steps, ballista hits) are loaded
  // with every other effect not loaded yet.
  if (SoundEffectSystem *sounds = SoundEffectSystem::peekInstance())
    sounds->loadAll();
}

void GameWindow::loadGooSounds() {
  // Goos cloned at a part change may arrive without a sound set, so one is made where needed. The
  // index decides between the two players' sounds.
  for (size_t i = 0; i < goos.size(); ++i) {
    const GooPtr &goo = goos[i];
    if (!goo)
      continue;
    if (!goo->getSoundSet())
      goo->createSoundSet();
    if (GooSoundSet *sounds = goo->getSoundSet()) {
      if (i == 0)
        sounds->loadPlayer1(goo.get());
      else
        sounds->loadPlayer2(goo.get());
    }
  }
}

// --- queries ----------------------------------------------------------------------------------

GameCamera *GameWindow::getCameraForGoo(const ElementEntity &goo) {
  const int index = getGooIndex(goo);
  // A goo without a view of its own shares camera 0, as does an entity that is no goo.
  // getGooCamera differs there and gives null.
  return index >= 0 && index < numViews ? getCamera(index) : getCamera(0);
}

std::string GameWindow::getLevelName() const { return multiLevel ? multiLevel->getName() : std::string(); }

double GameWindow::getLevelGrowthRate() { return currentPart ? currentPart->getGrowthRate() : 0.0; }

// Helps smaller goos catch up when several play. The size is weighed against the living goos: in
// the middle the rate is n times the level's rate, for a large goo it falls towards the plain
// rate, and for a small one it rises towards 2n times.
double GameWindow::growthRateForSize(double size) {
  const double g = getLevelGrowthRate();
  const double n = numPlayers;
  if (numPlayers == 1)
    return g;
  double smallest = 0.0, largest = 0.0;
  bool any = false;
  for (const GooPtr &goo : goos) {
    if (!goo || goo->isDead())
      continue;
    smallest = any ? std::min(smallest, goo->getArea()) : goo->getArea();
    largest = any ? std::max(largest, goo->getArea()) : goo->getArea();
    any = true;
  }
  // With no living goo to compare with, the middle rate applies; this also keeps the division
  // below from having a zero divisor.
  if (!any || smallest <= 0.0 || largest <= 0.0)
    return n * g;
  // Take two goos with areas 100 and 400, a product of 40000. Size 200 gives r = 1 and a rate of
  // 2g. Size 400 gives r = 4, so the clamped share is 1 and the rate g. Size 100 gives r = 0.25,
  // so 1/r - 1 is 3, the share is 1 and the rate 4g.
  const double r = size * size / (smallest * largest);
  if (r > 1.0)
    return (n - (n - 1.0) * clamp01((r - 1.0) / 3.0)) * g;
  // A size of zero would divide by zero below, so it gets the limit that very small sizes reach
  // anyway.
  if (r <= 0.0)
    return 2.0 * n * g;
  return (n + n * clamp01((1.0 / r - 1.0) / 3.0)) * g;
}

bool GameWindow::getGooArea(int index, double *area) const {
  if (index < 0 || static_cast<size_t>(index) >= goos.size() || !goos[static_cast<size_t>(index)])
    return false;
  // The caller may pass null just to ask whether the goo exists.
  if (area)
    *area = goos[static_cast<size_t>(index)]->getArea();
  return true;
}

void GameWindow::setGooArea(int index, double area) {
  if (index < 0 || static_cast<size_t>(index) >= goos.size() || !goos[static_cast<size_t>(index)])
    return;
  // NaN is not caught by a comparison with zero, hence the separate test for finite values.
  if (!std::isfinite(area) || area <= 0.0)
    return;
  goos[static_cast<size_t>(index)]->setArea(area);
}

// --- eating and growth ------------------------------------------------------------------------

void GameWindow::addSpecialEaten() {
  // The total decides a victory by count, the other counter the end of the current part;
  // switchSubLevel resets only the second.
  ++specialEatenTotal;
  ++partSpecialCount;
}

void GameWindow::consumeSharedSize(const ElementEntity &biter) {
  // The bite is worked out from the shared size itself, not from a goo's area. applySharedSize
  // later compares what remains with the largest living goo.
  sharedSize -= ElementEntity::biteAmount(biter, sharedSize);
}

void GameWindow::onEntityEaten(int, ElementEntity &victim) {
  showEaten(victim);
  // A negative index marks an entity that has no entry in the eaten list.
  if (victim.getEatenIndex() >= 0)
    eatenList->add(victim.getEatenIndex());
  if (victim.getSpecial() > 0)
    addSpecialEaten();
  // Any meal starts the wait in nothingSmallerLeft afresh.
  nothingSmallerTimer = 0.0;
}

// Puts a clone of a named definition into a part and returns it, or logs the reason and returns an
// empty pointer. The arguments are checked before cloning, so a refused call leaves the engine
// untouched.
GameWindow::GooPtr GameWindow::spawnEntity(const std::string &definitionName, Level *part, int layer,
                                           int priority, const Point &position, double angle, double size,
                                           double speed) {
  ElementEntityDefs *defs = ElementEntityDefs::getInstance();
  ElementEntityPtr definition = defs ? defs->find(definitionName) : ElementEntityPtr();
  ElementEngine *engine = part ? part->getElementEngine() : nullptr;
  if (!definition || !engine || layer < 0 || layer >= engine->getNumLayers()) {
    KEngine::log("Game window: cannot spawn %s into layer %d", definitionName.c_str(), layer);
    return GooPtr();
  }
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle) ||
      !std::isfinite(size) || size <= 0.0 || !std::isfinite(speed)) {
    KEngine::log("Game window: cannot spawn %s at an unusable place or size", definitionName.c_str());
    return GooPtr();
  }
  ElementEntityPtr copy = definition->cloneInto();
  // The clone carries no emitter, even if its definition has one.
  copy->setEmitter(boost::shared_ptr<EntityEmitter>());
  copy->setSpawned(true);
  copy->setLevel(part);
  copy->setWidth(size);
  copy->setAreaFromWidth();
  copy->setPosition(position);
  copy->setAngle(angle);
  // The angle is in degrees and also sets the direction of flight: 90 at speed 200 gives about 0
  // in x and 200 in y.
  const double radians = angle * M_PI / 180.0;
  copy->setInitialVelocityX(std::cos(radians) * speed);
  copy->setInitialVelocityY(std::sin(radians) * speed);
  copy->setPriority(priority);
  copy->refresh();
  engine->addElement(copy, layer);
  return copy;
}

// --- steering bookkeeping ---------------------------------------------------------------------

void GameWindow::noteSteeringInputA() { mouseSteeringTime += g_gameStep; }

void GameWindow::noteSteeringInputB() {
  // playStep adds the step to the idle time, so after this reset it measures how long ago the last
  // such input came.
  keyboardIdleTime = 0.0;
  keyboardSteeringTime += g_gameStep;
  keyboardUsed = true;
}

void GameWindow::noteSteeringInputC() {
  controllerIdleTime = 0.0;
  controllerSteeringTime += g_gameStep;
  controllerUsed = true;
}

// --- the entities' host -----------------------------------------------------------------

bool GameWindow::nearestGooPosition(const Point &p, Point &out) {
  // The largest double stands for nothing found yet. Squared distances are enough for comparing,
  // the first of two equal ones wins, and out is left alone when the result is false.
  double best = std::numeric_limits<double>::max();
  auto consider = [&](const Point &g) {
    const double d = (g.x - p.x) * (g.x - p.x) + (g.y - p.y) * (g.y - p.y);
    if (d < best) {
      best = d;
      out = g;
    }
  };
  for (const GooPtr &goo : goos)
    if (goo && !goo->isRemoved())
      consider(goo->getPosition());
  // Without a living goo, the nearest view centre.
  if (best == std::numeric_limits<double>::max())
    for (int i = 0; i < numViews && i < kMaxCameras; ++i)
      if (cameras[i])
        consider(cameras[i]->getPosition());
  return best != std::numeric_limits<double>::max();
}

ElementEntity *GameWindow::getGoo(int index) {
  return index >= 0 && static_cast<size_t>(index) < goos.size() ? goos[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

int GameWindow::getGooIndex(const ElementEntity &entity) {
  // Compared by address, so the old goo of a part change is not found once its clone has taken its
  // place.
  for (size_t i = 0; i < goos.size(); ++i)
    if (goos[i].get() == &entity)
      return static_cast<int>(i);
  return -1;
}

double GameWindow::getPartTransitionProgress() {
  // Outside a part change the progress reads as complete.
  return multiLevel && multiLevel->isTransitioning() ? multiLevel->getTransitionProgress() : 1.0;
}

const ViewCamera *GameWindow::getGooCamera(const ElementEntity &goo) {
  const int index = getGooIndex(goo);
  if (index < 0)
    return nullptr;
  return numViews > 1 ? getCamera(index) : getCamera(0);
}

void GameWindow::addDeadlyWarning(const ElementEntity &entity) {
  // Warnings are placed relative to the first camera, whichever view the entity is in; playStep
  // empties the list before each update of the entities.
  if (cameras[0])
    deadlyWarnings.add(entity.getPosition(), cameras[0]->getPosition());
}

bool GameWindow::getPlayerViewSize(int &width, int &height) {
  // Without a view both sizes keep the values the caller gave them.
  if (numViews <= 0)
    return false;
  width = Options::getInstance()->getViewportWidth();
  height = Options::getInstance()->getViewportHeight();
  return true;
}
