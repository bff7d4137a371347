#include "frontend/startup/XmlFilesAhead.h"

#include "entities/intersections/EntityIntersections.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "services/audio/SoundEffectSystem.h"

void XmlFilesAhead::start() {
  // The largest first: the worker threads take them in this order.
  PlainXmlPrefetch::start(AnimationDefs::defaultFilePath());
  PlainXmlPrefetch::start(StringTable::defaultFilePath());
  PlainXmlPrefetch::start(EntityIntersections::defaultFilePath());
  PlainXmlPrefetch::start(ImageMaps::defaultFilePath());
  PlainXmlPrefetch::start(SoundEffectSystem::defaultFilePath());
}

void XmlFilesAhead::dropUnclaimed() { PlainXmlPrefetch::dropUnclaimed(); }
