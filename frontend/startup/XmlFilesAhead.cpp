#include "frontend/startup/XmlFilesAhead.h"

#include "entities/intersections/EntityIntersections.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "services/audio/SoundEffectSystem.h"

void XmlFilesAhead::start() {
  // In the order start-up reads them: with a single worker thread the
  // first file wanted is never queued behind a later one.
  PlainXmlPrefetch::start(ImageMaps::defaultFilePath());
  PlainXmlPrefetch::start(StringTable::defaultFilePath());
  PlainXmlPrefetch::start(AnimationDefs::defaultFilePath());
  // Its entries and shapes are read on the worker as well.
  IntersectionsAhead::start(EntityIntersections::defaultFilePath());
  PlainXmlPrefetch::start(SoundEffectSystem::defaultFilePath());
}

void XmlFilesAhead::dropUnclaimed() {
  PlainXmlPrefetch::dropUnclaimed();
  IntersectionsAhead::dropUnclaimed();
}
