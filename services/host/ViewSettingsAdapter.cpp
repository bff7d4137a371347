#include "services/host/ViewSettingsAdapter.h"

#include "services/options/Options.h"

int ViewSettingsAdapter::viewportWidth() const { return Options::getInstance()->getViewportWidth(); }
int ViewSettingsAdapter::viewportHeight() const { return Options::getInstance()->getViewportHeight(); }
bool ViewSettingsAdapter::isSplitScreenVertical() const {
  return Options::getInstance()->isSplitScreenVertical();
}
int ViewSettingsAdapter::windowWidth() const { return Options::getInstance()->getWidth(); }
int ViewSettingsAdapter::windowHeight() const { return Options::getInstance()->getScreenHeight(); }
