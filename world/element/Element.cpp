/*
 * Tests points against the world square, where a NaN coordinate counts as outside, and orders
 * elements by ascending priority.
 */
#include "world/element/Element.h"

bool Element::isInBounds(const Point &p) const {
  return p.x > -kWorldHalfExtent && p.x < kWorldHalfExtent && p.y > -kWorldHalfExtent &&
         p.y < kWorldHalfExtent;
}

bool priorityLess(const ElementPtr &a, const ElementPtr &b) {
  return a->getPriority() < b->getPriority();
}

bool priorityLess(const Element *a, const Element *b) {
  return a->getPriority() < b->getPriority();
}
