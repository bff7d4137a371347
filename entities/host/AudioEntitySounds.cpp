/*
 * Wraps named effects and loop sounds of the sound-effect system as objects entities can keep. The
 * wrappers store the name and look the sound up again on every call, so a call does nothing once
 * the system is gone. For loops, a Holder per entity stands between the system and the entity:
 * play records the channel in it, and a channel taken back travels through it to the entity.
 */
#include "entities/host/AudioEntitySounds.h"

#include "entities/entity/ElementEntity.h"
#include "services/audio/LoopSound.h"
#include "services/audio/SoundEffect.h"
#include "services/audio/SoundEffectSystem.h"

class AudioEntitySounds::Effect : public EntitySoundEffect {
public:
  explicit Effect(std::string name) : name(std::move(name)) {}
  void setNeeded() override {}
  void play(float volume, float pan) override {
    if (SoundEffect *effect = find())
      effect->play(volume, pan);
  }
  bool isPlaying() const override {
    SoundEffect *effect = find();
    return effect && effect->isPlaying();
  }
  void stop() override {
    if (SoundEffect *effect = find())
      effect->stop();
  }

private:
  // Looked up each time: the system may have gone at shut-down.
  SoundEffect *find() const {
    SoundEffectSystem *system = SoundEffectSystem::peekInstance();
    return system ? system->getEffect(name) : nullptr;
  }
  std::string name;
};

class AudioEntitySounds::Loop : public EntityLoopSound {
public:
  // The name is all that ties the wrapper to the real loop.
  explicit Loop(std::string name) : name(std::move(name)) {}
  void setNeeded() override {}
  void stopChannel(int channel) override {
    if (LoopSound *loop = find())
      loop->stopChannel(channel);
  }
  int play(float volume, float pan, int channel, ElementEntity &owner) override {
    LoopSound *loop = find();
    if (!loop)
      return -1;
    Holder &holder = holderOf(owner);
    // The holder keeps the channel answered, so a later release can name it and holderOf can tell
    // idle holders (-1) from busy ones.
    holder.channel = loop->play(volume, pan, channel, &holder);
    return holder.channel;
  }

private:
  // One per entity that ever played this loop; it passes the system's
  // taking back of a channel on to its entity.
  struct Holder : LoopSoundHolder {
    Holder(Loop *loop, ElementEntity *owner) : loop(loop), owner(owner) {}
    void loopChannelReleased(LoopSound *) override {
      // The number is saved before the field is cleared, because the entity is told which channel
      // it lost: with channel 3, the holder goes to -1 and the entity hears 3.
      const int released = channel;
      channel = -1;
      owner->forgetLoopChannel(loop, released);
    }
    Loop *loop;
    ElementEntity *owner;
    int channel = -1;
  };

  Holder &holderOf(ElementEntity &owner) {
    auto found = holders.find(&owner);
    if (found != holders.end())
      return *found->second;
    // Holders of entities that hold no channel any more are not needed:
    // their entity may be gone.
    LoopSound *loop = find();
    for (auto it = holders.begin(); it != holders.end();) {
      if (it->second->channel < 0) {
        // The loop is told before the erase destroys the holder, since it was given the holder's
        // bare address in play.
        if (loop)
          loop->forgetHolder(it->second.get());
        it = holders.erase(it);
      } else {
        ++it;
      }
    }
    return *(holders[&owner] = std::make_unique<Holder>(this, &owner));
  }

  LoopSound *find() const {
    SoundEffectSystem *system = SoundEffectSystem::peekInstance();
    return system ? system->getLoopSound(name) : nullptr;
  }

  std::string name;
  std::map<ElementEntity *, std::unique_ptr<Holder>> holders;
};

AudioEntitySounds::AudioEntitySounds() = default;
// Defaulted here, where Effect and Loop are complete, as the maps' unique_ptrs need that to delete
// them.
AudioEntitySounds::~AudioEntitySounds() = default;

EntitySoundEffect *AudioEntitySounds::findEffect(const std::string &name) {
  if (!SoundEffectSystem::getInstance()->getEffect(name))
    return nullptr;
  // Reached only for names the system knows; asking twice for one name gives the same wrapper.
  std::unique_ptr<Effect> &effect = effects[name];
  if (!effect)
    effect = std::make_unique<Effect>(name);
  return effect.get();
}

EntityLoopSound *AudioEntitySounds::findLoop(const std::string &name) {
  if (!SoundEffectSystem::getInstance()->getLoopSound(name))
    return nullptr;
  std::unique_ptr<Loop> &loop = loops[name];
  if (!loop)
    loop = std::make_unique<Loop>(name);
  return loop.get();
}
