#pragma once
// Walks the touching contacts of a body (contacts whose manifold has at
// least one point) and works out where two bodies touch.
#include "gui/util/Point.h"

#include <box2d/box2d.h>

#include <boost/shared_ptr.hpp>

#include <functional>

class Element;
class ElementEntity;

namespace BodyContacts {

struct Touch {
  b2Contact *contact;
  b2Body *other;
  // The element owning the other body, empty when none is left.
  boost::shared_ptr<Element> otherElement;
  // The other element when it is an entity.
  ElementEntity *otherEntity() const;
  bool otherIsStatic() const { return other->GetType() == b2_staticBody; }
};

void forEachTouching(b2Body *body, const std::function<void(const Touch &)> &visit);

// Where the contact's two bodies touch, in level units: the middle of the
// overlap of two circles; the surface point of a circle lying on a face;
// else the contact's first world point.
Point contactPoint(b2Contact *contact);

} // namespace BodyContacts
