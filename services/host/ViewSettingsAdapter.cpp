/*
 * Answers the world's view and window questions from the Options singleton, looked up anew in each
 * call. Without it, the qualified call runs the base class's own version; an unqualified one would
 * dispatch back here and recurse without end.
 */
#include "services/host/ViewSettingsAdapter.h"

#include "services/options/Options.h"

// Once shut-down has deleted the settings, the neutral answers stand.
int ViewSettingsAdapter::viewportWidth() const {
  const Options *o = Options::getInstance();
  return o ? o->getViewportWidth() : ViewSettingsHost::viewportWidth();
}
int ViewSettingsAdapter::viewportHeight() const {
  const Options *o = Options::getInstance();
  return o ? o->getViewportHeight() : ViewSettingsHost::viewportHeight();
}
bool ViewSettingsAdapter::isSplitScreenVertical() const {
  const Options *o = Options::getInstance();
  return o ? o->isSplitScreenVertical() : ViewSettingsHost::isSplitScreenVertical();
}
int ViewSettingsAdapter::windowWidth() const {
  const Options *o = Options::getInstance();
  return o ? o->getWidth() : ViewSettingsHost::windowWidth();
}
int ViewSettingsAdapter::windowHeight() const {
  const Options *o = Options::getInstance();
  // The window's height is the settings' screen height, as in SettingsAdapter.
  return o ? o->getScreenHeight() : ViewSettingsHost::windowHeight();
}
