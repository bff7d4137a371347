/*
 * Builds sprites that play named animations, stacks them as parts and runs them tick by tick.
 * Names are looked up when a part is added, so the definitions must be loaded by then or the part
 * is left out. On update the sprites advance first, then the step sounds compare the clock
 * sprite's new time with lastClock, the time seen at the previous reading. The part order follows
 * the priorities of the current frames, so it can go stale whenever a frame changes.
 */
#include "entities/visual/VisualRepAnimations.h"

#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/Colour.h"
#include "gui/sprite/Sprite.h"
#include "gui/util/RandomUtils.h"

#include <algorithm>

// The copy shares the effect pointers, which neither side owns, and starts its own cycle clock at
// zero.
VisualRepAnimations::VisualRepAnimations(const VisualRepAnimations &other)
    : VisualRepStack(other), stepSounds(other.stepSounds), lastClock(0.0) {}

std::unique_ptr<VisualRep> VisualRepAnimations::clone() const {
  return std::unique_ptr<VisualRep>(new VisualRepAnimations(*this));
}

void VisualRepAnimations::init() {
  VisualRepStack::init();
  // A clock left from an earlier cycle would count the steps between it and the next reading as
  // passed.
  lastClock = 0.0;
}

std::unique_ptr<Sprite> VisualRepAnimations::spritePlaying(const std::string &animationName,
                                                           const Colour *colour, bool locked) {
  const AnimationDef *definition = AnimationDefs::getAnimationDef(animationName);
  if (!definition)
    return nullptr;
  std::unique_ptr<Sprite> sprite(new Sprite());
  if (colour) {
    // The colour goes in before the lock, because a locked part takes later colours for its alpha
    // alone.
    sprite->setColour(colour->r, colour->g, colour->b, colour->a);
    sprite->setColourLocked(locked);
  }
  sprite->setAnimation(definition, 1.0, nullptr);
  return sprite;
}

void VisualRepAnimations::addPart(const std::string &animationName) {
  if (std::unique_ptr<Sprite> sprite = spritePlaying(animationName, nullptr, false))
    parts.push_back(std::move(sprite));
}

void VisualRepAnimations::addColouredPart(const std::string &animationName, const Colour &colour) {
  if (std::unique_ptr<Sprite> sprite = spritePlaying(animationName, &colour, false))
    parts.push_back(std::move(sprite));
}

void VisualRepAnimations::addFixedColourPart(const std::string &animationName,
                                             const Colour &colour) {
  if (std::unique_ptr<Sprite> sprite = spritePlaying(animationName, &colour, true))
    parts.push_back(std::move(sprite));
}

void VisualRepAnimations::setLowDetailAnimation(double maxWidth, const std::string &animationName) {
  setLowDetail(maxWidth, spritePlaying(animationName, nullptr, false));
}

void VisualRepAnimations::addStepSound(const std::string &soundName, double time) {
  stepSounds.push_back({entitySounds().findEffect(soundName), time});
}

void VisualRepAnimations::setAnimationSpeed(double rate) {
  forEachSprite([rate](Sprite &s) {
    if (Animation *animation = s.getAnimation())
      animation->setSpeed(rate);
  });
}

std::string VisualRepAnimations::getImageMapName() const {
  if (!parts.empty())
    return parts.front()->getImageMapName();
  return lowDetailSprite ? lowDetailSprite->getImageMapName() : std::string();
}

int VisualRepAnimations::extent(int (AnimationDef::*of)() const, bool largest) const {
  // The start values give way to real extents and come back unchanged when no part has an
  // animation: left is then 10000 and right -10000.
  int result = largest ? -10000 : 10000;
  for (const auto &part : parts) {
    const Animation *animation = part->getAnimation();
    if (!animation || !animation->getDefinition())
      continue;
    const int value = (animation->getDefinition()->*of)();
    result = largest ? std::max(result, value) : std::min(result, value);
  }
  return result;
}

int VisualRepAnimations::getLeftExtent() const { return extent(&AnimationDef::getExtentX1, false); }
int VisualRepAnimations::getRightExtent() const { return extent(&AnimationDef::getExtentX2, true); }
int VisualRepAnimations::getTopExtent() const { return extent(&AnimationDef::getExtentY1, false); }
int VisualRepAnimations::getBottomExtent() const {
  return extent(&AnimationDef::getExtentY2, true);
}

// One unfinished part holds the whole back. A stack with no animations counts as finished at once,
// so a triggered one cannot keep the choice.
bool VisualRepAnimations::isFinished() const {
  for (const auto &part : parts)
    if (const Animation *animation = part->getAnimation())
      if (!animation->isFinished())
        return false;
  return true;
}

void VisualRepAnimations::restart() {
  forEachSprite([](Sprite &s) {
    const Animation *animation = s.getAnimation();
    if (animation && animation->getDefinition())
      s.setAnimation(animation->getDefinition(), 1.0, nullptr);
  });
}

void VisualRepAnimations::randomiseStart() {
  // The last part with an animation sets the range of the random time; with none, the draw is from
  // 0 to 0 and nothing seeks.
  const AnimationDef *last = nullptr;
  for (const auto &part : parts)
    if (const Animation *animation = part->getAnimation())
      last = animation->getDefinition();
  // One draw on every call, so the sequence does not depend on the parts.
  const double r = randomBetween(0.0, last ? last->getTime() : 0.0);
  if (!last)
    return;
  forEachSprite([r](Sprite &s) {
    if (Animation *animation = s.getAnimation())
      animation->setTime(r);
  });
}

void VisualRepAnimations::update(ElementEntity &owner) {
  // Advancing comes first so that the sounds see the time this tick reached.
  forEachSprite([](Sprite &s) { s.advanceAnimation(); });
  playStepSounds(owner);
}

void VisualRepAnimations::playStepSounds(ElementEntity &owner) {
  if (stepSounds.empty())
    return;
  // The clock is the low-detail sprite's while it is drawn, else the first
  // part's. Without either (its animations were missing) there is no cycle
  // to step to: no sound, and the clock stays.
  const Sprite *clockSprite = usingLowDetail  ? lowDetailSprite.get()
                              : parts.empty() ? nullptr
                                              : parts.front().get();
  const Animation *clock = clockSprite ? clockSprite->getAnimation() : nullptr;
  if (!clock)
    return;
  const double prev = lastClock;
  const double cur = clock->getTime();
  lastClock = cur;
  for (const StepSound &step : stepSounds) {
    // The interval includes prev and leaves out cur, so a step on the boundary sounds once. A
    // smaller cur means the cycle wrapped: from 0.9 to 0.1, steps at 0.95 and 0.05 both pass and
    // one at 0.5 does not. Equal times pass nothing.
    const bool passed = prev <= cur ? (prev <= step.time && step.time < cur)
                                    : (step.time >= prev || step.time < cur);
    if (!passed || !step.effect)
      continue;
    float volume = 1.0f, pan = 0.0f;
    owner.loopVolumePan(volume, pan);
    step.effect->play(volume, pan);
  }
}

void VisualRepAnimations::orderParts() {
  int previous = -1;
  for (const auto &part : parts) {
    const int priority = part->getDrawPriority();
    if (priority < previous) {
      // Stable, so parts of equal priority keep their order and do not swap places from frame to
      // frame.
      std::stable_sort(parts.begin(), parts.end(),
                       [](const std::unique_ptr<Sprite> &a, const std::unique_ptr<Sprite> &b) {
                         return a->getDrawPriority() < b->getDrawPriority();
                       });
      return;
    }
    previous = priority;
  }
}
