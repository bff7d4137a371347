/*
 * Passes the framework's settings and display questions to the Options and DisplayModes
 * singletons. Nothing is cached: each settings call looks the singleton up again, so answers
 * follow the current settings.
 */
#include "services/host/SettingsHosts.h"

#include "services/display/DisplayModes.h"
#include "services/options/Options.h"

namespace {
// After shut-down the settings are gone for good: late questions get the
// defaults, and nothing is written.
Options &options() {
  if (Options *options = Options::getInstance())
    return *options;
  // Built on the first late call and shared by the later ones, so a late setHighDetail acts on
  // this object and not on saved settings.
  static Options defaults;
  return defaults;
}
} // namespace

int SettingsAdapter::getWidth() const { return options().getWidth(); }
int SettingsAdapter::getScreenHeight() const { return options().getScreenHeight(); }
int SettingsAdapter::getFullscreenDepth() const { return options().getFullscreenDepth(); }
bool SettingsAdapter::getVsync() const { return options().getVsync(); }
bool SettingsAdapter::isWindowed() const { return options().isWindowed(); }
std::string SettingsAdapter::getWindowTitle() const { return options().getWindowTitle(); }
void SettingsAdapter::chooseDisplayMode() { options().chooseDisplayMode(); }
bool SettingsAdapter::writeSettings() {
  // Asks the singleton directly and not through options(): otherwise a late call would write the
  // defaults over the player's settings. Once the settings are gone the answer is false.
  Options *options = Options::getInstance();
  return options && options->writeXML();
}
int SettingsAdapter::getNumRuns() const { return options().getNumRuns(); }
bool SettingsAdapter::isHighDetail() const { return options().isHighDetail(); }
void SettingsAdapter::setHighDetail(bool on) { options().setHighDetail(on); }
bool SettingsAdapter::isCustomCursor() const { return options().isCustomCursor(); }
bool SettingsAdapter::isJoystickOnNew() const { return options().isJoystickOnNew(); }

bool DisplayModesAdapter::isSupported(int width, int height, int depth, bool windowed) const {
  return DisplayModes::getInstance()->isSupported(width, height, depth, windowed);
}
