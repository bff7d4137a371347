/*
 * Hands out a fixed set of looping channels to entities that call play on every update. A request
 * first tries to refresh the channel it already holds, then takes an idle one, then displaces the
 * quietest. Displacement sends no message: the channel's entity pointer is simply overwritten, and
 * the old holder finds out when its next play no longer matches. stopChannel is the path that does
 * notify the holder.
 */
#include "services/audio/LoopSound.h"

#include "engine/sdl/KSound.h"
#include "services/audio/AudioVolume.h"
#include "services/audio/SoundEffectSystem.h"

#include <algorithm>

LoopChannel::LoopChannel(LoopSound *owner, const std::string &fileName, float loopVolume)
    : sound(new KSound()), owner(owner), loopVolume(loopVolume), fileName(fileName) {}

LoopChannel::~LoopChannel() = default;

LoopSound::LoopSound(const SoundEffectSystem *owner, const std::string &fileName, int channels,
                     float loopVolume)
    : owner_(owner) {
  // At least one channel always exists, so play can start its quietest search at channel 0.
  int count = std::clamp(channels, kMinChannels, kMaxChannels);
  for (int i = 0; i < count; ++i)
    channels_.push_back(std::make_unique<LoopChannel>(this, fileName, loopVolume));
}

LoopSound::~LoopSound() = default;

LoopChannel *LoopSound::getChannel(int index) const {
  if (index < 0 || index >= getChannelCount())
    return nullptr;
  return channels_[static_cast<size_t>(index)].get();
}

// The effect volume is read from the owner on each call, so a changed setting reaches a held
// channel at its holder's next play.
void LoopSound::applyVolume(LoopChannel &channel) {
  channel.sound->setVolume(
      AudioVolume::effect(channel.loopVolume, channel.volume, owner_->getEffectVolume()));
}

void LoopSound::take(int c, float volume, float pan, LoopSoundHolder *entity) {
  LoopChannel &channel = *channels_[static_cast<size_t>(c)];
  channel.entity = entity;
  channel.volume = std::clamp(volume, 0.0f, 1.0f);
  applyVolume(channel);
  channel.pan = std::clamp(pan, -1.0f, 1.0f);
  channel.sound->playSample();
}

int LoopSound::play(float volume, float pan, int index, LoopSoundHolder *entity) {
  LoopChannel *held = getChannel(index);
  // Also drops NaN.
  if (!(volume >= 0.1f)) {
    if (held)
      stopChannel(index);
    return -1;
  }
  // The index alone proves nothing, since a louder entity may have taken the channel since; only a
  // matching entity may adjust it without restarting the sample.
  if (held && held->entity == entity) {
    held->volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(*held);
    held->pan = std::clamp(pan, -1.0f, 1.0f);
    return index;
  }
  const int n = getChannelCount();
  for (int c = 0; c < n; ++c) {
    if (!channels_[static_cast<size_t>(c)]->sound->isPlaying()) {
      take(c, volume, pan, entity);
      return c;
    }
  }
  int quietest = 0;
  for (int c = 1; c < n; ++c)
    if (channels_[static_cast<size_t>(c)]->volume <
        channels_[static_cast<size_t>(quietest)]->volume)
      quietest = c;
  // With channels at 0.5, 0.3 and 0.8, a request at 0.4 takes channel 1, while one at 0.3 gets -1
  // because equal loudness does not displace.
  if (volume > channels_[static_cast<size_t>(quietest)]->volume) {
    take(quietest, volume, pan, entity);
    return quietest;
  }
  return -1;
}

void LoopSound::stopChannel(int index) {
  LoopChannel *channel = getChannel(index);
  if (!channel || !channel->loaded)
    return;
  LoopSoundHolder *entity = channel->entity;
  // Cleared before the callback, so a holder that calls back into this loop sound finds the
  // channel already released.
  channel->entity = nullptr;
  if (entity)
    entity->loopChannelReleased(this);
  channel->sound->stopSample();
}

void LoopSound::stopAll() {
  for (int c = 0; c < getChannelCount(); ++c)
    stopChannel(c);
}

void LoopSound::forgetHolder(LoopSoundHolder *entity) {
  // Goes through all channels, because one entity may hold several.
  for (auto &channel : channels_) {
    if (channel->entity != entity)
      continue;
    channel->entity = nullptr;
    channel->sound->stopSample();
  }
}
