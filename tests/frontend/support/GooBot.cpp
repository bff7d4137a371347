#include "tests/frontend/support/GooBot.h"

#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "screens/game/GameWindow.h"
#include "world/element/BodyLink.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Ticks without progress (nothing eaten, the target no nearer than ever)
// before the goo sidesteps, how long a sidestep lasts, ticks before the
// target counts as out of reach, and how long it is then left alone.
constexpr int kStall = 25;
constexpr int kSidestepTicks = 40;
constexpr int kPatience = 150;
constexpr int kGiveUpTicks = 600;
constexpr double kStandingSpeed = 30.0;
constexpr int kLookEvery = 4;
// Only the cheapest few candidates get their way looked along: rays cost.
constexpr size_t kLookedAt = 4;
// A way that something stands in, or prey next to a thing that bites,
// costs that many times its distance.
constexpr double kBlockedCost = 3.0;
constexpr double kGuardedCost = 3.0;

double length(const Point &p) { return std::sqrt(p.x * p.x + p.y * p.y); }

Point unit(const Point &p) {
  const double l = length(p);
  return l > 1e-9 ? Point(p.x / l, p.y / l) : Point();
}

double between(const ElementEntity &a, const ElementEntity &b) {
  return length(Point(b.getX() - a.getX(), b.getY() - a.getY()));
}

bool eats(const ElementEntity &eater, const ElementEntity &victim) {
  return eater.getInteractionResult(victim) == WorldEntity::Eat;
}

bool threatens(const ElementEntity &other, const ElementEntity &goo) {
  const int r = other.getInteractionResult(goo);
  return r == WorldEntity::Eat || r == WorldEntity::Bite || r == WorldEntity::BiteAndExplode;
}

double speedOf(const ElementEntity &entity) {
  return entity.getBody() ? BodyUnits::lengthOf(BodyUnits::velocityOf(entity.getBody())) : 0.0;
}

// The first thing on a ray that the goo would bump into rather than eat.
class WayCheck : public b2RayCastCallback {
public:
  WayCheck(ElementEntity &goo, const ElementEntity &target, b2World &world)
      : goo(goo), target(target), filter(world.GetContactManager().m_contactFilter),
        gooFixture(goo.getBody() ? goo.getBody()->GetFixtureList() : nullptr) {}

  float ReportFixture(b2Fixture *fixture, const b2Vec2 &, const b2Vec2 &, float) override {
    Element *owner = BodyLink::element(fixture->GetBody());
    if (!owner || owner == &goo || owner == &target || fixture->IsSensor())
      return -1.0f;
    if (filter && gooFixture && !filter->ShouldCollide(gooFixture, fixture))
      return -1.0f;
    if (auto *entity = dynamic_cast<ElementEntity *>(owner))
      if (entity->isDead() || entity->isBeingSwallowed() || eats(goo, *entity))
        return -1.0f;
    blocked = true;
    return 0.0f;
  }

  bool blocked = false;

private:
  ElementEntity &goo;
  const ElementEntity &target;
  b2ContactFilter *filter;
  b2Fixture *gooFixture;
};

// Whether a goo-wide way straight to the target is free: one ray from the
// middle and one along each flank.
bool wayIsFree(ElementEntity &goo, const ElementEntity &target, b2World &world) {
  const Point to(target.getX() - goo.getX(), target.getY() - goo.getY());
  const Point u = unit(to);
  const double flank = 0.7 * goo.getRadius();
  for (int side = -1; side <= 1; ++side) {
    const Point start(goo.getX() - u.y * flank * side, goo.getY() + u.x * flank * side);
    const b2Vec2 p1(float(start.x * BodyUnits::kScale), float(start.y * BodyUnits::kScale));
    const b2Vec2 p2(float((start.x + to.x) * BodyUnits::kScale), float((start.y + to.y) * BodyUnits::kScale));
    if (!p1.IsValid() || !p2.IsValid() || (p2 - p1).LengthSquared() < 1e-6f)
      continue;
    WayCheck check(goo, target, world);
    world.RayCast(&check, p1, p2);
    if (check.blocked)
      return false;
  }
  return true;
}

