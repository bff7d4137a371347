#pragma once
// The stand-in behind the world's view settings, until the settings
// implement them. The adapter forwards to its stand-in's functions.
#include "world/host/WorldHost.h"

namespace StandInHosts {

// The view settings; the entity catalogue is the entities' own.
WorldHost worldHost();

} // namespace StandInHosts
