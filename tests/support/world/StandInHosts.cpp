/*
 * Lets the world read its view settings from the WorldServicesStandIn functions. The adapter keeps
 * no values itself, so a change made there shows at the next read, even through a WorldHost handed
 * out earlier.
 */
#include "tests/support/world/StandInHosts.h"

#include "tests/support/world/WorldServicesStandIn.h"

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

ViewSettings g_viewSettings;

} // namespace

namespace StandInHosts {

WorldHost worldHost() {
  WorldHost host;
  // A bare pointer, so the adapter is a global that outlives the returned host.
  host.viewSettings = &g_viewSettings;
  return host;
}

} // namespace StandInHosts
