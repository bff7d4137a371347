/*
 * Resets the process-wide settings and puts the frame timer on a counted clock before a game, then
 * undoes both afterwards; forgetSettings() serves both ends.
 */
#include "tests/frontend/support/SteadyStart.h"

#include "frontend/app/Composition.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"

#include <cstdint>

namespace {

// The timer reads it once a tick.
uint32_t g_now = 0;
// The first reading after useSteadyClock() is 16, the second 32.
uint32_t steadyClock() { return g_now += 16; }

void forgetSettings() {
  Options::destroyInstance();
  DisplayModes::destroyInstance();
  AppShell::resetSwitches();
  Manager::resetBootProgress();
}

} // namespace

namespace steadystart {

void prepare() {
  forgetSettings();
  Composition::install();
  useSteadyClock();
}

void useSteadyClock() {
  g_now = 0;
  // The timer goes before its clock is swapped.
  FrameTimer::destroy();
  FrameTimer::setClock(&steadyClock);
}

void release() {
  FrameTimer::destroy();
  FrameTimer::setClock(nullptr);
  forgetSettings();
}

} // namespace steadystart
