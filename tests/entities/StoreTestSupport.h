#pragma once
// Definitions for store tests: a fresh type-name table, gallery catalogue
// and store per test, and a definition that records when the store asks it
// to resolve its rules.
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/RuleTypeNames.h"
#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stands in for the rules a definition will carry: resolves the names it
// was given and keeps the ids, and notes the order of the calls.
class RuleProbe : public ElementEntity {
public:
  RuleProbe(const std::string &name, bool newType, std::vector<std::string> *visits,
            std::vector<std::string> ruleNames = {})
      : visits(visits), ruleNames(std::move(ruleNames)) {
    setName(name, newType);
  }
  void resolveRuleTypes(RuleTypeNames &types) override {
    if (visits)
      visits->push_back(getName());
    resolved.clear();
    for (const std::string &n : ruleNames)
      resolved.push_back(types.resolve(n));
  }
  std::vector<std::string> *visits;
  std::vector<std::string> ruleNames;
  std::vector<int> resolved;
};

class EntitySingletonsFixture : public ::testing::Test {
protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {
    ElementEntityDefs::deleteInstance();
    ElementEntityDefs::setBuilders({});
    EatenEntityDefs::deleteInstance();
    EntityAICategories::deleteInstance();
    gooTypeId = -1;
  }
  // A base definition with a type of its own.
  static ElementEntityPtr base(const std::string &name) {
    ElementEntityPtr e(new ElementEntity());
    e->setName(name, true);
    return e;
  }
  // A level variant of a definition, keeping its type.
  static ElementEntityPtr variant(const ElementEntity &of, const std::string &name) {
    ElementEntityPtr e(new ElementEntity(of));
    e->setName(name, false);
    e->setIsLevelVariant(true);
    return e;
  }
};
