#pragma once
// A named sound effect: a small pool of alternative samples. A play picks a
// free sample at random; plays that are too quiet, or that repeat a sample
// started just before at nearly the same volume, are dropped; when every
// sample is busy the quietest is replaced, but only by a louder play.
#include <memory>
#include <vector>

class SoundEffectSystem;
class SoundSample;

class SoundEffect {
public:
  SoundEffect(const SoundEffectSystem *owner, double minTimeApart);
  ~SoundEffect();
  SoundEffect(const SoundEffect &) = delete;
  SoundEffect &operator=(const SoundEffect &) = delete;

  void addSample(std::unique_ptr<SoundSample> sample);

  // volume 0..1, pan -1..1 (recorded, not applied).
  void play(float volume, float pan);
  bool isPlaying() const;
  void stop();

  double getMinTimeApart() const { return minTimeApart_; }
  bool isLoaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }
  int getSampleCount() const { return static_cast<int>(samples_.size()); }
  SoundSample *getSample(int index) const { return samples_[static_cast<size_t>(index)].get(); }

private:
  const SoundEffectSystem *owner_;
  std::vector<std::unique_ptr<SoundSample>> samples_;
  double minTimeApart_;
  bool loaded_ = false;
};
