/*
 * Looks up four effects by name and plays them by a fixed precedence: a play method first checks
 * for sounds it must not interrupt, then starts its own and stops those it outranks. The set holds
 * plain pointers that it never deletes, and a null one silences only its own sound.
 */
#include "entities/components/GooSoundSet.h"

#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"

#include <string>

namespace {

bool playing(const EntitySoundEffect *effect) { return effect && effect->isPlaying(); }

void stopIfPlaying(EntitySoundEffect *effect) {
  if (playing(effect))
    effect->stop();
}

} // namespace

void GooSoundSet::clear() {
  owner = nullptr;
  dieSound = hurtSound = victorySound = yumSound = nullptr;
}

void GooSoundSet::load(ElementEntity *newOwner, const char *suffix) {
  EntitySoundsHost &sounds = entitySounds();
  const std::string n(suffix);
  owner = newOwner;
  dieSound = sounds.findEffect("goodie" + n);
  hurtSound = sounds.findEffect("goohurt" + n);
  victorySound = sounds.findEffect("goovictory" + n);
  yumSound = sounds.findEffect("gooyumyum" + n);
}

void GooSoundSet::loadPlayer1(ElementEntity *newOwner) { load(newOwner, "1"); }

void GooSoundSet::loadPlayer2(ElementEntity *newOwner) { load(newOwner, "2"); }

void GooSoundSet::playAtOwner(EntitySoundEffect *effect) const {
  float volume = 1.0f, pan = 0.0f;
  owner->effectLevel(volume, pan);
  effect->play(volume, pan);
}

void GooSoundSet::playHurt() {
  // A hurt cry that is still playing is left to finish, so hits on successive ticks do not restart
  // it.
  if (!hurtSound || !owner || playing(hurtSound) || playing(dieSound))
    return;
  playAtOwner(hurtSound);
  stopIfPlaying(yumSound);
}

void GooSoundSet::playDie() {
  if (!dieSound || !owner)
    return;
  playAtOwner(dieSound);
  stopIfPlaying(yumSound);
  stopIfPlaying(hurtSound);
}

void GooSoundSet::playVictory() {
  if (!victorySound || !owner)
    return;
  victorySound->play(1.0f, 0.0f);
  stopIfPlaying(yumSound);
  stopIfPlaying(hurtSound);
}

void GooSoundSet::playYum() {
  // Unlike the hurt cry, this sound is not tested against itself: another meal calls play again
  // while it still sounds.
  if (!yumSound || !owner || playing(victorySound) || playing(dieSound))
    return;
  playAtOwner(yumSound);
  stopIfPlaying(hurtSound);
}
