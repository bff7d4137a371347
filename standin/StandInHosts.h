#pragma once
// The stand-ins behind the framework's and the world's host interfaces,
// until the real services, entities and screens implement them. Each
// adapter forwards to its stand-in's functions.
#include "gui/host/GameHost.h"
#include "world/host/WorldHost.h"

namespace StandInHosts {

// Every interface the stand-ins serve (the loading text, the settings, the
// display modes and the script host are the real ones and not among them;
// the tick hooks leave the intro loop and the music to the services).
HGUI::GameHost gameHost();
// The view settings only: the entity catalogue is the entities' own.
WorldHost worldHost();

} // namespace StandInHosts
