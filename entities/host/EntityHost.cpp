#include "entities/host/EntityHost.h"

namespace {

EntitySoundsHost neutralSounds;
EntityGameWindowHost neutralGameWindow;

EntityHost installed;

template <typename T> T &either(T *chosen, T &neutral) { return chosen ? *chosen : neutral; }

} // namespace

void installEntityHost(const EntityHost &host) { installed = host; }
void resetEntityHost() { installed = EntityHost(); }
void installEntityGameWindow(EntityGameWindowHost *host) { installed.gameWindow = host; }

EntitySoundsHost &entitySounds() { return either(installed.sounds, neutralSounds); }
EntityGameWindowHost &entityGameWindow() { return either(installed.gameWindow, neutralGameWindow); }
