#pragma once
// The stand-ins behind the world's host interfaces, until the entities and
// the settings implement them. Each adapter forwards to its stand-in's
// functions.
#include "world/host/WorldHost.h"

namespace StandInHosts {

// The view settings and the entity catalogue.
WorldHost worldHost();

} // namespace StandInHosts
