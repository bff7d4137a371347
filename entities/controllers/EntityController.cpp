/*
 * Holds the state that steering controllers share: a timer that decides when to choose a target,
 * an ordered rule list that decides which entities count, and distances that depend on the phase.
 * think stores the phase and, once the period has run out, calls chooseTarget, which does nothing
 * in this base. The add methods all go through insertRule, and its ordering matters because
 * doesAffectEntity stops at the first match. Writing turns the same settings and rules into XML,
 * with some values replaced from fixed tables keyed by level and owner name.
 */
#include "entities/controllers/EntityController.h"

#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"

void EntityController::setUpdatePeriod(double min, double max) {
  updatePeriodMin = min;
  updatePeriodMax = max;
  randomisePeriod();
  // The new period has to be drawn before this line. Filled to an old period of 0.2 while the new
  // one is 0.5, the timer would not make the next think choose.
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
    // An all-types rule passes every named rule, so it cannot hide a more specific verdict behind
    // it.
    if (rule->allTypes && !existing.allTypes)
      continue;
    // Two all-types rules count as having the same name.
    const bool otherName =
        existing.typeName != rule->typeName && !(existing.allTypes && rule->allTypes);
    // The new rule stops in front of the first rule of another name, and with a size condition
    // also in front of its own name. If the list holds rat with SizeAll, a rat rule with a size
    // condition goes first; another rat rule with SizeAll then passes both and lands last.
    if (otherName || rule->condition != SizeAll)
      break;
  }
  // The position may be the end, which insert accepts, so an empty list needs no special case.
  rules.insert(at, rule);
}

bool EntityController::doesAffect(const WorldEntity &entity) const {
  // Every element of kind entity in a level of this game is an ElementEntity.
  const ElementEntity *other = dynamic_cast<const ElementEntity *>(&entity);
  return other && doesAffectEntity(*other);
}

// The size gate runs before the rules, so no rule can bring back an object it rejects. With a size
// ratio of 4, a mobile non-player owner of area 100 ignores a static non-player object of area 20,
// since 100 > 80, but goes on to the rules for one of area 25, since 100 > 100 fails.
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
  // NaN fails this comparison as well, so it leaves the old value in place just as a negative
  // number does.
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

// The first phase takes precedence over the active distance. previousActive is only compared by
// address, so null simply means that this controller was not the one steering.
double EntityController::getAffectDist(const EntityController *previousActive) const {
  if (firstPhase)
    return firstAffectDist;
  return activeAffectDistEnabled && previousActive == this ? activeAffectDist : affectDist;
}

// Works on the rule objects themselves, which copies of this controller share.
void EntityController::resolveRuleTypes(const TypeIdLookup &lookup) {
  for (const AffectEntityPtr &rule : rules)
    rule->resolveType(lookup);
}

void EntityController::think(bool inFirstPhase, const EntityController *previousActive) {
  // Stored before the early return, because getPriority and getAffectDist read it even for a
  // controller that sits the phase out.
  firstPhase = inFirstPhase;
  // Returning here also freezes the timer, so a controller that sat out resumes with the time it
  // had gathered before.
  if (firstPhase && !first && !(firstPriority > 0.0))
    return;
  thinkTimer += g_gameStep;
  if (thinkTimer >= updatePeriod) {
    // Overshoot is dropped, not carried over, so the interval is the period rounded up to whole
    // steps: a period of 0.2 with a step of 0.03 is reached on the seventh think, at 0.21.
    thinkTimer = 0.0;
    randomisePeriod();
    chooseTarget(previousActive);
  }
}

// --- writing ---------------------------------------------------------------
// The speeds and the rules that a few owners of a few levels were written
// with.

