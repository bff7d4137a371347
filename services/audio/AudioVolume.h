#pragma once
// Settings hold volumes from 0 to 1; KSound takes 0 to 100.
#include <string>

namespace AudioVolume {

// floor(v x 100 + 0.5): music and the intro loop.
int music(double volume);
// The product x 100 with the fraction cut off: effects and loop sounds.
int effect(double fileVolume, double playVolume, double effectVolume);

// The settings as they are now; a fresh file's values while there are no
// settings yet.
double musicSetting();
double effectSetting();

} // namespace AudioVolume
