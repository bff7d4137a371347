// What an entity answers about the entities it touches, and what eating,
// swallowing, biting and exploding do on the entity's side. The element
// engine calls eat, bite and explode after its physics step, never inside
// a Box2D callback, so bodies may be destroyed here.
#include "entities/entity/ElementEntity.h"

#include "entities/components/EntityColourModifier.h"
#include "entities/components/GooSoundSet.h"
#include "entities/components/StomachMeter.h"
#include "entities/controllers/EntityController.h"
#include "entities/host/EntityHost.h"
#include "gui/time/FrameTimer.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// The body's place in entity coordinates, or the fallback when there is no body.
Point bodyPosition(const b2Body *body, const Point &fallback) {
  if (!body)
    return fallback;
  const b2Vec2 p = body->GetPosition();
  return Point(p.x / ShapeDefs::kPhysicsScale, p.y / ShapeDefs::kPhysicsScale);
}

} // namespace

// The rule names its type by text; resolveRuleTypeIds later gives the rule set the lookup for such
// names.
void ElementEntity::addInteractionRule(const std::string &typeName, int condition, int result,
                                       bool deadlyEat) {
  InteractionRule rule;
  rule.typeName = typeName;
  rule.condition = condition;
  rule.result = result;
  rule.deadlyEat = deadlyEat;
  rules.insert(rule);
}

void ElementEntity::addInteractionRuleAll(int condition, int result) {
  InteractionRule rule;
  rule.all = true;
  rule.condition = condition;
  rule.result = result;
  rules.insert(rule);
}

int ElementEntity::interactionResult(const ElementEntity &other) const {
  return InteractionRules::decide(rules, *this, other);
}

// Anything that is not an ElementEntity has no rules to weigh and counts as Solid.
int ElementEntity::getInteractionResult(const WorldEntity &other) const {
  const ElementEntity *entity = dynamic_cast<const ElementEntity *>(&other);
  return entity ? interactionResult(*entity) : Solid;
}

// Stores an answer worked out from the rules as they are now. isDeadly trusts it, so it has to be
// refreshed after the rules change.
void ElementEntity::refreshGooInteractionFlag(int gooTypeId) {
  behaviour.neverEatsGoo = rules.neverEatsGoo(gooTypeId);
}

// The cheap flags come first, and alwaysDeadly wins even for a static entity. Otherwise the entity
// is deadly as soon as its rules would eat one of the window's current goos, so the answer can
// change with the goos present.
bool ElementEntity::isDeadly() const {
  if (behaviour.alwaysDeadly)
    return true;
  if (behaviour.neverEatsGoo || motion.isStatic)
    return false;
  EntityGameWindowHost &window = entityGameWindow();
  const int goos = window.getNumGoos();
  for (int i = 0; i < goos; ++i) {
    const ElementEntity *goo = window.getGoo(i);
    if (goo && interactionResult(*goo) == Eat)
      return true;
  }
  return false;
}

// Controllers keep rules of their own, so they need the same lookup as the entity.
void ElementEntity::resolveRuleTypeIds(const TypeIdLookup &lookup) {
  rules.resolveTypes(lookup);
  for (const boost::shared_ptr<EntityController> &controller : controllers)
    controller->resolveRuleTypes(lookup);
}

// --- eating ----------------------------------------------------------------

