/*
 * Carries a level object through creation, copying, its physics body, its tick, its size and its
 * sound references. Area drives size: each tick the display area moves toward the area, the
 * display area gives the width, and refresh derives height, draw scale and diagonal from that
 * width before rebuilding the body. A world must be set before a body can exist, and bodies are
 * neither made nor destroyed while that world steps. Areas and widths pass one check that refuses
 * unusable values and leaves the old size standing. An object with an emitter skips nearly all of
 * this and only runs the emitter.
 */
#include "entities/entity/ElementEntity.h"

#include "entities/emitter/EntityEmitter.h"

#include "engine/src/generic/KEngine.h"
#include "entities/components/EntityColourModifier.h"
#include "entities/components/EntityOnGround.h"
#include "entities/components/GooSoundSet.h"
#include "entities/components/PushBooster.h"
#include "entities/components/SqueezeTracker.h"
#include "entities/components/StomachMeter.h"
#include "entities/controllers/EntityController.h"
#include "entities/controllers/ImpactTracker.h"
#include "entities/emitter/EntityEmitter.h"
#include "entities/host/EntityHost.h"
#include "entities/types/EntityAICategories.h"
#include "gui/data/StringTable.h"
#include "gui/sprite/Sprite.h"
#include "gui/time/FrameTimer.h"
#include "world/element/BodyLink.h"
#include "world/quadtree/QuadTree.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

ElementEntity::ElementEntity() : shapes(new ShapeDefs()) {}

// The sprite is duplicated because each copy draws and animates its own, while the shape set is
// shared by pointer. Members left out of the list, such as body, world and loop channels, start at
// their defaults, so a copy of a living entity still has to be given a world and a body.
ElementEntity::ElementEntity(const ElementEntity &source)
    : WorldEntity(source), identity(source.identity), position(source.position), look(source.look),
      sprite(source.sprite ? new Sprite(*source.sprite) : nullptr), sizing(source.sizing),
      motion(source.motion), waterForces(source.waterForces), behaviour(source.behaviour),
      life(source.life), sounds(source.sounds), visualReps(source.visualReps),
      shapes(source.shapes) {
  copyRulesAndParts(source);
}

// The order matters: destroyBody does nothing without a world, so the world is released last,
// after the body is gone.
ElementEntity::~ElementEntity() {
  sprite.reset();
  waterForces.clear();
  destroyBody();
  swallowed.clear();
  stopLoopChannels();
  shapes.reset();
  self.reset();
  world.reset();
}

ElementEntityPtr ElementEntity::cloneInto() const {
  return ElementEntityPtr(new ElementEntity(*this));
}

// --- identity ------------------------------------------------------------

void ElementEntity::setName(const std::string &newName, bool newType) {
  identity.name = newName;
  if (newType)
    identity.typeId = EntityAICategories::getInstance()->add(newName);
}

void ElementEntity::setDisplayName(const std::string &key) {
  identity.displayName = StringTable::getInstance()->getString(key);
}

// --- Element -------------------------------------------------------------

void ElementEntity::setPosition(const Point &p) {
  // The new position is stored first because the quadtree files the entity by its current bounds.
  position = p;
  QuadTree::refile(*this, quadNode);
}

void ElementEntity::scaleBy(double factor) {
  if (acceptSize(factor, "scale factor"))
    setWidth(sizing.width * factor);
}

// Each value builds on the one before, and the body comes after them because createBody reads the
// diagonal. With width 50, natural width 100 and natural diameter 120, the draw scale is 0.5 and
// the diagonal 60.
void ElementEntity::refresh() {
  sizing.height = sizing.width * sizing.aspectRatio;
  sizing.drawScale = sizing.width / sizing.natWidth;
  sizing.diagonal = sizing.drawScale * sizing.natDiameter;
  rebuildBody();
  visualReps.ensureCurrent();
}

double ElementEntity::getMaxSide() const { return std::max(sizing.width, sizing.height); }

void ElementEntity::setWorld(boost::shared_ptr<b2World> physicsWorld,
                             boost::weak_ptr<Element> selfRef) {
  world = physicsWorld;
  self = selfRef;
}

// Does nothing when a body already exists, so a repeated call cannot leave a second one in the
// world.
void ElementEntity::createBody() {
  // An emitter's owner takes no part in the world.
  if (!world || body || !shapes || emitter)
    return;
  // Box2D does not allow bodies to be created during a step, for example from a contact callback.
  // The entity stays without a body until a later call.
  if (world->IsLocked()) {
    KEngine::log("%s: no body made while the physics world steps", getDebugName().c_str());
    return;
  }
  if (shapes->shapes.empty())
    return;
  // A squeezing goo is built narrower than it is drawn.
  const double width = squeezeTracker && squeezeTracker->isSqueezing()
                           ? areaToWidth(squeezeTracker->getSqueezeArea())
                           : sizing.width;
  body = shapes->createFixtures(*world, position.x, position.y, look.angle, look.flipY,
                                motion.linearDamping, motion.angularDamping, self, width,
                                sizing.diagonal < 40.0, false, motion.isStatic);
  if (body && pushBooster)
    pushBooster->onBodyCreated(*this);
}

