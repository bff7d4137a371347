#pragma once
// The script host and the audio behind the framework's host interfaces,
// and their start-up and shut-down steps, for the composition root to
// install.
#include "gui/host/GameHost.h"

namespace ServicesHosts {

// The script host over ScriptManager (created on first use).
HGUI::ScriptHost *scriptHost();
// Ticks the intro loop and the music every update; the other hooks go to
// others (not owned, kept; null: nothing).
HGUI::TickServicesHost *tickServices(HGUI::TickServicesHost *others);

// Start-up: "Play IntroLoop".
void playIntroLoop();
// Shut-down: the script host, the music, the intro loop and the sound
// effects, each after its line in the debug log.
void deleteInstances();

} // namespace ServicesHosts