void ElementEntity::eat(const WorldEntityPtr &victimRef, const WorldEntityPtr &eaterRef) {
  ElementEntityPtr victim = boost::dynamic_pointer_cast<ElementEntity>(victimRef);
  if (!victim || victim.get() == this || victim->life.dead || life.dead)
    return;
  // Must come before destroyBody, because it reads the victim's body for the place where the
  // swallow starts.
  victim->onSwallowed(*this);
  // The reference the engine hands over also serves an eater that was
  // never given its self-reference.
  if (ElementEntityPtr me = boost::dynamic_pointer_cast<ElementEntity>(eaterRef))
    if (me.get() == this)
      victim->eater = me;
  victim->setRemoved(true);
  victim->destroyBody();
  victim->life.dead = true;
  // This shared reference keeps the victim alive after its removal, so updateSwallowed can play
  // out the shrinking.
  swallowed.push_back(victim);

  if (colourModifier)
    colourModifier->addTint(*this, *victim);
  EntityGameWindowHost &window = entityGameWindow();
  if (identity.isPlayer) {
    if (EntitySoundEffect *puff = entitySounds().findEffect("puff")) {
      float volume = 0.0f, pan = 0.0f;
      victim->effectLevel(volume, pan);
      puff->play(0.7f * volume, pan);
    }
  }
  if (stomach)
    stomach->add(*victim);

  if (behaviour.growsByEating) {
    const double rate =
        identity.isPlayer ? window.growthRateForSize(sizing.area) : window.getLevelGrowthRate();
    // With a goal of 1000 the cap is 1250: an eater of 1200 gaining 100 ends at 1250, not 1300,
    // while one already at 1400 stays at 1400.
    double newArea = sizing.area + victim->getArea() * rate;
    // Eating never grows past 1.25 times the part's goal, but a part
    // without a goal (0) caps nothing, and the cap never takes away what
    // the eater already has.
    if (level && level->getTriggerArea() > 0.0)
      newArea = std::min(newArea, std::max(1.25 * level->getTriggerArea(), sizing.area));
    // The shared size grows by the level's rate, not the player's size-dependent one, and the cap
    // above does not touch it.
    if (identity.isPlayer)
      window.addSharedSize(victim->getArea() * window.getLevelGrowthRate());
    setArea(newArea);
    // Holds at least half the victim's area on top of the new area: a new area of 1250 and a
    // victim of 100 give 1300. A larger value held from before is kept.
    sizing.heldArea = std::max(sizing.heldArea, newArea + victim->getArea() * 0.5);
  }
  // Restarted by every meal, including those of an eater that does not grow.
  sizing.holdTimer = 0.0;

  if (identity.isPlayer) {
    const int index = window.getGooIndex(*this);
    window.onEntityEaten(index, *victim);
  }
}

void ElementEntity::onSwallowed(ElementEntity &eaterEntity) {
  life.beingSwallowed = true;
  eater = boost::dynamic_pointer_cast<ElementEntity>(eaterEntity.self.lock());
  life.swallowTime = 0.0;
  life.swallowStart = bodyPosition(body, position);
  const Point eaterBody = bodyPosition(eaterEntity.body, eaterEntity.position);
  // Eating happens after the physics step, so the eater's body can be ahead of the position stored
  // at its last read-back. The midpoint of the two serves as its centre here.
  const Point mid((eaterBody.x + eaterEntity.position.x) / 2.0,
                  (eaterBody.y + eaterEntity.position.y) / 2.0);
  life.swallowOffset = Point(life.swallowStart.x - mid.x, life.swallowStart.y - mid.y);
  // Taken from the displayed area so that the shrinking starts at the size on screen.
  life.swallowStartArea = sizing.displayArea;
  life.swallowBurstDone = false;
  life.dead = true;
  soundOfBeingEaten();
  stopLoopChannels();
}

// The victim's area and its distance from the eater shrink together by the factor k. With a
// duration of 0.5 and a time of 0.2, t is 0.4 and k is 0.6, so 60 % of both remain. The clamp on t
// keeps k above 0, so the area never reaches zero.
void ElementEntity::stepSwallow() {
  life.swallowTime += g_gameStep;
  const double t = std::min(std::max(life.swallowTime / life.swallowDuration, 0.0001), 0.9999);
  const double k = 1.0 - t;
  setArea(k * life.swallowStartArea);
  setDisplayArea(k * life.swallowStartArea);
  // The eater is held weakly. If it is gone, the victim goes on shrinking where it is.
  ElementEntityPtr by = eater.lock();
  if (by)
    setPosition(Point(by->position.x + k * life.swallowOffset.x,
                      by->position.y + k * life.swallowOffset.y));
  // The flag lets the particles burst once, on the first tick past 30 %. A vanished eater counts
  // as no player.
  if (t > 0.3 && !life.swallowBurstDone) {
    life.swallowBurstDone = true;
    swallowEffects(by && by->isPlayer());
  }
}

void ElementEntity::updateSwallowed() {
  if (swallowed.empty())
    return;
  // A victim's update may not touch this list, but keep it alive anyway.
  std::vector<ElementEntityPtr> victims = swallowed;
  for (const ElementEntityPtr &victim : victims)
    victim->update();
  // Tests the raw time, because the clamped fraction in stepSwallow stops at 0.9999 and would
  // never show the end.
  swallowed.erase(std::remove_if(swallowed.begin(), swallowed.end(),
                                 [](const ElementEntityPtr &v) {
                                   return v->life.swallowTime >= v->life.swallowDuration;
                                 }),
                  swallowed.end());
}

