#include "standin/StandInHosts.h"

#include "standin/GooSizingStandIn.h"
#include "standin/LevelEntityStandIn.h"
#include "standin/WorldServicesStandIn.h"

namespace {

class ViewSettings : public ViewSettingsHost {
public:
  int viewportWidth() const override { return WorldServicesStandIn::viewportWidth(); }
  int viewportHeight() const override { return WorldServicesStandIn::viewportHeight(); }
  bool isSplitScreenVertical() const override {
    return WorldServicesStandIn::isSplitScreenVertical();
  }
  int windowWidth() const override { return WorldServicesStandIn::windowWidth(); }
  int windowHeight() const override { return WorldServicesStandIn::windowHeight(); }
};

class EntityCatalogue : public EntityCatalogueHost {
public:
  bool readsRecords() const override { return true; }
  ElementPtr readEntity(const std::string &definition, BinaryFile &file, int version,
                        LayerLevel *level, LevelRecordContext &context) override {
    return EntityDefsStandIn::readEntity(definition, file, version, level, context);
  }
  bool hasGooDefinition() const override { return GooSizingStandIn::hasGooDefinition(); }
  double gooAreaToScale(double area) const override { return GooSizingStandIn::areaToScale(area); }
  double gooScaleToArea(double width) const override { return GooSizingStandIn::scaleToArea(width); }
};

ViewSettings g_viewSettings;
EntityCatalogue g_entityCatalogue;

} // namespace

namespace StandInHosts {

WorldHost worldHost() {
  WorldHost host;
  host.viewSettings = &g_viewSettings;
  host.entityCatalogue = &g_entityCatalogue;
  return host;
}

} // namespace StandInHosts
