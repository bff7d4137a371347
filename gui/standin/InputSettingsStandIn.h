#pragma once
// Stand-in for the two settings the input state reads at its creation, until
// the settings service exists: the run counter (1 on a first start, as a
// fresh settings file has it) and whether game controllers are switched on
// when the input state is created (on by default).
namespace InputSettingsStandIn {

int numRuns();
void setNumRuns(int runs);

bool isJoystickOnNew();
void setJoystickOnNew(bool on);

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace InputSettingsStandIn
