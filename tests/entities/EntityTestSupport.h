#pragma once
// Doubles for what entities ask of the services and the game window, and a
// probe that opens the entity's record to the tests.
#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The record of an entity, readable and writable. Copies go through
// ElementEntity's copy constructor.
class EntityProbe : public ElementEntity {
public:
  EntityProbe() = default;
  EntityProbe(const EntityProbe &source) = default;

  using ElementEntity::activeController;
  using ElementEntity::behaviour;
  using ElementEntity::body;
  using ElementEntity::carriedFromPreviousPart;
  using ElementEntity::controllers;
  using ElementEntity::eater;
  using ElementEntity::identity;
  using ElementEntity::level;
  using ElementEntity::life;
  using ElementEntity::look;
  using ElementEntity::loopChannel;
  using ElementEntity::loopChannelFirst;
  using ElementEntity::motion;
  using ElementEntity::position;
  using ElementEntity::rebuildBody;
  using ElementEntity::rules;
  using ElementEntity::self;
  using ElementEntity::sizing;
  using ElementEntity::sounds;
  using ElementEntity::sprite;
  using ElementEntity::swallowed;
  using ElementEntity::waterForces;
  using ElementEntity::world;
  using ElementEntity::dampSideways;
};

// Plays until stopped; notes every play.
class FakeEffect : public EntitySoundEffect {
public:
  void setNeeded() override { ++neededCalls; }
  void play(float volume, float pan) override {
    plays.push_back(volume);
    pans.push_back(pan);
    playing = true;
  }
  bool isPlaying() const override { return playing; }
  void stop() override {
    playing = false;
    ++stops;
  }
  int neededCalls = 0;
  std::vector<float> plays;
  std::vector<float> pans;
  bool playing = false;
  int stops = 0;
};

// A loop sound that tells the entity holding a channel when it stops it,
// as the sound system does.
class FakeLoop : public EntityLoopSound {
public:
  void setNeeded() override { ++neededCalls; }
  void stopChannel(int channel) override {
    stopped.push_back(channel);
    auto held = holders.find(channel);
    if (held == holders.end())
      return;
    ElementEntity *holder = held->second;
    holders.erase(held);
    holder->forgetLoopChannel(this, channel);
  }
  // Every play gets channel 7 while the volume is 0.1 or more.
  int play(float volume, float pan, int channel, ElementEntity &owner) override {
    plays.push_back(volume);
    pans.push_back(pan);
    if (volume < 0.1f)
      return -1;
    holders[7] = &owner;
    return 7;
  }
  int neededCalls = 0;
  std::vector<int> stopped;
  std::map<int, ElementEntity *> holders;
  std::vector<float> plays;
  std::vector<float> pans;
};

// Installed for its lifetime; knows the names it was given.
class FakeSounds : public EntitySoundsHost {
public:
  FakeSounds(const std::vector<std::string> &effectNames,
             const std::vector<std::string> &loopNames) {
    for (const std::string &n : effectNames)
      effects[n].reset(new FakeEffect());
    for (const std::string &n : loopNames)
      loops[n].reset(new FakeLoop());
    EntityHost host;
    host.sounds = this;
    installEntityHost(host);
  }
  ~FakeSounds() override { resetEntityHost(); }
  EntitySoundEffect *findEffect(const std::string &name) override {
    auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second.get();
  }
  EntityLoopSound *findLoop(const std::string &name) override {
    auto it = loops.find(name);
    return it == loops.end() ? nullptr : it->second.get();
  }
  FakeLoop *loop(const std::string &name) { return loops.at(name).get(); }
  FakeEffect *effect(const std::string &name) { return effects.at(name).get(); }

  std::map<std::string, std::unique_ptr<FakeEffect>> effects;
  std::map<std::string, std::unique_ptr<FakeLoop>> loops;
};

// Installed for its lifetime, as the game window is while a level plays.
class FakeGameWindow : public EntityGameWindowHost {
public:
  FakeGameWindow() {
    EntityHost host;
    host.gameWindow = this;
    installEntityHost(host);
  }
  ~FakeGameWindow() override { resetEntityHost(); }
  void setSharedSize(double value) override { sharedSizes.push_back(value); }
  std::vector<double> sharedSizes;
};
