#pragma once
// One whole catalogue build per test suite, with the singletons the build
// fills forgotten before and after it.
#include "catalogue/Catalogue.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

#include <memory>

class BuiltCatalogue : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    forget();
    store.reset(new ElementEntityDefs(Catalogue::builders()));
  }
  static void TearDownTestSuite() {
    store.reset();
    forget();
  }
  static void forget() {
    ElementEntityDefs::deleteInstance();
    EatenEntityDefs::deleteInstance();
    EntityAICategories::deleteInstance();
    gooTypeId = -1;
  }
  inline static std::unique_ptr<ElementEntityDefs> store;
};