// When the world is locked the pointer is kept along with the body, so createBody still sees a
// body and a later call can destroy it.
void ElementEntity::destroyBody() {
  if (!world || !body)
    return;
  if (world->IsLocked()) {
    KEngine::log("%s: body kept while the physics world steps", getDebugName().c_str());
    return;
  }
  BodyLink::destroyBody(world.get(), body);
  body = nullptr;
}

int ElementEntity::getUpdateGroup() const {
  return motion.isStatic ? UpdateWhenInView : UpdateAlways;
}

void ElementEntity::releaseLinks() {
  emitter.reset();
  swallowed.clear();
  controllers.clear();
  activeController.reset();
}

void ElementEntity::update() {
  // An emitter's owner is only the template of its copies.
  if (emitter) {
    emitter->update();
    return;
  }
  stepAge();
  // The physics result is taken over before the controllers think, so they steer from where the
  // body is now.
  stepBody();
  stepTint();
  updateSwallowed();
  chooseController();
  checkOutsideLevel();
  life.sinceBite += g_gameStep;
  // A change of size refreshes the entity and may replace its body, so the steps below must read
  // the body member again and not use a pointer taken earlier.
  followArea(g_gameStep);
  if (life.beingSwallowed)
    stepSwallow();
  if (motion.waddle && body)
    stepWaddle();
  stepWater();
  if (!life.dead && motion.steerByHeading)
    dampSideways();
  // What is drawn and heard.
  stepVisualRep();
  if (!life.dead && sounds.loopSound)
    updateLoopSounds();
  stepSprite();
  if (isDeadly())
    entityGameWindow().addDeadlyWarning(*this);
  // Cleared last, so the flag holds throughout the entity's first full tick.
  life.justAdded = false;
}

// --- WorldEntity ---------------------------------------------------------

bool ElementEntity::isFreshSpawn() const { return life.spawned && life.age < 3.0; }

// --- size ----------------------------------------------------------------

bool ElementEntity::acceptSize(double value, const char *what) const {
  // NaN and infinity fail the first test, zero and negative values the second.
  if (std::isfinite(value) && value > 0.0)
    return true;
  // One line per definition: a bad value tends to repeat every tick.
  static std::set<std::string> reported;
  // The set is keyed by name alone and lasts for the whole run: after a bad area is logged, a bad
  // width under the same name is refused silently.
  if (reported.insert(identity.name).second)
    KEngine::log("%s: %s %g ignored", getDebugName().c_str(), what, value);
  return false;
}

// Inverse of widthToArea. With aspect ratio 0.5 and coverage 0.8, width 10 gives area 100 x 0.5 x
// 0.8 = 40, and 40 / 0.8 / 0.5 = 100 leads back to width 10.
double ElementEntity::areaToWidth(double value) const {
  return std::sqrt(value / sizing.coverage / sizing.aspectRatio);
}

double ElementEntity::widthToArea(double value) const {
  return value * value * sizing.aspectRatio * sizing.coverage;
}

void ElementEntity::setArea(double value) {
  if (!acceptSize(value, "area"))
    return;
  sizing.area = value;
  // A negative initial area means none has been set yet; once it is set, later calls change only
  // the area.
  if (sizing.initialArea >= 0.0)
    return;
  sizing.initialArea = value;
  // Only a player's first area starts the shared size: later areas come
  // from eating and biting, which book their own change.
  if (identity.isPlayer)
    entityGameWindow().setSharedSize(value);
}

// The tolerance spares a body rebuild for changes too small to see. Both checks come before the
// first write, so a refused value leaves display area and width in agreement.
void ElementEntity::setDisplayArea(double value) {
  if (std::fabs(sizing.displayArea - value) <= 0.01)
    return;
  if (!acceptSize(value, "display area"))
    return;
  // A valid area can still give an unusable width, for instance an infinite one when the coverage
  // is 0.
  const double w = areaToWidth(value);
  if (!acceptSize(w, "width"))
    return;
  sizing.displayArea = value;
  sizing.width = w;
  refresh();
}

void ElementEntity::setInitialArea(double value) {
  if (acceptSize(value, "initial area"))
    sizing.initialArea = value;
}

void ElementEntity::setWidth(double value) {
  if (acceptSize(value, "width"))
    sizing.width = value;
}

