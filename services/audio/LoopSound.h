#pragma once
// A named looping sound with a fixed number of channels that entities
// borrow while they sound. An entity asks every update with the channel it
// holds; a quieter request loses to the channels in use, a louder one takes
// over the quietest.
#include <memory>
#include <string>
#include <vector>

class KSound;
class LoopSound;
class SoundEffectSystem;

// What a loop sound needs of the entity that holds one of its channels:
// being told that the channel was taken back. The entity implements it.
class LoopSoundHolder {
public:
  virtual ~LoopSoundHolder() = default;
  // The entity forgets the channel it held of that loop sound.
  virtual void loopChannelReleased(LoopSound *loop) = 0;
};

struct LoopChannel {
  LoopChannel(LoopSound *owner, const std::string &fileName, float loopVolume);
  ~LoopChannel();

  std::unique_ptr<KSound> sound;
  LoopSound *owner;
  float volume = 1.0f;
  float pan = 0.0f;
  float loopVolume = 1.0f;
  LoopSoundHolder *entity = nullptr;
  bool loaded = false;
  std::string fileName;
};

class LoopSound {
public:
  static constexpr int kMinChannels = 1;
  static constexpr int kMaxChannels = 16;

  // channels is clamped to 1..16.
  LoopSound(const SoundEffectSystem *owner, const std::string &fileName, int channels,
            float loopVolume);
  ~LoopSound();
  LoopSound(const LoopSound &) = delete;
  LoopSound &operator=(const LoopSound &) = delete;

  // The channel entity now holds, or -1. index is the channel it held
  // (-1 for none).
  int play(float volume, float pan, int index, LoopSoundHolder *entity);
  // Tells the holder, forgets it and halts the channel.
  void stopChannel(int index);
  void stopAll();
  // Halts the channels the entity holds without telling it; for an entity
  // that goes away while it sounds.
  void forgetHolder(LoopSoundHolder *entity);

  int getChannelCount() const { return static_cast<int>(channels_.size()); }
  LoopChannel *getChannel(int index) const;
  bool isLoaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

private:
  // Takes channel c for the entity at the volume and pan.
  void take(int c, float volume, float pan, LoopSoundHolder *entity);
  void applyVolume(LoopChannel &channel);

  const SoundEffectSystem *owner_;
  std::vector<std::unique_ptr<LoopChannel>> channels_;
  bool loaded_ = false;
};
