// Every test of the front end runs with what the program entry installs.
#include <gtest/gtest.h>

#include "frontend/app/Composition.h"

namespace {

class CompositionEnvironment : public ::testing::Environment {
public:
  void SetUp() override { Composition::install(); }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new CompositionEnvironment);

} // namespace
