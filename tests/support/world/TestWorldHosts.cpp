/*
 * Connects the world's view settings to the values that tests set in WorldTestServices. Each read
 * is forwarded when it happens, so a test may change a size after the host was handed out.
 */
#include "tests/support/world/TestWorldHosts.h"

#include "tests/support/world/WorldTestServices.h"

namespace {

class ViewSettings : public ViewSettingsHost {
public:
  int viewportWidth() const override { return WorldTestServices::viewportWidth(); }
  int viewportHeight() const override { return WorldTestServices::viewportHeight(); }
  bool isSplitScreenVertical() const override {
    return WorldTestServices::isSplitScreenVertical();
  }
  int windowWidth() const override { return WorldTestServices::windowWidth(); }
  int windowHeight() const override { return WorldTestServices::windowHeight(); }
};

ViewSettings g_viewSettings;

} // namespace

namespace TestWorldHosts {

WorldHost worldHost() {
  WorldHost host;
  // Every host points to the same adapter, which holds no state, so hosts can share it freely.
  host.viewSettings = &g_viewSettings;
  return host;
}

} // namespace TestWorldHosts