namespace {

// Speed and accel written in place of the controller's own. The first row
// that fits wins; kind -1 fits every controller.
struct WrittenPace {
  const char *level;
  const char *owner;
  int kind;
  double speed, accel;
};
// A row for one kind must stand before the -1 row of the same level and owner, which would
// otherwise catch it. In lab2a an evade controller of frog_lab1 gets 0.8 and 3.6, that owner's
// other controllers 0.5 and 2.0.
const WrittenPace kWrittenPaces[] = {
    {"lab2a", "frog_lab1", EntityController::Evade, 0.8, 3.6},
    {"lab2a", "frog_lab1", -1, 0.5, 2.0},
    {"dino4", "bambiraptor_dino1", EntityController::Attack, 1.0, 4.0},
    {"dino4", "bambiraptor_dino1", -1, 0.9, 3.8},
    {"dinotrex1a", "tyrannosaurus_dino2", -1, 0.65, 2.4},
    {"dinotrex1a", "struthiomimus_dino3", -1, 1.5, 6.0},
};

// Rules (condition all) an avoid controller of that owner gains when it is
// written.
struct WrittenExtraRules {
  const char *level;
  const char *owner;
  bool affect;
  std::vector<const char *> typeNames;
};
const WrittenExtraRules kWrittenExtraRules[] = {
    {"lab1b",
     "rat_lab1",
     false,
     {"candy_pink", "candy_purple", "candy_orange", "candy_yellow", "candy_brown", "candy_blue",
      "candy_green", "candy_red"}},
    {"dino3", "cimolestes_dino1", false, {"greygoo"}},
    {"dinotrex1a", "tyrannosaurus_dino2", true, {"tree_birch"}},
};

// Type names written as another name; level "" fits every level.
struct WrittenTypeName {
  const char *level;
  const char *typeName;
  const char *written;
};
const WrittenTypeName kWrittenTypeNames[] = {
    {"", "goo", "greygoo"},
    {"lab1c", "rat_base", "rat_lab1"},
    {"lab1c", "simon_base", "simon_lab1"},
    {"dino3", "larva_base", "larva_dino1"},
    {"dino3", "grasshopper_base", "grasshopper_dino2"},
    {"dino3", "shrew_base", "cimolestes_dino1"},
    {"dino4", "bambiraptor_base", "bambiraptor_dino1"},
    {"dino4", "shrew_base", "cimolestes_dino2"},
    {"dinotrex1a", "tyrannosaurus_base", "tyrannosaurus_dino2"},
    {"dino6", "styracosaurus_base", "styracosaurus_dino1"},
};

// Looks the name up once and does not look up the result again. shrew_base becomes
// cimolestes_dino1 in dino3 but cimolestes_dino2 in dino4, and a name without a fitting row comes
// back unchanged.
std::string writtenTypeName(const std::string &typeName, const std::string &levelName) {
  for (const WrittenTypeName &row : kWrittenTypeNames)
    if ((!*row.level || levelName == row.level) && typeName == row.typeName)
      return row.written;
  return typeName;
}

} // namespace

void EntityController::writeXml(XmlElement &element, const std::string &levelName) {
  // The table replaces only these local copies; the controller keeps its own speed and accel.
  double writtenSpeed = speed, writtenAccel = accel;
  const std::string ownerName = owner ? owner->getName() : std::string();
  for (const WrittenPace &row : kWrittenPaces)
    if (levelName == row.level && ownerName == row.owner &&
        (row.kind < 0 || row.kind == getKind())) {
      writtenSpeed = row.speed;
      writtenAccel = row.accel;
      break;
    }
  element.setDoubleAttribute("updateperiod", updatePeriod);
  element.setDoubleAttribute("speed", writtenSpeed);
  element.setDoubleAttribute("accel", writtenAccel);
  element.setDoubleAttribute("affectdist", affectDist);
  element.setDoubleAttribute("firstaffectdist", firstAffectDist);
  element.setDoubleAttribute("priority", priority);
  element.setDoubleAttribute("firstpriority", firstPriority);
  writeRules(element, levelName);
}

void EntityController::writeRules(XmlElement &element, const std::string &levelName) {
  const std::string ownerName = owner ? owner->getName() : std::string();
  // The extra rules go straight to the end of the list instead of through insertRule, so they
  // follow the rules already held and the loop below writes them with the rest.
  if (getKind() == Avoid)
    for (const WrittenExtraRules &row : kWrittenExtraRules)
      if (levelName == row.level && ownerName == row.owner)
        for (const char *typeName : row.typeNames)
          rules.push_back(makeRule(false, typeName, row.affect, SizeAll));
  // Children keep the list order, which carries meaning because the first matching rule decides.
  for (const AffectEntityPtr &rule : rules) {
    XmlElement child(rule->affect ? "affect" : "dontaffect");
    if (rule->allTypes)
      child.setBoolAttribute("all", true);
    else
      child.setStringAttribute("entitydef", writtenTypeName(rule->typeName, levelName));
    child.setStringAttribute("condition", sizeComparisonName(rule->condition));
    element.addChild(child);
  }
}
