// Where eating, biting and exploding reach the entity's look and its
// positional sound.
#include "entities/entity/ElementEntity.h"

#include "entities/host/EntityHost.h"

void ElementEntity::effectLevel(float &volume, float &pan) const { effectVolumePan(volume, pan); }

static void playAt(const ElementEntity &owner, EntitySoundEffect *effect) {
  if (!effect)
    return;
  float volume = 0.0f, pan = 0.0f;
  owner.effectLevel(volume, pan);
  effect->play(volume, pan);
}

void ElementEntity::playOwnEatenSound() { playAt(*this, sounds.eatenSound); }

void ElementEntity::playOwnBittenSound() { playAt(*this, sounds.bittenSound); }

// The explode sound, then the explosion's particles (plain or fiery).
void ElementEntity::explosionEffects() {
  playAt(*this, sounds.explodeSound);
  explosionBurst();
}

// The particles a bite knocks out of this entity toward the biter.
void ElementEntity::biteEffects(const ElementEntity &biter, double amount) {
  biteBurst(biter, amount);
}

// A victim 30 % into its swallow: a few particles for a player eater, the
// victim's burst otherwise.
void ElementEntity::swallowEffects(bool eaterIsPlayer) {
  if (eaterIsPlayer)
    swallowBurst();
  else
    burst();
}
