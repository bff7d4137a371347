// Every test of the world runs with the framework's host doubles, the
// test view settings and the test entity catalogue in place.
#include <gtest/gtest.h>

#include "tests/world/WorldTestSupport.h"
#include "tests/support/gui/FakeGameHost.h"

namespace {

class WorldHostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    fakehost::install();
    installWorldHost(testWorldHost());
  }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new WorldHostEnvironment);

} // namespace
