/*
 * Keeps a list of ageing tints and mixes them into one colour, which rests at kRest while none has
 * weight. addTint only appends; the colour changes at the next update, which also drops expired
 * entries.
 */
#include "entities/components/EntityColourModifier.h"

#include "entities/entity/ElementEntity.h"
#include "gui/time/FrameTimer.h"

#include <algorithm>

void EntityColourModifier::addTint(const ElementEntity &eater, const ElementEntity &victim) {
  const Colour drawn = victim.getBaseColour().multiply(victim.getColour());
  TintEntry entry;
  entry.red = drawn.r;
  entry.green = drawn.g;
  entry.blue = drawn.b;
  // A victim with a third of the eater's area weighs 1, enough for a full tint.
  entry.weight = victim.getArea() / eater.getArea() * 3.0;
  entries.push_back(entry);
}

void EntityColourModifier::update(ElementEntity &) {
  red = green = blue = kRest;
  double r = 0.0, g = 0.0, b = 0.0, w = 0.0;
  for (auto it = entries.begin(); it != entries.end();) {
    it->age += g_gameStep;
    if (it->age > 2.5) {
      it = entries.erase(it);
      continue;
    }
    // Rises until 0.15, holds until 1.5, then fades out by 2.5: at age 2.0 it is 0.5.
    double f;
    if (it->age < 0.15)
      f = it->age / 0.15;
    else if (it->age < 1.5)
      f = 1.0;
    else if (it->age < 2.5)
      f = 1.0 - (it->age - 1.5);
    else
      f = 0.0;
    f = std::min(std::max(f, 0.0), 1.0);
    w += f * it->weight;
    r += f * it->weight * it->red;
    g += f * it->weight * it->green;
    b += f * it->weight * it->blue;
    ++it;
  }
  if (w > 0.0) {
    // Dividing by w gives the weighted average, and capping t stops many tints from overshooting
    // it.
    const double t = std::min(w, 1.0);
    red = (1.0 - t) * kRest + t * (r / w);
    green = (1.0 - t) * kRest + t * (g / w);
    blue = (1.0 - t) * kRest + t * (b / w);
  }
}

void EntityColourModifier::assign(const EntityColourModifier &other) {
  red = other.red;
  green = other.green;
  blue = other.blue;
  entries = other.entries;
}
