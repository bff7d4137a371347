#pragma once
// An entity's answers about the entities it touches. Each rule names a type
// (or all types), a size condition and a result; the first rule that
// applies decides. The element engine combines the answers of both
// entities of a contact into what happens.
#include "entities/rules/SizeComparison.h"

#include <string>
#include <vector>

class ElementEntity;

struct InteractionRule {
  bool all = false;
  // Empty for an all-rule.
  std::string typeName;
  // -1 until resolved, or when the name is not a type.
  int typeId = -1;
  // 0 ignore, 1 solid, 2 eat, 3 bite, 4 explode, 5 bite and explode.
  int result = 0;
  // Of the other entity against the rule's owner.
  int condition = SizeAll;
  // In deadly mode a bite of this rule becomes eating.
  bool deadlyEat = false;
};

class InteractionRules {
public:
  // Rules about named types stay ahead of all-rules; a rule with a size
  // condition goes ahead of the catch-all rules of its type.
  void insert(const InteractionRule &rule);
  // A's answer about B: 0 when A is much larger than a static B (neither a
  // player), else the first applicable rule's result, else 1 (solid).
  static int decide(const InteractionRules &rules, const ElementEntity &a, const ElementEntity &b);
  void resolveTypes(const TypeIdLookup &lookup);
  // True unless the first rule that would apply to a goo one tenth of the
  // owner's area (an all-rule or one naming the goo's type) eats it.
  bool neverEatsGoo(int gooTypeId) const;
  // The rules as a copied entity gets them: in deadly mode a bite flagged
  // deadlyEat becomes eating.
  InteractionRules copy(bool deadlyMode) const;

  const std::vector<InteractionRule> &getRules() const { return rules; }
  size_t size() const { return rules.size(); }

private:
  std::vector<InteractionRule> rules;
};
