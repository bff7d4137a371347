// Every test of the framework runs with the host doubles in place.
#include <gtest/gtest.h>

#include "tests/support/gui/FakeGameHost.h"

namespace {

class FakeHostEnvironment : public ::testing::Environment {
public:
  void SetUp() override { fakehost::install(); }
};

::testing::Environment *const g_environment =
    ::testing::AddGlobalTestEnvironment(new FakeHostEnvironment);

} // namespace
