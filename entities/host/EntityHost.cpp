/*
 * Keeps one table of two host pointers; installing copies or replaces entries, and the accessors
 * fall back to static neutral objects, so callers always get a usable reference.
 */
#include "entities/host/EntityHost.h"

#include "gui/host/HostSlot.h"

namespace {

EntitySoundsHost neutralSounds;
EntityGameWindowHost neutralGameWindow;

EntityHost installed;

} // namespace

void installEntityHost(const EntityHost &host) { installed = host; }
void resetEntityHost() { installed = EntityHost(); }
void installEntityGameWindow(EntityGameWindowHost *host) { installed.gameWindow = host; }

EntitySoundsHost &entitySounds() { return installedOr(installed.sounds, neutralSounds); }
EntityGameWindowHost &entityGameWindow() { return installedOr(installed.gameWindow, neutralGameWindow); }
