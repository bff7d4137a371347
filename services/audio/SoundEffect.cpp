/*
 * Decides whether a request to play is heard and on which sample of the pool. Requests that are
 * too quiet or that nearly repeat a recent start are dropped first; the rest go to an idle sample,
 * or to the quietest busy one if they are louder. The effect volume is read from the owner at each
 * start.
 */
#include "services/audio/SoundEffect.h"

#include "engine/platform/KRandom.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/audio/SoundSample.h"

#include <cmath>

SoundEffect::SoundEffect(const SoundEffectSystem *owner, double minTimeApart)
    : owner_(owner), minTimeApart_(minTimeApart) {}

SoundEffect::~SoundEffect() = default;

void SoundEffect::addSample(std::unique_ptr<SoundSample> sample) {
  samples_.push_back(std::move(sample));
}

void SoundEffect::play(float volume, float pan) {
  // Also drops NaN.
  if (!(volume >= 0.05f) || samples_.empty())
    return;
  // The same sound again right away at nearly the same loudness adds
  // nothing but noise.
  for (const auto &sample : samples_) {
    // With a minimum of 0.1, a sample at volume 0.5 started 0.05 ago blocks a request at 0.55 but
    // not one at 0.7.
    if (sample->isPlaying() && sample->sinceStart() < minTimeApart_ &&
        std::fabs(sample->getVolume() - volume) < 0.1f)
      return;
  }
  const int n = static_cast<int>(samples_.size());
  // With three samples and first at 2, the order tried is 2, 0, 1, so an idle one is found
  // wherever the walk begins.
  const int first = KRandom::next() % n;
  for (int i = 0; i < n; ++i) {
    SoundSample *sample = samples_[static_cast<size_t>((first + i) % n)].get();
    if (!sample->isPlaying()) {
      sample->start(volume, pan, owner_->getEffectVolume());
      return;
    }
  }
  SoundSample *quietest = samples_[0].get();
  for (const auto &sample : samples_)
    if (sample->getVolume() < quietest->getVolume())
      quietest = sample.get();
  if (volume > quietest->getVolume())
    quietest->start(volume, pan, owner_->getEffectVolume());
}

bool SoundEffect::isPlaying() const {
  for (const auto &sample : samples_)
    if (sample->isPlaying())
      return true;
  return false;
}

void SoundEffect::stop() {
  for (const auto &sample : samples_)
    sample->halt();
}