template <typename Value>
void forgetGone(std::map<const ElementEntity *, Value> &memory, const std::set<const Element *> &present) {
  for (auto it = memory.begin(); it != memory.end();)
    it = present.count(it->first) ? std::next(it) : memory.erase(it);
}

} // namespace

struct GooBot::Goo {
  const ElementEntity *target = nullptr;
  double targetCost = 0;
  // The nearest each thing has been (middle to middle): coming back to a
  // thing once left is no progress.
  std::map<const ElementEntity *, double> closest;
  std::map<const ElementEntity *, int> leftAloneUntil;
  int sinceProgress = 0;
  double area = 0;
  int sidestepLeft = 0;
  int sidestepSide = 1;
};

bool EaterSeeker::think(GameWindow &game) {
  stick = Point();
  ElementEntity *goo = game.getGoo(0);
  Level *part = game.getCurrentPart();
  if (!goo || goo->isDead() || !part || !part->getElementEngine())
    return false;
  std::vector<ElementPtr> all;
  part->getElementEngine()->collectEntities(all);
  const ElementEntity *nearest = nullptr;
  for (const ElementPtr &element : all) {
    auto *other = dynamic_cast<ElementEntity *>(element.get());
    if (!other || other == goo || other->isDead() || other->isPlayer() || !eats(*other, *goo))
      continue;
    if (!nearest || between(*goo, *other) < between(*goo, *nearest))
      nearest = other;
  }
  if (!nearest)
    return false;
  stick = unit(Point(nearest->getX() - goo->getX(), nearest->getY() - goo->getY()));
  return true;
}

GooBot::GooBot() = default;

