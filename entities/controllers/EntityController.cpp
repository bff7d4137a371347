#include "entities/controllers/EntityController.h"

#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"

void EntityController::setUpdatePeriod(double min, double max) {
  updatePeriodMin = min;
  updatePeriodMax = max;
  randomisePeriod();
  thinkTimer = updatePeriod;
}

void EntityController::randomisePeriod() {
  updatePeriod = randomBetween(updatePeriodMin, updatePeriodMax);
}

namespace {

AffectEntityPtr makeRule(bool allTypes, const std::string &typeName, bool affect, int condition) {
  AffectEntityPtr rule(new AffectEntity());
  rule->allTypes = allTypes;
  rule->typeName = typeName;
  rule->affect = affect;
  rule->condition = condition;
  return rule;
}

} // namespace

void EntityController::addAffect(const std::string &typeName, int condition) {
  insertRule(makeRule(false, typeName, true, condition));
}

void EntityController::addDontAffect(const std::string &typeName, int condition) {
  insertRule(makeRule(false, typeName, false, condition));
}

void EntityController::addAffectAll(int condition) {
  insertRule(makeRule(true, "", true, condition));
}

void EntityController::addDontAffectAll(int condition) {
  insertRule(makeRule(true, "", false, condition));
}

void EntityController::insertRule(const AffectEntityPtr &rule) {
  if (!rule)
    return;
  auto at = rules.begin();
  for (; at != rules.end(); ++at) {
    const AffectEntity &existing = **at;
    if (rule->allTypes && !existing.allTypes)
      continue;
    const bool otherName =
        existing.typeName != rule->typeName && !(existing.allTypes && rule->allTypes);
    if (otherName || rule->condition != SizeAll)
      break;
  }
  rules.insert(at, rule);
}

bool EntityController::doesAffect(const WorldEntity &entity) const {
  // Every element of kind entity in a level of this game is an ElementEntity.
  const ElementEntity *other = dynamic_cast<const ElementEntity *>(&entity);
  return other && doesAffectEntity(*other);
}

bool EntityController::doesAffectEntity(const ElementEntity &other) const {
  if (!owner)
    return false;
  // A mobile entity ignores a static object much smaller than itself.
  if (!owner->isPlayer() && !other.isPlayer() && !owner->isStatic() && other.isStatic() &&
      owner->getArea() > other.getArea() * owner->getSizeRatio())
    return false;
  for (const AffectEntityPtr &rule : rules)
    if (rule->matches(*owner, other))
      return rule->affect;
  return false;
}

void EntityController::setPriority(double p) {
  if (p >= 0.0)
    priority = p;
}

void EntityController::setFirstPriority(double p) {
  if (p >= 0.0)
    firstPriority = p;
}

void EntityController::setAffectDist(double d) {
  if (d >= 0.0)
    affectDist = d;
}

void EntityController::setFirstAffectDist(double d) {
  if (d >= 0.0)
    firstAffectDist = d;
}

void EntityController::setActiveAffectDist(bool enabled, double d) {
  activeAffectDistEnabled = enabled;
  activeAffectDist = d;
}

double EntityController::getAffectDist(const EntityController *previousActive) const {
  if (firstPhase)
    return firstAffectDist;
  return activeAffectDistEnabled && previousActive == this ? activeAffectDist : affectDist;
}

void EntityController::resolveRuleTypes(const TypeIdLookup &lookup) {
  for (const AffectEntityPtr &rule : rules)
    rule->resolveType(lookup);
}

void EntityController::think(bool inFirstPhase, const EntityController *previousActive) {
  firstPhase = inFirstPhase;
  if (firstPhase && !first && !(firstPriority > 0.0))
    return;
  thinkTimer += g_gameStep;
  if (thinkTimer >= updatePeriod) {
    thinkTimer = 0.0;
    randomisePeriod();
    chooseTarget(previousActive);
  }
}