void ElementEntity::setAreaFromWidth() {
  // Needed even though setDisplayArea refreshes too: that call returns early when the area is
  // within 0.01 of the present one, and the new width would then never reach the height, scale and
  // body.
  refresh();
  const double a = widthToArea(sizing.width);
  if (!acceptSize(a, "area"))
    return;
  setDisplayArea(a);
  setArea(a);
  // A copy sized by an emitter or a spawn keeps the area of its source as
  // initial area otherwise, and bites would hold it at that floor.
  sizing.initialArea = a;
}

// For the first 1.15 s of the hold timer the target is the held area; after that the held area
// tracks the real one. Growth and shrinking both stop exactly at the target and never pass it.
void ElementEntity::followArea(double step) {
  sizing.holdTimer += step;
  double target;
  if (sizing.holdTimer < 1.15) {
    target = sizing.heldArea;
  } else {
    sizing.heldArea = sizing.area;
    target = sizing.area;
  }
  if (target > sizing.displayArea) {
    // Growth runs at twice the target per second: from 50 toward 100 with a step of 0.1, the next
    // value is 50 + 20 = 70.
    double next = sizing.displayArea + 2.0 * target * step;
    // Passing the target during a hold ends the hold early, so the next tick heads for the real
    // area.
    if (next > target)
      endGrowthHold();
    next = std::min(std::max(next, 0.0), target);
    setDisplayArea(next);
  }
  if (sizing.displayArea > target) {
    // Shrinking speeds up with both the gap and the present size: from 100 toward 50 with a step
    // of 0.1, the drop is (100 + 200) x 0.1 = 30, giving 70.
    double next = sizing.displayArea -
                  (2.0 * (sizing.displayArea - target) + 2.0 * sizing.displayArea) * step;
    next = std::min(std::max(next, target), DBL_MAX);
    setDisplayArea(next);
  }
}

void ElementEntity::endGrowthHold() {
  // Any value past the 1.15 s limit would do; this one is far beyond it.
  sizing.holdTimer = 1000.0;
  sizing.heldArea = sizing.area;
}

void ElementEntity::setCoverage(double value) {
  if (!sizing.coverageFixed)
    sizing.coverage = value;
}

void ElementEntity::setCoverageFixed(double value) {
  // Writes without looking at the flag, so a later fixed value replaces an earlier one, while
  // setCoverage no longer has any effect.
  sizing.coverage = value;
  sizing.coverageFixed = true;
}

// --- behaviour -----------------------------------------------------------

void ElementEntity::setLifetime(double seconds) {
  life.lifetime = seconds;
  life.hasLifetime = true;
}

// --- sounds --------------------------------------------------------------

void ElementEntity::setEatenSound(const std::string &soundName) {
  sounds.eatenSound = entitySounds().findEffect(soundName);
}

void ElementEntity::setExplodeSound(const std::string &soundName) {
  sounds.explodeSound = entitySounds().findEffect(soundName);
}

void ElementEntity::setShootSound(const std::string &soundName) {
  sounds.shootSound = entitySounds().findEffect(soundName);
}

void ElementEntity::setBittenSound(const std::string &soundName) {
  sounds.bittenSound = entitySounds().findEffect(soundName);
}

void ElementEntity::setLoopSound(const std::string &soundName) {
  sounds.loopSound = entitySounds().findLoop(soundName);
}

void ElementEntity::setLoopSoundFirst(const std::string &soundName) {
  sounds.loopSoundFirst = entitySounds().findLoop(soundName);
}

void ElementEntity::setNeededSounds() {
  // A sound that was never set or whose name was not found is null and is skipped.
  for (EntitySoundEffect *effect :
       {sounds.eatenSound, sounds.explodeSound, sounds.shootSound, sounds.bittenSound})
    if (effect)
      effect->setNeeded();
  for (EntityLoopSound *loop : {sounds.loopSound, sounds.loopSoundFirst})
    if (loop)
      loop->setNeeded();
}

// Only the number is dropped, with no stop call, because the channel is already gone. The two
// slots are tested separately since both may refer to the same loop on different channels.
void ElementEntity::forgetLoopChannel(const EntityLoopSound *loop, int channel) {
  if (!loop)
    return;
  if (loop == sounds.loopSound && channel == loopChannel)
    loopChannel = -1;
  if (loop == sounds.loopSoundFirst && channel == loopChannelFirst)
    loopChannelFirst = -1;
}

// The channel returns to -1, meaning none, even when there is no loop to stop, so calling this
// again does nothing.
void ElementEntity::stopLoopChannel() {
  if (loopChannel >= 0 && sounds.loopSound)
    sounds.loopSound->stopChannel(loopChannel);
  loopChannel = -1;
}

void ElementEntity::stopFirstLoopChannel() {
  if (loopChannelFirst >= 0 && sounds.loopSoundFirst)
    sounds.loopSoundFirst->stopChannel(loopChannelFirst);
  loopChannelFirst = -1;
}

void ElementEntity::stopLoopChannels() {
  stopLoopChannel();
  stopFirstLoopChannel();
}
