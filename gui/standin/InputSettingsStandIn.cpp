/*
 * Holds a counter and a switch in file-wide variables; reset repeats their initial values, so
 * change both places together.
 */
#include "InputSettingsStandIn.h"

namespace {
int g_numRuns = 1;
bool g_joystickOnNew = true;
} // namespace

namespace InputSettingsStandIn {

int numRuns() { return g_numRuns; }
void setNumRuns(int runs) { g_numRuns = runs; }

bool isJoystickOnNew() { return g_joystickOnNew; }
void setJoystickOnNew(bool on) { g_joystickOnNew = on; }

void reset() {
  g_numRuns = 1;
  g_joystickOnNew = true;
}

} // namespace InputSettingsStandIn