// Only red, green and blue come from the modifier; the alpha is written back unchanged.
void ElementEntity::stepTint() {
  if (!colourModifier)
    return;
  colourModifier->update(*this);
  look.colour.set(static_cast<float>(colourModifier->getRed()),
                  static_cast<float>(colourModifier->getGreen()),
                  static_cast<float>(colourModifier->getBlue()), look.colour.a);
}

// --- biting ----------------------------------------------------------------

void ElementEntity::takeBite(WorldEntity &biterRef) {
  const ElementEntity *biter = dynamic_cast<const ElementEntity *>(&biterRef);
  // A new bite counts only when more than 1.5 has built up in sinceBite; earlier ones are ignored
  // without sound or loss.
  if (!biter || !(life.sinceBite > 1.5))
    return;
  soundOfBeingBitten();
  life.sinceBite = 0.0;
  const double amount = biter->biteFraction(sizing.area) * sizing.area;
  // A bite never leaves less than the initial area. From 100 with a fraction of 0.2 and an initial
  // area of 90, the result is 90, yet biteEffects still gets the full 20.
  setArea(std::max(sizing.area - amount, sizing.initialArea));
  if (identity.isPlayer)
    entityGameWindow().consumeSharedSize(*biter);
  biteEffects(*biter, amount);
}

// Reads the fraction off a line between the curve's two points, by how large the biter is against
// the victim, and holds it flat beyond either end. With 0.2 at ratio 1 and 0.4 at ratio 2, a biter
// of ratio 1.5 lies halfway and takes 0.3.
double ElementEntity::biteFraction(double victimArea) const {
  const BiteCurve &c = life.biteCurve;
  const double r = sizing.area * sizing.biteStrength / victimArea;
  double fraction = c.fraction2;
  // When the two ratios coincide there is no line to divide along, and fraction2 is used alone.
  if (!(std::fabs(c.ratio1 - c.ratio2) < 1e-8)) {
    const double along = std::min(std::max((r - c.ratio2) / (c.ratio1 - c.ratio2), 0.0), 1.0);
    // A victim of no area gives no usable ratio: the curve's low end.
    fraction = c.fraction2 + (c.fraction1 - c.fraction2) * (std::isnan(along) ? 0.0 : along);
  }
  // Applied after the curve and without a limit, so 0.3 becomes 1.5, more than the whole victim.
  // takeBite's lower bound on the area absorbs that.
  if (entityGameWindow().isDeadly())
    fraction *= 5.0;
  return fraction;
}

// The same product takeBite uses, worked out for a given area without changing either entity.
double ElementEntity::biteAmount(const ElementEntity &biter, double area) {
  return biter.biteFraction(area) * area;
}

// Equal fractions at both points make the curve flat, so the ratios, which are left alone, no
// longer matter.
void ElementEntity::setBiteFraction(double fraction) {
  life.biteCurve.fraction1 = fraction;
  life.biteCurve.fraction2 = fraction;
}

void ElementEntity::setBiteCurvePoint1(double fraction, double ratio) {
  life.biteCurve.fraction1 = fraction;
  life.biteCurve.ratio1 = ratio;
}

void ElementEntity::setBiteCurvePoint2(double fraction, double ratio) {
  life.biteCurve.fraction2 = fraction;
  life.biteCurve.ratio2 = ratio;
}

// --- exploding -------------------------------------------------------------

void ElementEntity::explode() {
  // An entity being swallowed already has its own ending, and the dead flag set below makes a
  // second call do nothing.
  if (life.beingSwallowed || life.dead)
    return;
  stopLoopChannels();
  // Sound and particles start while the entity still has its body; removal follows after.
  explosionEffects();
  setRemoved(true);
  destroyBody();
  life.dead = true;
}

// --- sounds of being eaten and bitten ----------------------------------------

void ElementEntity::soundOfBeingEaten() {
  // A sound set replaces the entity's own sound, so the two are never played together.
  if (soundSet)
    soundSet->playDie();
  else
    playOwnEatenSound();
}

// Chooses as soundOfBeingEaten does; takeBite reaches it only for bites that count.
void ElementEntity::soundOfBeingBitten() {
  if (soundSet)
    soundSet->playHurt();
  else
    playOwnBittenSound();
}
