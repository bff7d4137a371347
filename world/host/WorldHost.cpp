/*
 * Keeps the one set of installed interfaces and answers each request with the installed object or
 * its neutral stand-by.
 */
#include "world/host/WorldHost.h"

#include "gui/host/HostSlot.h"

#include "gui/manager/Manager.h"

int ViewSettingsHost::layoutHeight() const {
  // Both sides must reach their mark: a 1280 x 720 window still gets 600.
  return windowWidth() >= 1024 && windowHeight() >= 768 ? 768 : 600;
}

Colour PartTablesHost::levelNameToColour(const std::string &) const {
  return Colour(0.5f, 0.5f, 0.5f, 1.0f);
}

SafeAreaInsets safeAreaInsets() {
  SafeAreaInsets insets;
  insets.left = Manager::getLeftInset();
  insets.bottom = Manager::getBottomInset();
  insets.right = Manager::getRightInset();
  insets.top = Manager::getTopInset();
  return insets;
}

namespace {

ViewSettingsHost neutralViewSettings;
EntityCatalogueHost neutralEntityCatalogue;
PartTablesHost neutralPartTables;

WorldHost installed;

} // namespace

// Replaces the whole set, so an entry left null drops what an earlier call installed for it.
void installWorldHost(const WorldHost &host) { installed = host; }
void resetWorldHost() { installed = WorldHost(); }

ViewSettingsHost &viewSettings() { return installedOr(installed.viewSettings, neutralViewSettings); }
EntityCatalogueHost &entityCatalogue() {
  return installedOr(installed.entityCatalogue, neutralEntityCatalogue);
}
PartTablesHost &partTables() { return installedOr(installed.partTables, neutralPartTables); }
