#pragma once
// An entity drawn as a stack of body parts, each playing its own animation
// (standing, walking, firing). The parts are drawn in the order of the
// priorities of their current frames, so a limb can pass behind or in
// front of the body during a cycle. A walking representation may make
// footstep sounds at fixed times of its cycle.
#include "entities/visual/VisualRepStack.h"

#include <vector>

class Colour;
class AnimationDef;
class EntitySoundEffect;

class VisualRepAnimations : public VisualRepStack {
public:
  struct StepSound {
    EntitySoundEffect *effect; // not owned; null when the sound system has none
    double time;               // seconds into the cycle
  };

  VisualRepAnimations() = default;

  void setAnimationSpeed(double rate) override;
  void init() override;
  std::string getImageMapName() const override;
  int getLeftExtent() const override;
  int getRightExtent() const override;
  int getTopExtent() const override;
  int getBottomExtent() const override;
  int getKind() const override { return AnimationsKind; }
  std::unique_ptr<VisualRep> clone() const override;
  bool isFinished() const override;
  // Every part from its first frame at rate 1.
  void restart() override;
  // All parts seek to one random time of the cycle, so entities of one
  // kind do not move in step while staying in phase themselves.
  void randomiseStart() override;
  void update(ElementEntity &owner) override;

  // A name no animation has adds nothing.
  void addPart(const std::string &animationName);
  // The colour shows only where the entity does not colour its parts.
  void addColouredPart(const std::string &animationName, const Colour &colour);
  // The entity's colour then changes only the part's alpha.
  void addFixedColourPart(const std::string &animationName, const Colour &colour);
  void setLowDetailAnimation(double maxWidth, const std::string &animationName);
  void addStepSound(const std::string &soundName, double time);
  void playStepSounds(ElementEntity &owner);

  double getLastClock() const { return lastClock; }
  void setLastClock(double value) { lastClock = value; }

protected:
  // Sorts by priority at the first part drawn out of order; a list in
  // order costs one pass.
  void orderParts() override;

private:
  VisualRepAnimations(const VisualRepAnimations &other);
  // Null when no animation has the name.
  static std::unique_ptr<Sprite> spritePlaying(const std::string &animationName,
                                               const Colour *colour, bool locked);
  // The definitions' extent, over the parts that have an animation.
  int extent(int (AnimationDef::*of)() const, bool largest) const;

  std::vector<StepSound> stepSounds;
  double lastClock = 0.0;
};
