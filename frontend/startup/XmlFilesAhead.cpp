#include "frontend/startup/XmlFilesAhead.h"

#include "entities/intersections/IntersectionsAhead.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/PlainXmlPrefetch.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"

void XmlFilesAhead::start() {
  // In the order start-up reads them: with a single worker thread the
  // first file wanted is never queued behind a later one.
  PlainXmlPrefetch::start(ImageMaps::defaultFilePath());
  PlainXmlPrefetch::start(StringTable::defaultFilePath());
  // The animation definitions, the entity intersections and the sound
  // effects are not read here: the entity definitions, built when first
  // needed, are the first to ask for them.
}

void XmlFilesAhead::dropUnclaimed() {
  AnimationDefs::dropReadAhead();
  PlainXmlPrefetch::dropUnclaimed();
  IntersectionsAhead::dropUnclaimed();
}
