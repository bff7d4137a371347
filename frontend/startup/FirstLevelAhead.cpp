#include "frontend/startup/FirstLevelAhead.h"

#include "catalogue/Catalogue.h"
#include "entities/intersections/EntityIntersections.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/anim/AnimationDefs.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffectSystem.h"

namespace {
bool g_started = false;
} // namespace

void FirstLevelAhead::start() {
  if (g_started)
    return;
  g_started = true;
  if (!ElementEntityDefs::peekInstance()) {
    // Queued in the order the build wants them: the tables first, the
    // intersections by the fifth builder, the animations and samples when
    // the first representation and sound ask.
    Catalogue::readAhead();
    IntersectionsAhead::start(EntityIntersections::defaultFilePath());
    if (!AnimationDefs::peekInstance())
      AnimationDefs::readAhead(AnimationDefs::defaultFilePath());
    if (!SoundEffectSystem::peekInstance())
      SoundEffectSystem::prepareSamplesAhead();
  }
  MusicSystem::getInstance();
}

bool FirstLevelAhead::started() { return g_started; }

void FirstLevelAhead::reset() {
  g_started = false;
  AnimationDefs::dropReadAhead();
  IntersectionsAhead::dropUnclaimed();
}
