/*
 * Turns fractional volumes into whole sound levels and reads the current settings, with a default
 * while no Options instance exists.
 */
#include "services/audio/AudioVolume.h"

#include "gui/util/NumberUtils.h"
#include "services/options/Options.h"


namespace AudioVolume {

int music(double volume) { return roundToInt(volume * 100.0); }

int effect(double fileVolume, double playVolume, double effectVolume) {
  double x = fileVolume * playVolume * effectVolume * 100.0;
  // Cuts towards zero on both sides: 13.75 gives 13 and -13.75 gives -13.
  return x >= 0.0 ? floorToInt(x) : ceilToInt(x);
}

// Both settings start at this value in a fresh settings file.
constexpr double kDefaultVolume = 0.55;

double musicSetting() {
  Options *options = Options::peekInstance();
  return options ? options->getMusicVolume() : kDefaultVolume;
}

double effectSetting() {
  Options *options = Options::peekInstance();
  return options ? options->getEffectVolume() : kDefaultVolume;
}

} // namespace AudioVolume
