#pragma once
// Test view settings behind the world's host interface, for world tests
// that run without the game's settings. The adapter forwards to them.
#include "world/host/WorldHost.h"

namespace TestWorldHosts {

// The view settings; the entity catalogue is the entities' own.
WorldHost worldHost();

} // namespace TestWorldHosts
