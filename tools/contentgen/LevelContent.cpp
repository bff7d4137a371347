/*
 * Produces the game's level content in one pass: art first, then the level set, whose returned
 * hunters the scripts take, and the screens last.
 */
#include "tools/contentgen/LevelContent.h"

#include "tools/contentgen/CatalogueNames.h"
#include "tools/contentgen/LevelArt.h"
#include "tools/contentgen/LevelScreens.h"
#include "tools/contentgen/LevelScripts.h"
#include "tools/contentgen/LevelSet.h"

namespace contentgen {

void writeLevelContent(Content &content) {
  addLevelArt(content);
  const LevelHunters hunters = writeLevelSet(content, readCatalogueNames());
  writeLevelScripts(content, hunters);
  writeLevelScreens(content);
}

} // namespace contentgen
