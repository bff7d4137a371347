/*
 * Keeps one replaceable object behind a reference, with a do-nothing default for when none is
 * installed.
 */
#include "screens/host/InGameRoads.h"

#include "gui/host/HostSlot.h"

namespace {
InGameRoads g_neutral;
InGameRoads *g_installed = nullptr;
} // namespace

void installInGameRoads(InGameRoads *roads) { g_installed = roads; }

InGameRoads &inGameRoads() { return installedOr(g_installed, g_neutral); }
