/*
 * Deletes the entity singletons one by one, writing each log line before its deletion, so if
 * shut-down stops short the last line tells which one was under way.
 */
#include "entities/store/EntitySingletons.h"

#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "gui/app/DebugFile.h"

namespace EntitySingletons {

void deleteAll() {
  DebugFile *log = DebugFile::getInstance();
  log->write("Delete ElementEntityDefs Instance");
  ElementEntityDefs::deleteInstance();
  log->write("Delete EatenEntityDefs Instance");
  EatenEntityDefs::deleteInstance();
  log->write("Delete EntityAICategories Instance");
  EntityAICategories::deleteInstance();
}

} // namespace EntitySingletons
