#include "services/controller/IOSGameController.h"

#include <gtest/gtest.h>

// Nothing on the desktop raises a request: every query answers false, tick
// after tick, and clearing keeps the controller available.
TEST(IOSGameController, NoRequestsOnTheDesktop) {
  IOSGameController *c = IOSGameController::getInstance();
  EXPECT_EQ(IOSGameController::getInstance(), c);
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_TRUE(c->isAvailable());
    EXPECT_FALSE(c->isRequested());
    EXPECT_FALSE(c->isOtherRequested());
    c->clear();
  }
  IOSGameController::destroyInstance();
  EXPECT_FALSE(IOSGameController::getInstance()->isRequested());
  IOSGameController::destroyInstance();
}
