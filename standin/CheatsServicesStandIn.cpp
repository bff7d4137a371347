/*
 * Counts the calls to two refresh functions, which do nothing else, so that a caller can read how
 * often each ran; reset puts both counts back to zero.
 */
#include "standin/CheatsServicesStandIn.h"

namespace {
struct Values {
  int levelSelectRefreshes = 0;
  int modeSelectRefreshes = 0;
};
Values &values() {
  static Values v;
  return v;
}
} // namespace

namespace CheatsServicesStandIn {

void refreshLevelSelect() { ++values().levelSelectRefreshes; }
void refreshModeSelectLocks() { ++values().modeSelectRefreshes; }
int levelSelectRefreshes() { return values().levelSelectRefreshes; }
int modeSelectRefreshes() { return values().modeSelectRefreshes; }
void reset() { values() = Values(); }

} // namespace CheatsServicesStandIn
