#pragma once
// Stand-in for what the element engine needs of animated sprites and of
// decorations that show them, until sprites and decorations land: decorations
// showing the same animation share one sprite that the engine owns and
// advances once per tick.
#include <string>

class AnimatedSpriteHook {
public:
  virtual ~AnimatedSpriteHook() = default;
  // The name of the animation definition shown; empty when none.
  virtual std::string getAnimationName() const = 0;
  // One tick of the animation.
  virtual void advanceAnimation() = 0;
};

// Implemented by a decoration that can show an animated sprite.
class AnimatedDecorationHook {
public:
  virtual ~AnimatedDecorationHook() = default;
  virtual AnimatedSpriteHook *getAnimatedSprite() const = 0;
  // Replaces the sprite; the old one is not deleted.
  virtual void setAnimatedSprite(AnimatedSpriteHook *sprite) = 0;
  // A decoration that does not own its sprite never deletes it.
  virtual void setOwnsSprite(bool owns) = 0;
};
