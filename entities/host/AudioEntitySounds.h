#pragma once
// The entities' sounds host over the game's sound-effect system: effects and
// loop sounds are found by name in "soundeffects.xml" (the system is made
// on the first look-up), and a loop channel an entity borrows tells it when
// the system takes the channel back. The system loads every sample itself,
// so marking a sound as needed changes nothing.
#include <map>
#include <memory>
#include <string>

#include "entities/host/EntityHost.h"

class AudioEntitySounds : public EntitySoundsHost {
public:
  AudioEntitySounds();
  ~AudioEntitySounds() override;

  EntitySoundEffect *findEffect(const std::string &name) override;
  EntityLoopSound *findLoop(const std::string &name) override;

  class Effect;
  class Loop;

private:
  // What is answered stays valid while the host lives.
  std::map<std::string, std::unique_ptr<Effect>> effects;
  std::map<std::string, std::unique_ptr<Loop>> loops;
};
