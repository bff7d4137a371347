/*
 * Keeps an entity's interaction rules in the order they are tried and answers questions by taking
 * the first match. Position therefore carries meaning: insert chooses it, and decide and
 * neverEatsGoo depend on it. Named rules match by type id, so resolveTypes has to run before
 * either is asked.
 */
#include "entities/rules/InteractionRules.h"

#include "entities/entity/ElementEntity.h"

void InteractionRules::insert(const InteractionRule &rule) {
  auto at = rules.begin();
  for (; at != rules.end(); ++at) {
    const InteractionRule &existing = *at;
    // An all-rule walks past the named rules, which it would otherwise hide from the search.
    if (rule.all && !existing.all)
      continue;
    if (rule.condition == SizeAll &&
        (existing.typeName == rule.typeName || (rule.all && existing.all)))
      continue;
    // A rule with a size condition stops at the head of its group, so the latest one inserted is
    // tried first.
    break;
  }
  rules.insert(at, rule);
}

// With a size ratio of 4 and a static b of area 10, a moving a of area 41 gets 0, while one of
// area 40 goes on to the rules.
int InteractionRules::decide(const InteractionRules &list, const ElementEntity &a,
                             const ElementEntity &b) {
  // A moving entity passes through a static one much smaller than itself.
  if (!a.isPlayer() && !b.isPlayer() && !a.isStatic() && b.isStatic() &&
      a.getArea() > b.getArea() * a.getSizeRatio())
    return 0;
  for (const InteractionRule &rule : list.rules) {
    if (!rule.all && rule.typeId != b.getTypeId())
      continue;
    if (compareSizes(rule.condition, a, b))
      return rule.result;
  }
  return 1;
}

void InteractionRules::resolveTypes(const TypeIdLookup &lookup) {
  for (InteractionRule &rule : rules)
    if (!rule.all)
      rule.typeId = lookup(rule.typeName);
}

// Only result 2 counts as eating, so a deadly-mode copy can answer differently from its source. A
// "larger" rule asks whether 1 > 10, fails, and leaves the answer to a later rule.
bool InteractionRules::neverEatsGoo(int gooTypeId) const {
  for (const InteractionRule &rule : rules) {
    // Without a goo type only all-rules speak about goos.
    if (!rule.all && (gooTypeId < 0 || rule.typeId != gooTypeId))
      continue;
    // An owner of area 10 against a goo of area 1.
    if (compareValues(rule.condition, 10.0, 1.0))
      return rule.result != 2;
  }
  return true;
}

InteractionRules InteractionRules::copy(bool deadlyMode) const {
  InteractionRules out;
  out.rules = rules;
  if (deadlyMode)
    for (InteractionRule &rule : out.rules)
      if (rule.deadlyEat && rule.result == 3)
        rule.result = 2;
  return out;
}
