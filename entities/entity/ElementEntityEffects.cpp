// The entity's particles and the volume and pan of its sounds, which
// follow its distance from the nearest goo.
#include "entities/entity/ElementEntity.h"

#include "entities/host/EntityHost.h"
#include "gui/particles/LevelPartConversion.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/util/RandomUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// A NaN passes through both comparisons unchanged, which is why volumePanAt still tests its
// results for finiteness.
double clamp(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

// Filled by aggregate initialisation in the bursts below, so the order of the fields matters:
// swapping scale and life would still compile.
struct ParticleLook {
  int type;
  Colour colour;
  double scale;
  double life;
  bool additive;
};

// One particle, converted into the current part when the entity came from
// the previous one and is still drawn in that part's frame (the game window
// knows). False when the pool is empty: the burst ends there.
bool spawn(const ElementEntity &owner, const Point &at, double speed, double direction,
           const ParticleLook &look) {
  // A missing engine is treated like an empty pool, so a burst ends without particles instead of
  // failing.
  ParticleEngine *engine = entityGameWindow().getParticles();
  Particle *p = engine ? engine->acquire() : nullptr;
  if (!p)
    return false;
  p->position = at;
  p->setSpeedAndDirection(speed, direction);
  p->angle = static_cast<float>(randomBetween(0.0, 360.0));
  p->r = look.colour.r;
  p->g = look.colour.g;
  p->b = look.colour.b;
  p->a = look.colour.a;
  p->setScale(static_cast<float>(look.scale));
  p->life = static_cast<float>(look.life);
  p->additive = look.additive;
  p->setType(look.type);
  // The conversion runs once position, speed and scale are set and before the engine gets the
  // particle, so it has the finished values to work on.
  if (owner.isCarriedFromPreviousPart())
    if (const LevelPartConversion *conversion = entityGameWindow().getPartConversion(owner))
      p->moveToNextLevelPart(*conversion);
  engine->add(p);
  return true;
}

double randomDirection() { return randomBetween(0.0, 360.0); }

} // namespace

// Speed and scale follow the square root of the area, so they grow with the entity's linear size.
// With area 400, s is 40: speeds run from 8 to 40 and the scale is about 3.3.
void ElementEntity::burst() {
  const double s = 2.0 * std::sqrt(sizing.area);
  const ParticleLook look{5, getDrawColour(), 0.1667 * std::sqrt(sizing.area), 0.5, false};
  for (int i = 0; i < 10; ++i)
    if (!spawn(*this, position, randomBetween(0.2 * s, s), randomDirection(), look))
      return;
}

void ElementEntity::biteBurst(const ElementEntity &biter, double bittenArea) {
  const Point b = biter.getPosition();
  // The y difference is negated because y grows downwards while angles turn upwards: a biter
  // straight above, with the smaller y, gives 90 degrees.
  const double toward = atan2Degrees(-(b.y - position.y), b.x - position.x);
  Point reach;
  // The burst starts off centre, on the side of the biter: with width 50 the origin lies 20 units
  // towards it.
  reach.setPolar(0.4 * sizing.width, toward);
  const Point origin(position.x + reach.x, position.y + reach.y);
  // The size of the bite sets the force, not the size of the entity: a bitten area of 2 gives s =
  // 14, speeds from 2.8 to 14 and a scale of 2.8.
  const double s = 7.0 * std::sqrt(2.0 * bittenArea);
  const ParticleLook look{5, getDrawColour(), 0.2 * s, 0.5, false};
  for (int i = 0; i < 10; ++i)
    if (!spawn(*this, origin, randomBetween(0.2 * s, s), randomAngleAround(toward, 45.0), look))
      return;
}

// Few but large particles: with area 100, l is 10, so three of them leave at speeds of 10 to 20
// with scale 25.
void ElementEntity::swallowBurst() {
  const double l = std::sqrt(sizing.area);
  const ParticleLook look{3, getDrawColour(), 2.5 * l, 1.0, false};
  for (int i = 0; i < 3; ++i)
    if (!spawn(*this, position, randomBetween(l, 2.0 * l), randomDirection(), look))
      return;
}

