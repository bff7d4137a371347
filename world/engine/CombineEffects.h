#pragma once
// What happens when two entities touch, from A's interaction result about B
// (row) and B's about A (column): nothing, a solid collision, one eats the
// other, bites, explosions. Outcomes run after the physics step.
#include "world/entity/WorldEntity.h"

class CombineEffect {
public:
  enum Kind {
    None = 0,
    AEatsB = 1,
    BEatsA = 2,
    BothWouldEat = 3,
    Collide = 4,
    ABitesB = 5,
    BBitesA = 6,
    BothBite = 7,
    AExplodes = 8,
    BExplodes = 9,
    ABitesBAndExplodes = 10,
    BBitesAAndExplodes = 11,
    BothExplode = 12
  };

  explicit CombineEffect(int kind) : kind(kind) {}
  virtual ~CombineEffect() = default;
  // No contact at all: the pair is filtered out before it exists.
  virtual bool isNone() const { return kind == None; }
  // The bodies pass through each other during the step.
  virtual bool disablesContact() const;
  virtual void apply(const WorldEntityPtr &a, const WorldEntityPtr &b) const;
  // Whether apply does anything at all.
  bool hasOutcome() const { return hasOutcome(kind); }
  static bool hasOutcome(int kind) {
    return !(kind == None || kind == BothWouldEat || kind == Collide);
  }
  int getKind() const { return kind; }

private:
  int kind;
};

class CombineEffects {
public:
  static CombineEffects *getInstance();
  static void deleteInstance();

  // Results outside 0..5 give the no-contact effect.
  const CombineEffect &get(int a, int b) const;

private:
  CombineEffects();
  ~CombineEffects();
  CombineEffects(const CombineEffects &) = delete;
  CombineEffects &operator=(const CombineEffects &) = delete;

  CombineEffect *table[36];
  CombineEffect outside{CombineEffect::None};
};
