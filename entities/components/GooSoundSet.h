#pragma once
// The four sounds of a goo player, and which may cut off which: a hurt cry
// never cuts off the dying sound, the eating sound gives way to a hurt cry,
// and victory silences both. The second player's goo has sounds of its own.
class ElementEntity;
class EntitySoundEffect;

class GooSoundSet {
public:
  // Empties the owner and the four sounds.
  void clear();
  // "goodie1", "goohurt1", "goovictory1", "gooyumyum1".
  void loadPlayer1(ElementEntity *newOwner);
  // "goodie2", "goohurt2", "goovictory2", "gooyumyum2".
  void loadPlayer2(ElementEntity *newOwner);

  // Each is silent without its sound or an owner.
  void playHurt();
  void playDie();
  // At full volume, centred.
  void playVictory();
  void playYum();

  ElementEntity *getOwner() const { return owner; }
  EntitySoundEffect *getDieSound() const { return dieSound; }
  EntitySoundEffect *getHurtSound() const { return hurtSound; }
  EntitySoundEffect *getVictorySound() const { return victorySound; }
  EntitySoundEffect *getYumSound() const { return yumSound; }

private:
  void load(ElementEntity *newOwner, const char *suffix);
  void playAtOwner(EntitySoundEffect *effect) const;

  ElementEntity *owner = nullptr;
  EntitySoundEffect *dieSound = nullptr;
  EntitySoundEffect *hurtSound = nullptr;
  EntitySoundEffect *victorySound = nullptr;
  EntitySoundEffect *yumSound = nullptr;
};