GooBot::~GooBot() = default;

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
  ElementEngine &engine = *part->getElementEngine();
  // The level is looked over afresh every few ticks (quicker than a person
  // looks round); what died since is passed over below.
  if (part != seenPart || tick % kLookEvery == 0 || seen.empty()) {
    seen.clear();
    engine.collectEntities(seen);
    seenPart = part;
  }
  const std::vector<ElementPtr> &all = seen;

  // What is remembered of things gone goes with them: a thing spawned
  // later may get the same address.
  if (tick % 60 == 0) {
    std::set<const Element *> present;
    for (const ElementPtr &element : all)
      present.insert(element.get());
    forgetGone(state.closest, present);
    forgetGone(state.leftAloneUntil, present);
  }

  const Point at = goo.getPosition();
  struct Candidate {
    ElementEntity *entity;
    double cost;
    bool leftAlone;
  };
  std::vector<Candidate> prey;
  std::vector<const ElementEntity *> threats;
  Point away;
  for (const ElementPtr &element : all) {
    auto *other = dynamic_cast<ElementEntity *>(element.get());
    if (!other || other == &goo || other->isDead() || other->isRemoved() || other->isPlayer() ||
        other->isBeingSwallowed())
      continue;
    const Point to(other->getX() - at.x, other->getY() - at.y);
    const double d = std::max(0.0, length(to) - goo.getRadius() - other->getRadius());
    if (threatens(*other, goo) && !other->isStatic()) {
      threats.push_back(other);
      // Only a close call counts, and a thing that stands still only when
      // the goo is about to bump into it: keeping far from every larger
      // thing pins the goo in a corner of a crowded part.
      const bool standing = speedOf(*other) < kStandingSpeed;
      const double reach = std::max(0.5 * other->getRadius(), 1.5 * goo.getRadius());
      if (!standing && d < reach) {
        const Point u = unit(to);
        const double w = (reach - d) / reach;
        away.x -= u.x * w * 2.0;
        away.y -= u.y * w * 2.0;
      }
      continue;
    }
    if (!eats(goo, *other))
      continue;
    // Big mouthfuls near by first; things that run faster than the goo
    // (its top speed is about 500 level units a second) are poor prey.
    const double worth = 0.3 + std::min(other->getArea() / std::max(goo.getArea(), 1.0), 1.0);
    const double cost = (d + 1.0) / worth * (speedOf(*other) > 250.0 ? 4.0 : 1.0);
    auto found = state.leftAloneUntil.find(other);
    prey.push_back({other, cost, found != state.leftAloneUntil.end() && found->second > tick});
  }
  // Prey next to a thing that bites costs dearer: the goo gets pushed off
  // it or bitten on the way in.
  for (Candidate &c : prey)
    for (const ElementEntity *threat : threats)
      if (between(*c.entity, *threat) < threat->getRadius() + 2.0 * goo.getRadius()) {
        c.cost *= kGuardedCost;
        break;
      }
  // Things left alone come back only when nothing else is left.
  const bool anyFree = std::any_of(prey.begin(), prey.end(), [](const Candidate &c) { return !c.leftAlone; });
  prey.erase(std::remove_if(prey.begin(), prey.end(), [anyFree](const Candidate &c) { return anyFree && c.leftAlone; }),
             prey.end());
  std::sort(prey.begin(), prey.end(), [](const Candidate &a, const Candidate &b) { return a.cost < b.cost; });
  // The way to the cheapest few and to the target is looked along.
  b2World *world = engine.getWorld().get();
  const Candidate *best = nullptr;
  const Candidate *current = nullptr;
  double bestCost = 0, currentCost = 0;
  for (size_t i = 0; i < prey.size(); ++i) {
    const Candidate &c = prey[i];
    const bool isTarget = c.entity == state.target;
    if (i >= kLookedAt && !isTarget)
      continue;
    const double cost = c.cost * (world && !wayIsFree(goo, *c.entity, *world) ? kBlockedCost : 1.0);
    if (isTarget) {
      current = &c;
      currentCost = cost;
    }
    if (!best || cost < bestCost) {
      best = &c;
      bestCost = cost;
    }
  }

  // Progress is anything eaten or the target nearer than it ever was, over
  // every target: switching between two out of reach gets nowhere.
  bool progress = goo.getArea() > state.area + 1e-6;
  state.area = goo.getArea();
  if (!current)
    state.target = nullptr;
  // A sidestep is seen through: halfway round a blocker every other thing
  // looks nearer, and chasing each in turn gets the goo nowhere.
  if (best && (!current || (best != current && bestCost < 0.5 * currentCost && state.sidestepLeft == 0))) {
    state.target = best->entity;
    state.sidestepLeft = 0;
    ++targetsChosen;
  }
  Point toward;
  if (state.target) {
    const ElementEntity &target = *state.target;
    const double d = between(goo, target);
    auto nearest = state.closest.find(&target);
    if (nearest == state.closest.end()) {
      state.closest[&target] = d;
    } else if (d < nearest->second - 2.0) {
      nearest->second = d;
      progress = true;
    }
    toward = unit(Point(target.getX() - at.x, target.getY() - at.y));
  }
  if (progress)
    state.sinceProgress = 0;
  else if (state.target)
    ++state.sinceProgress;
  if (state.target && state.sinceProgress > kPatience) {
    state.leftAloneUntil[state.target] = tick + kGiveUpTicks;
    state.target = nullptr;
    state.sidestepLeft = 0;
    state.sinceProgress = 0;
    ++givenUp;
  } else if (state.target && state.sinceProgress > 0 && state.sinceProgress % kStall == 0 &&
             state.sidestepLeft == 0) {
    // Pushing straight on against a wall or a blocker gets nowhere: slide
    // along it for a moment, the other way each time.
    state.sidestepLeft = kSidestepTicks;
    state.sidestepSide = -state.sidestepSide;
  }
  if (!state.target) {
    // Nothing in reach: wander toward the middle of the part.
    toward = unit(Point((part->getEdgeLeft() + part->getEdgeRight()) / 2 - at.x,
                        (part->getEdgeTop() + part->getEdgeBottom()) / 2 - at.y));
  } else if (state.sidestepLeft > 0) {
    --state.sidestepLeft;
    const Point side(-toward.y * state.sidestepSide, toward.x * state.sidestepSide);
    toward = unit(Point(side.x + 0.2 * toward.x, side.y + 0.2 * toward.y));
  }
  return unit(Point(toward.x + away.x, toward.y + away.y));
}
