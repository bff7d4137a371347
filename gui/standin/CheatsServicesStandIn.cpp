/*
 * Keeps one console flag and two refresh counters in a single function-local object, which the
 * free functions read and change in place.
 */
#include "CheatsServicesStandIn.h"

namespace {
struct Values {
  bool consoleOpen = false;
  int levelSelectRefreshes = 0;
  int modeSelectRefreshes = 0;
};
Values &values() {
  static Values v;
  return v;
}
} // namespace

namespace CheatsServicesStandIn {

bool isConsoleOpen() { return values().consoleOpen; }
void setConsoleVisible(bool visible) { values().consoleOpen = visible; }
void refreshLevelSelect() { ++values().levelSelectRefreshes; }
void refreshModeSelectLocks() { ++values().modeSelectRefreshes; }
int levelSelectRefreshes() { return values().levelSelectRefreshes; }
int modeSelectRefreshes() { return values().modeSelectRefreshes; }
// Assigning a new object brings back the defaults written in the struct, so a field added there is
// reset too.
void reset() { values() = Values(); }

} // namespace CheatsServicesStandIn
