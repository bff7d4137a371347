#pragma once
// What entities need from the game around them: the sound effects and loop
// sounds they play, and the game window of the level being played.
//
// The game installs its implementations once at start-up
// (installEntityHost); tests install doubles. Until something is
// installed, or after resetEntityHost, every interface answers with the
// neutral implementation described at its operations: no sounds, and no
// level being played.
#include <string>

// One named one-shot effect of the sound-effect system.
class EntitySoundEffect {
public:
  virtual ~EntitySoundEffect() = default;
  // Keeps the effect loaded for the next level.
  virtual void setNeeded() = 0;
};

// One named loop sound, whose channels entities borrow.
class EntityLoopSound {
public:
  virtual ~EntityLoopSound() = default;
  virtual void setNeeded() = 0;
  // Halts the channel. The system tells the entity holding it through
  // ElementEntity::forgetLoopChannel.
  virtual void stopChannel(int channel) = 0;
};

// The sound-effect system's tables of effects and loops by name.
class EntitySoundsHost {
public:
  virtual ~EntitySoundsHost() = default;
  // Null when the system has none of that name (the neutral one has none).
  // What is answered stays valid while the host is installed.
  virtual EntitySoundEffect *findEffect(const std::string &name) { return nullptr; }
  virtual EntityLoopSound *findLoop(const std::string &name) { return nullptr; }
};

// The game window while it plays a level.
class EntityGameWindowHost {
public:
  virtual ~EntityGameWindowHost() = default;
  // The goos' shared size value (neutral: no level, nothing to set).
  virtual void setSharedSize(double value) {}
};

struct EntityHost {
  EntitySoundsHost *sounds = nullptr;
  EntityGameWindowHost *gameWindow = nullptr;
};

// Not owned; a null entry gives that interface's neutral implementation.
void installEntityHost(const EntityHost &host);
void resetEntityHost();

EntitySoundsHost &entitySounds();
EntityGameWindowHost &entityGameWindow();
