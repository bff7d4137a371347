#include "tests/frontend/support/GooBot.h"

#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "screens/game/GameWindow.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Ticks without getting nearer before the goo sidesteps (something stands
// in the way), how long a sidestep lasts, ticks before a target counts as
// out of reach, and how long it is then left alone: a thing standing still
// only briefly, as the way to it may open from elsewhere.
constexpr int kStall = 25;
constexpr int kSidestepTicks = 40;
constexpr int kPatience = 180;
constexpr int kGiveUpTicks = 400;
constexpr int kGiveUpStandingTicks = 90;
constexpr double kStandingSpeed = 30.0;

double length(const Point &p) { return std::sqrt(p.x * p.x + p.y * p.y); }

Point unit(const Point &p) {
  const double l = length(p);
  return l > 1e-9 ? Point(p.x / l, p.y / l) : Point();
}

bool eats(const ElementEntity &eater, const ElementEntity &victim) {
  const int r = eater.getInteractionResult(victim);
  return r == WorldEntity::Eat;
}

bool threatens(const ElementEntity &other, const ElementEntity &goo) {
  const int r = other.getInteractionResult(goo);
  return r == WorldEntity::Eat || r == WorldEntity::Bite || r == WorldEntity::BiteAndExplode;
}

double speedOf(const ElementEntity &entity) {
  return entity.getBody() ? BodyUnits::lengthOf(BodyUnits::velocityOf(entity.getBody())) : 0.0;
}

} // namespace

struct GooBot::Goo {
  const ElementEntity *target = nullptr;
  double bestDistance = 0;
  int sinceCloser = 0;
  int sidestepLeft = 0;
  int sidestepSide = 1;
  std::map<const ElementEntity *, int> givenUpUntil;
};

GooBot::GooBot() { GooInput::install(this); }

GooBot::~GooBot() { GooInput::install(nullptr); }

Point GooBot::getLeftStick(int slot) const { return slot >= 0 && slot < 2 ? sticks[slot] : Point(); }

void GooBot::think(GameWindow &game) {
  ++tick;
  sticks[0] = sticks[1] = Point();
  for (int i = 0; i < game.getNumGoos(); ++i) {
    ElementEntity *goo = game.getGoo(i);
    if (!goo || goo->isDead() || goo->getControllerCount() == 0)
      continue;
    auto *controller = dynamic_cast<ControllerGreyGoo *>(goo->getController(0).get());
    if (!controller)
      continue;
    std::unique_ptr<Goo> &state = goos[goo];
    if (!state)
      state = std::make_unique<Goo>();
    const Point push = steer(*state, *goo, game);
    const int slot = controller->getControllerSlot();
    if (slot >= 0 && slot < 2)
      sticks[slot] = push;
  }
}

Point GooBot::steer(Goo &state, ElementEntity &goo, GameWindow &game) {
  Level *part = game.getCurrentPart();
  if (!part || !part->getElementEngine())
    return Point();
  std::vector<ElementPtr> all;
  part->getElementEngine()->collectEntities(all);

  const Point at = goo.getPosition();
  auto leftAlone = [&state, this](const ElementEntity *entity) {
    auto found = state.givenUpUntil.find(entity);
    return found != state.givenUpUntil.end() && found->second > tick;
  };
  const ElementEntity *best = nullptr;
  double bestDistance = 0, bestCost = 0, targetCost = 0;
  bool targetValid = false;
  Point away;
  for (const ElementPtr &element : all) {
    auto *other = dynamic_cast<ElementEntity *>(element.get());
    if (!other || other == &goo || other->isDead() || other->isRemoved() || other->isPlayer() ||
        other->isBeingSwallowed())
      continue;
    const Point to(other->getX() - at.x, other->getY() - at.y);
    const double d = std::max(0.0, length(to) - goo.getRadius() - other->getRadius());
    if (threatens(*other, goo) && !other->isStatic()) {
      // Only a close call counts: keeping far from every larger thing
      // pins the goo in a corner of a crowded part.
      const double reach = std::max(0.5 * other->getRadius(), 1.5 * goo.getRadius());
      if (d < reach) {
        const Point u = unit(to);
        const double w = (reach - d) / reach;
        away.x -= u.x * w * 2.0;
        away.y -= u.y * w * 2.0;
      }
      continue;
    }
    if (!eats(goo, *other) || leftAlone(other))
      continue;
    // Big mouthfuls near by first; things that run faster than the goo
    // (its top speed is about 500 level units a second) are poor prey.
    const double speed = speedOf(*other);
    const double worth = 0.3 + std::min(other->getArea() / std::max(goo.getArea(), 1.0), 1.0);
    const double cost = d / worth * (speed > 250.0 ? 4.0 : 1.0);
    if (other == state.target) {
      targetValid = true;
      targetCost = cost;
    }
    if (!best || cost < bestCost) {
      best = other;
      bestDistance = d;
      bestCost = cost;
    }
  }

  // Keep a target while it comes nearer, unless a much better one shows;
  // one that stays out of reach is left alone for a while.
  if (!targetValid)
    state.target = nullptr;
  // A sidestep is seen through: halfway round a blocker every other thing
  // looks nearer, and chasing each in turn gets the goo nowhere.
  const bool better = best && best != state.target && bestCost < 0.5 * targetCost && state.sidestepLeft == 0;
  if (!state.target || better) {
    state.target = best;
    state.bestDistance = best ? bestDistance : 0;
    state.sinceCloser = 0;
    state.sidestepLeft = 0;
    if (best)
      ++targetsChosen;
  }
  Point toward;
  if (state.target) {
    const Point to(state.target->getX() - at.x, state.target->getY() - at.y);
    const double d = std::max(0.0, length(to) - goo.getRadius() - state.target->getRadius());
    toward = unit(to);
    if (d < state.bestDistance - 1.0) {
      state.bestDistance = d;
      state.sinceCloser = 0;
    } else if (++state.sinceCloser > kPatience) {
      const bool standing = speedOf(*state.target) < kStandingSpeed;
      state.givenUpUntil[state.target] = tick + (standing ? kGiveUpStandingTicks : kGiveUpTicks);
      state.target = nullptr;
      state.sidestepLeft = 0;
      ++givenUp;
    } else if (state.sinceCloser % kStall == 0 && state.sidestepLeft == 0) {
      // Pushing straight on against a wall or a blocker gets nowhere: slide
      // along it for a moment, the other way each time.
      state.sidestepLeft = kSidestepTicks * (1 + state.sinceCloser / (3 * kStall));
      state.sidestepSide = -state.sidestepSide;
    }
    if (state.sidestepLeft > 0) {
      --state.sidestepLeft;
      const Point side(-toward.y * state.sidestepSide, toward.x * state.sidestepSide);
      toward = unit(Point(side.x + 0.2 * toward.x, side.y + 0.2 * toward.y));
    }
  } else {
    // Nothing in reach: wander toward the middle of the part.
    toward = unit(Point((part->getEdgeLeft() + part->getEdgeRight()) / 2 - at.x,
                        (part->getEdgeTop() + part->getEdgeBottom()) / 2 - at.y));
  }
  return unit(Point(toward.x + away.x, toward.y + away.y));
}
