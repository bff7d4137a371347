/*
 * Plays one loaded sound and runs a timer beside it, so that the playing flag falls either through
 * halt or when the timer expires. markLoaded has to come before start, because it gives the timer
 * the sound's length.
 */
#include "services/audio/SoundSample.h"

#include "engine/sdl/KSound.h"
#include "services/audio/AudioVolume.h"

#include <algorithm>

SoundSample::SoundSample(const std::string &fileName, float sampleVolume)
    : sound_(new KSound()), sampleVolume_(sampleVolume), fileName_(fileName) {}

SoundSample::~SoundSample() = default;

void SoundSample::markLoaded() {
  setDuration(sound_->getDuration());
  loaded_ = true;
}

void SoundSample::halt() {
  sound_->stopSample();
  playing_ = false;
  stop();
}

void SoundSample::start(float volume, float pan, double effectVolume) {
  if (playing_)
    halt();
  // An expired timer still counts as running until stopped.
  stop();
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  pan_ = std::clamp(pan, -1.0f, 1.0f);
  // The volume is set before playing, so the sample does not begin at the level of its previous
  // play.
  sound_->setVolume(AudioVolume::effect(sampleVolume_, volume_, effectVolume));
  sound_->playSample();
  playing_ = true;
  reset();
  HGUI::EggTimer::start();
}

void SoundSample::expired() { playing_ = false; }