void ElementEntity::explosionBurst() {
  const double d = sizing.diagonal;
  if (!life.fieryExplosion) {
    const ParticleLook look{5, getDrawColour(), 0.2 * d, 0.5, false};
    for (int i = 0; i < 5; ++i)
      if (!spawn(*this, position, randomBetween(0.2 * d, d), randomDirection(), look))
        return;
    return;
  }
  // Smoke comes before flame, so a pool that runs short costs flames first; if the smoke already
  // fails, no flame is tried. With d = 100 the smoke moves at 10 to 50 and the flames at 20 to
  // 200.
  for (int i = 0; i < 5; ++i) {
    const ParticleLook smoke{3, Colour(0.25f, 0.25f, 0.25f, 1.0f), d, randomBetween(1.0, 2.0),
                             false};
    if (!spawn(*this, position, randomBetween(0.2 * d / 2.0, d / 2.0), randomDirection(), smoke))
      return;
  }
  for (int i = 0; i < 40; ++i) {
    const double speed = randomBetween(0.1 * 2.0 * d, 2.0 * d);
    const double direction = randomDirection();
    // Red stays at 0.75 or more while green ends at 0.5 and blue at 0.25, which keeps each flame
    // between red and orange.
    const Colour fire(static_cast<float>(randomBetween(0.75, 1.0)),
                      static_cast<float>(randomBetween(0.0, 0.5)),
                      static_cast<float>(randomBetween(0.0, 0.25)), 1.0f);
    const ParticleLook flame{1, fire, randomBetween(0.08 * d, 0.2 * d), randomBetween(0.3, 0.7),
                             true};
    if (!spawn(*this, position, speed, direction, flame))
      return;
  }
}

// --- sounds ----------------------------------------------------------------

double ElementEntity::effectVolume() const {
  // The volume is 0.3 up to area 400 (root 20) and 1.0 from area 4900 (root 70). Area 2025 has
  // root 45, halfway between, and gives 0.65.
  return 0.3 + 0.7 * clamp((std::sqrt(sizing.area) - 20.0) / 50.0, 0.0, 1.0);
}

double ElementEntity::loopVolume() const {
  // Silent up to area 4900 (root 70) and full from area 22500 (root 150), so small entities have
  // no audible loop. Area 12100 gives 0.5.
  return clamp((std::sqrt(sizing.area) - 70.0) / 80.0, 0.0, 1.0);
}

void ElementEntity::volumePanAt(double base, float &volume, float &pan) const {
  // Starting from the entity's own position means that a lookup which leaves listener alone gives
  // distance 0: full base volume and a centred pan.
  Point listener = position;
  entityGameWindow().nearestGooPosition(position, listener);
  const double dist = distance(position.x, position.y, listener.x, listener.y);
  // On the listener itself the full base volume: 200 / 0 is never formed.
  const double falloff = dist > 200.0 ? 200.0 / dist : 1.0;
  // Within 200 units nothing is lost; beyond that the volume falls with the distance, so 400 units
  // halves it.
  const double v = base * falloff;
  // Only the horizontal offset counts: 250 units to the right of the listener gives 0.5, and 500
  // or more gives 1.
  const double p = clamp((position.x - listener.x) / 500.0, -1.0, 1.0);
  // One value that is not finite silences the sound and centres it, so no NaN reaches the sound
  // code.
  const bool usable = std::isfinite(v) && std::isfinite(p) && std::isfinite(dist);
  volume = usable ? static_cast<float>(v) : 0.0f;
  pan = usable ? static_cast<float>(p) : 0.0f;
}

void ElementEntity::effectVolumePan(float &volume, float &pan) const {
  // A player's sound ignores its size, but the falloff with distance still applies.
  volumePanAt(identity.isPlayer ? 1.0 : effectVolume(), volume, pan);
}

void ElementEntity::loopVolumePan(float &volume, float &pan) const {
  volumePanAt(identity.isPlayer ? 1.0 : loopVolume(), volume, pan);
}

void ElementEntity::updateLoopSounds() {
  if (!sounds.loopSound)
    return;
  float volume = 0.0f, pan = 0.0f;
  loopVolumePan(volume, pan);
  // One of the two loops plays at a time: whichever is chosen, the other channel is stopped. The
  // channel kept from the last call is passed to play() and replaced by its result, so that value
  // must be stored each tick. Without a loopSound the method returns before it looks at
  // loopSoundFirst.
  if (sounds.loopSoundFirst && behaviour.activeIsFirst) {
    loopChannelFirst = sounds.loopSoundFirst->play(volume, pan, loopChannelFirst, *this);
    stopLoopChannel();
  } else {
    loopChannel = sounds.loopSound->play(volume, pan, loopChannel, *this);
    if (sounds.loopSoundFirst)
      stopFirstLoopChannel();
  }
}
