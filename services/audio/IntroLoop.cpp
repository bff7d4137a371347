/*
 * Plays one looping sound and moves its volume over time. A timed fade only sets flags and resets
 * the clock; update then advances it and sets the volume as a share of volume_. Both directions
 * share one clock and duration, so a new timed fade replaces the one under way.
 */
#include "services/audio/IntroLoop.h"

#include "engine/sdl/KSound.h"
#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "services/audio/AudioVolume.h"

#include <algorithm>

namespace {
IntroLoop *g_instance = nullptr;
}

IntroLoop *IntroLoop::getInstance() {
  if (!g_instance)
    g_instance = new IntroLoop(AppFolders::getInstance()->getSoundsFolder() + "alwaysloop.ogg",
                               AudioVolume::musicSetting());
  return g_instance;
}

IntroLoop *IntroLoop::peekInstance() { return g_instance; }

void IntroLoop::destroyInstance() {
  delete g_instance;
  // Cleared so that a later getInstance builds a new loop.
  g_instance = nullptr;
}

IntroLoop::IntroLoop(const std::string &path, double volume)
    : sound_(new KSound()), volume_(volume) {
  if (!sound_->loadStreamedLoop(path.c_str()))
    DebugFile::getInstance()->write("intro loop failed to load");
}

IntroLoop::~IntroLoop() = default;

bool IntroLoop::isPlaying() const { return sound_->isPlaying(); }

// Only stored; the sound takes it with the next play or fade step, whereas refreshVolume applies
// its value at once.
void IntroLoop::setVolume(double volume) { volume_ = volume; }

void IntroLoop::startAtFullVolume() {
  sound_->setVolume(AudioVolume::music(volume_));
  if (!sound_->isPlaying())
    sound_->playSample();
}

void IntroLoop::play() {
  fadingOut_ = false;
  fadingIn_ = false;
  startAtFullVolume();
}

void IntroLoop::fadeIn(double seconds) {
  fadeDuration_ = seconds;
  fadingOut_ = false;
  if (seconds > 0.0) {
    fadingIn_ = true;
    fadeElapsed_ = 0.0;
    // Silenced before it starts, so nothing is heard at an earlier volume ahead of the first
    // update.
    sound_->setVolume(0);
    // A loop that already plays only takes the new volume.
    sound_->playSample();
  } else {
    fadingIn_ = false;
    startAtFullVolume();
  }
}

void IntroLoop::fadeOut(double seconds) {
  fadeDuration_ = seconds;
  if (seconds > 0.0) {
    fadingOut_ = true;
    fadingIn_ = false;
    fadeElapsed_ = 0.0;
  } else {
    fadingOut_ = false;
    sound_->stopSample();
  }
}

void IntroLoop::refreshVolume() {
  volume_ = AudioVolume::musicSetting();
  sound_->setVolume(AudioVolume::music(volume_));
}

void IntroLoop::update(double step) {
  if (fadingOut_) {
    fadeElapsed_ += step;
    // Halfway through a fade with volume_ 0.8 this gives 0.5 x 0.8 = 0.4, sent as 40. The clamp
    // catches a last step that overshoots the duration.
    double p = std::clamp(1.0 - fadeElapsed_ / fadeDuration_, 0.0, 1.0);
    sound_->setVolume(AudioVolume::music(p * volume_));
    if (fadeElapsed_ >= fadeDuration_) {
      fadingOut_ = false;
      sound_->stopSample();
    }
  } else if (fadingIn_) {
    fadeElapsed_ += step;
    double p = std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0);
    sound_->setVolume(AudioVolume::music(p * volume_));
    if (fadeElapsed_ >= fadeDuration_)
      fadingIn_ = false;
  }
}
