/*
 * Turns two interaction results into one of thirteen outcomes and carries it out. A table built on
 * first use holds one effect per pair of results; callers look it up with get, ask whether the
 * contact stays solid, and run apply afterwards.
 */
#include "world/engine/CombineEffects.h"

namespace {

CombineEffects *instance = nullptr;

// Row: A's result about B; column: B's result about A.
constexpr int kKinds[6][6] = {
    {0, 0, 2, 0, 0, 0},    //
    {0, 4, 2, 6, 9, 11},   //
    {1, 1, 3, 1, 1, 1},    //
    {0, 5, 2, 7, 9, 11},   //
    {0, 8, 2, 8, 12, 12},  //
    {0, 10, 2, 10, 12, 12} //
};

} // namespace

// Only a collision and plain bites stay solid; eating and every explosion, with or without a bite,
// let the bodies pass.
bool CombineEffect::disablesContact() const {
  return !(kind == Collide || kind == ABitesB || kind == BBitesA || kind == BothBite);
}

void CombineEffect::apply(const WorldEntityPtr &a, const WorldEntityPtr &b) const {
  switch (kind) {
  case AEatsB:
    a->eat(b, a);
    break;
  case BEatsA:
    b->eat(a, b);
    break;
  case ABitesB:
    a->bite(*b);
    break;
  case BBitesA:
    b->bite(*a);
    break;
  case BothBite:
    a->bite(*b);
    b->bite(*a);
    break;
  case AExplodes:
    a->explode();
    break;
  case BExplodes:
    b->explode();
    break;
  case ABitesBAndExplodes:
    a->bite(*b);
    a->explode();
    break;
  case BBitesAAndExplodes:
    b->bite(*a);
    b->explode();
    break;
  case BothExplode:
    a->explode();
    b->explode();
    break;
  default:
    break;
  }
}

CombineEffects *CombineEffects::getInstance() {
  if (!instance)
    instance = new CombineEffects();
  return instance;
}

void CombineEffects::deleteInstance() {
  delete instance;
  // Without this the next getInstance would return the deleted table.
  instance = nullptr;
}

CombineEffects::CombineEffects() {
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b)
      table[a * 6 + b] = new CombineEffect(kKinds[a][b]);
}

CombineEffects::~CombineEffects() {
  for (CombineEffect *effect : table)
    delete effect;
}

const CombineEffect &CombineEffects::get(int a, int b) const {
  if (a < 0 || a > 5 || b < 0 || b > 5)
    return outside;
  // For example a = 3 and b = 1 read entry 19, kind 5 (ABitesB); swapped they read entry 9, kind 6
  // (BBitesA).
  return *table[a * 6 + b];
}
