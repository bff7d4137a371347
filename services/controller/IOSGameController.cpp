/*
 * Holds one lazily created object of request flags, which clear lowers together without touching
 * availability.
 */
#include "services/controller/IOSGameController.h"

namespace {
IOSGameController *g_instance = nullptr;
}

IOSGameController *IOSGameController::getInstance() {
  if (!g_instance)
    g_instance = new IOSGameController();
  return g_instance;
}

void IOSGameController::destroyInstance() {
  delete g_instance;
  // Nulled so that a later getInstance makes a new object.
  g_instance = nullptr;
}

void IOSGameController::clear() {
  backRequested_ = false;
  for (bool &flag : otherRequests_)
    flag = false;
}
