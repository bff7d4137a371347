#pragma once
// The sound-effect system as entities use it: named one-shot effects and
// named loop sounds whose channels entities borrow. The audio service
// installs its implementation at start-up; until then every lookup finds
// nothing and entities stay silent.
#include <string>

class EntitySoundEffect {
public:
  virtual ~EntitySoundEffect() = default;
  // Keeps the effect loaded for the next level.
  virtual void setNeeded() = 0;
};

class EntityLoopSound {
public:
  virtual ~EntityLoopSound() = default;
  virtual void setNeeded() = 0;
  // Halts the channel. The system tells the channel's entity through
  // ElementEntity::forgetLoopChannel.
  virtual void stopChannel(int channel) = 0;
};

class EntitySounds {
public:
  virtual ~EntitySounds() = default;
  // Null when the system has no effect or loop of that name. What is
  // returned stays valid as long as the system is installed.
  virtual EntitySoundEffect *findEffect(const std::string &name) = 0;
  virtual EntityLoopSound *findLoop(const std::string &name) = 0;

  // Not owned; null puts the silent default back.
  static void install(EntitySounds *sounds);
  static EntitySounds &get();
};
