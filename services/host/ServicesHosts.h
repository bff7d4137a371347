#pragma once
// The script host behind the framework's host interface, and the start-up
// and shut-down steps of the script host and the audio, for the
// composition root to install (the audio's ticks are in ServiceTicks).
#include "gui/host/GameHost.h"

namespace ServicesHosts {

// The script host over ScriptManager (created on first use).
HGUI::ScriptHost *scriptHost();

// Start-up: "Play IntroLoop".
void playIntroLoop();
// Shut-down: the script host, the music, the intro loop and the sound
// effects, each after its line in the debug log.
void deleteInstances();

} // namespace ServicesHosts
