/*
 * Sums the areas of eaten victims and measures the sum against the owner's current area.
 */
#include "entities/components/StomachMeter.h"

#include "entities/components/GooSoundSet.h"
#include "entities/entity/ElementEntity.h"
#include "gui/time/FrameTimer.h"

#include <algorithm>

void StomachMeter::add(const ElementEntity &victim) { content += victim.getArea(); }

void StomachMeter::update(ElementEntity &owner) {
  sinceBurp += g_gameStep;
  const double area = owner.getArea();
  if (content > 1.5 * area && !owner.isDead()) {
    if (sinceBurp > 10.0) {
      content = 0.0;
      sinceBurp = 0.0;
      if (GooSoundSet *set = owner.getSoundSet())
        set->playYum();
    } else {
      // Holding the content at the threshold keeps meals eaten during the wait from piling up.
      content = 1.5 * area;
    }
  }
  // A content of 1.5 areas drains in about 2.7 s.
  content = std::max(content - 0.55 * area * g_gameStep, 0.0);
}
