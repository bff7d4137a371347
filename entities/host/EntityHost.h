#pragma once
// What entities need from the game around them: the sound effects and loop
// sounds they play, and the game window of the level being played.
//
// The game installs its implementations once at start-up
// (installEntityHost); tests install doubles. Until something is
// installed, or after resetEntityHost, every interface answers with the
// neutral implementation described at its operations: no sounds, and no
// level being played.
#include "gui/util/Point.h"

#include <string>

class ElementEntity;
class LevelPartConversion;
class ParticleEngine;
class ViewCamera;

// One named one-shot effect of the sound-effect system.
class EntitySoundEffect {
public:
  virtual ~EntitySoundEffect() = default;
  // Keeps the effect loaded for the next level.
  virtual void setNeeded() = 0;
  // One sample at that volume (0..1) and pan (-1 left .. 1 right).
  virtual void play(float volume, float pan) {}
  virtual bool isPlaying() const { return false; }
  // Halts every sample of the effect.
  virtual void stop() {}
};

// One named loop sound, whose channels entities borrow.
class EntityLoopSound {
public:
  virtual ~EntityLoopSound() = default;
  virtual void setNeeded() = 0;
  // Halts the channel. The system tells the entity holding it through
  // ElementEntity::forgetLoopChannel.
  virtual void stopChannel(int channel) = 0;
  // Keeps or starts the owner's loop on the channel (-1 none) at that
  // volume and pan; answers the channel it plays on, -1 when it stopped
  // it (too quiet) or found none.
  virtual int play(float volume, float pan, int channel, ElementEntity &owner) { return -1; }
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
  // Seconds of play of the level, stopped at victory (neutral: 0).
  virtual double getLevelTime() { return 0.0; }
  // The position of the living goo nearest to p, else the nearest camera
  // centre (neutral: none, false).
  virtual bool nearestGooPosition(const Point &p, Point &out) { return false; }
  // The game screen's particles (neutral: none).
  virtual ParticleEngine *getParticles() { return nullptr; }
  // From the previous part's frame into the current one, for the particles
  // of an entity that still lives in the previous part while the level
  // changes parts (neutral: none).
  virtual const LevelPartConversion *getPartConversion(const ElementEntity &owner) {
    return nullptr;
  }
  // Where the helper arrow of that goo points (neutral: no arrow, false).
  virtual bool getHelperArrowTarget(const ElementEntity &goo, Point &target) { return false; }

  // --- eating and biting (neutral: no level, no goos) ---
  // Adds to the goos' shared size value.
  virtual void addSharedSize(double amount) {}
  // Takes what the biter's bite takes of the shared size value from it.
  virtual void consumeSharedSize(const ElementEntity &biter) {}
  // Bites take five times as much, and flagged bites become eating.
  virtual bool isDeadly() { return false; }
  // The growth rate of the level part, and the rate for a goo of that
  // area, which balances several goos.
  virtual double getLevelGrowthRate() { return 0.0; }
  virtual double growthRateForSize(double area) { return 0.0; }
  virtual int getNumGoos() { return 0; }
  // Null when there is no goo of that index.
  virtual ElementEntity *getGoo(int index) { return nullptr; }
  // The player index of the goo, -1 when the entity is no goo.
  virtual int getGooIndex(const ElementEntity &entity) { return -1; }
  // Books the victim as eaten by that goo player.
  virtual void onEntityEaten(int gooIndex, ElementEntity &victim) {}

  // --- steering and the goos' input (neutral: no views, no part change) ---
  // Which device steered a goo this tick: mouse, keys, game controller.
  virtual void noteSteeringInputA() {}
  virtual void noteSteeringInputB() {}
  virtual void noteSteeringInputC() {}
  // 0 to 1 while the level changes from one part to the next; 1 otherwise.
  virtual double getPartTransitionProgress() { return 1.0; }
  // The camera of the view that follows the goo; null when none.
  virtual const ViewCamera *getGooCamera(const ElementEntity &goo) { return nullptr; }
  // One player's view in window pixels; false when there is none.
  virtual bool getPlayerViewSize(int &width, int &height) { return false; }
  // This tick the entity threatens a goo: a warning marker is shown for it.
  virtual void addDeadlyWarning(const ElementEntity &entity) {}
};

struct EntityHost {
  EntitySoundsHost *sounds = nullptr;
  EntityGameWindowHost *gameWindow = nullptr;
};

// Not owned; a null entry gives that interface's neutral implementation.
void installEntityHost(const EntityHost &host);
void resetEntityHost();
// Only the game window entry; the sounds stay as installed. Null: none.
void installEntityGameWindow(EntityGameWindowHost *host);

EntitySoundsHost &entitySounds();
EntityGameWindowHost &entityGameWindow();
