// The entity's controllers: which one steers, and the copy's own set of
// rules, controllers and (empty) components.
#include "entities/entity/ElementEntity.h"

#include "entities/components/EntityColourModifier.h"
#include "entities/components/EntityOnGround.h"
#include "entities/components/GooSoundSet.h"
#include "entities/components/PushBooster.h"
#include "entities/components/SqueezeTracker.h"
#include "entities/components/StomachMeter.h"
#include "entities/controllers/EntityController.h"
#include "entities/controllers/ImpactTracker.h"
#include "entities/host/EntityHost.h"

// Rules are copied and controllers cloned, while components are created anew wherever the source
// has one. Each clone is given this entity as its owner, so it does not go on working for the
// source.
void ElementEntity::copyRulesAndParts(const ElementEntity &source) {
  rules = source.rules.copy(entityGameWindow().isDeadly());
  for (const boost::shared_ptr<EntityController> &controller : source.controllers) {
    boost::shared_ptr<EntityController> copy = controller->clone();
    copy->setOwner(this);
    controllers.push_back(copy);
    // Matched by pointer, so the copy's active controller is its own clone and not the one that
    // belongs to the source.
    if (source.activeController == controller)
      activeController = copy;
  }
  // A copy never inherits a component's state.
  if (source.squeezeTracker)
    createSqueezeTracker();
  if (source.onGround)
    createOnGround();
  if (source.impactTracker)
    createImpactTracker();
  if (source.stomach)
    createStomach();
  if (source.soundSet)
    createSoundSet();
  if (source.colourModifier)
    createColourModifier();
  if (source.pushBooster)
    createPushBooster();
  copyBehaviourRecords(source);
}

// Each of these create methods puts a fresh component in place, and one that was already there is
// released together with its state.
void ElementEntity::createSqueezeTracker() { squeezeTracker.reset(new SqueezeTracker()); }
void ElementEntity::createOnGround() { onGround.reset(new EntityOnGround()); }
void ElementEntity::createImpactTracker() { impactTracker.reset(new ImpactTracker()); }
void ElementEntity::createStomach() { stomach.reset(new StomachMeter()); }
void ElementEntity::createSoundSet() { soundSet.reset(new GooSoundSet()); }
void ElementEntity::createColourModifier() { colourModifier.reset(new EntityColourModifier()); }
void ElementEntity::createPushBooster() { pushBooster.reset(new PushBooster()); }

// A null controller is ignored. One that reports isFirst takes over at once, even from an earlier
// active one; the others wait for chooseController to pick them.
void ElementEntity::addController(const boost::shared_ptr<EntityController> &controller) {
  if (!controller)
    return;
  controller->setOwner(this);
  controllers.push_back(controller);
  if (controller->isFirst()) {
    activeController = controller;
    behaviour.activeIsFirst = true;
  }
}

// An index outside the list gives an empty pointer, so callers must check the result.
boost::shared_ptr<EntityController> ElementEntity::getController(int index) const {
  if (index < 0 || index >= getControllerCount())
    return boost::shared_ptr<EntityController>();
  return controllers[static_cast<size_t>(index)];
}

bool ElementEntity::activeControllerIs(const ElementEntity *entity) const {
  return activeController && activeController->isTargeting(entity);
}

// Lets the controllers think, settles which one is active, then steers with that one alone. A dead
// entity drops its active controller and does nothing more.
void ElementEntity::chooseController() {
  if (life.dead) {
    activeController.reset();
    return;
  }
  if (controllers.empty())
    return;
  // A lone controller is used without looking at its priority, so it steers even at priority 0,
  // which would not win among several.
  if (controllers.size() == 1) {
    const boost::shared_ptr<EntityController> &only = controllers.front();
    if (!activeController)
      activeController = only;
    only->think(behaviour.activeIsFirst, only.get());
    behaviour.activeIsFirst = only->isFirst();
  } else {
    // Taken before the loop so that every controller is told the same previous choice, whatever
    // this round decides.
    const EntityController *previous = activeController.get();
    boost::shared_ptr<EntityController> best;
    double bestPriority = 0.0;
    for (const boost::shared_ptr<EntityController> &controller : controllers) {
      controller->think(behaviour.activeIsFirst, previous);
      const double p = controller->getCurrentPriority();
      // The strict comparison from 0 means a priority of 0 or less never wins and a tie goes to
      // the earlier controller: with 2, 5 and 5 the second one is chosen. If none is above 0, no
      // controller is active and nothing steers this tick.
      if (p > bestPriority) {
        bestPriority = p;
        best = controller;
      }
    }
    activeController = best;
    behaviour.activeIsFirst = best && best->isFirst();
  }
  if (activeController)
    activeController->steer();
}

// Reaches the controllers in the list at the time of the call; addController itself passes no
// level on.
void ElementEntity::setLevel(Level *newLevel) {
  level = newLevel;
  for (const boost::shared_ptr<EntityController> &controller : controllers)
    controller->setWorld(newLevel);
}
