#pragma once
// One sample of a sound effect. Its timer runs for the sample's length from
// each start; the expiry marks it no longer playing. Timers advance by the
// game step, so "since it started" is game time.
#include "gui/time/EggTimer.h"

#include <memory>
#include <string>

class KSound;

class SoundSample : public HGUI::EggTimer {
public:
  // fileName without folder or extension; volume from the file.
  SoundSample(const std::string &fileName, float sampleVolume);
  ~SoundSample() override;

  // The sound the system loads the file into.
  KSound *getSound() const { return sound_.get(); }
  // After loading: the timer runs for the sound's length.
  void markLoaded();
  // Halts a running play, then plays at (volume, pan) with the effect
  // volume applied.
  void start(float volume, float pan, double effectVolume);
  // Halts the channel; the sample is idle.
  void halt();
  void expired() override;

  bool isPlaying() const { return playing_; }
  bool isLoaded() const { return loaded_; }
  float getVolume() const { return volume_; }
  float getPan() const { return pan_; }
  float getSampleVolume() const { return sampleVolume_; }
  const std::string &getFileName() const { return fileName_; }
  // Game time since the last start.
  double sinceStart() const { return getElapsed(); }

private:
  std::unique_ptr<KSound> sound_;
  bool playing_ = false;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
  float sampleVolume_ = 1.0f;
  bool loaded_ = false;
  std::string fileName_;
};
