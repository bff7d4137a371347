#include "world/element/BodyLink.h"

#include "world/element/Element.h"

#include <box2d/box2d.h>

namespace {

// The weak reference with the element's address beside it, taken once.
struct Link : boost::weak_ptr<Element> {
  Link(const boost::weak_ptr<Element> &self) : boost::weak_ptr<Element>(self), element(self.lock().get()) {}
  Element *element;
};

} // namespace

namespace BodyLink {

void attach(b2Body *body, const boost::weak_ptr<Element> &self) {
  detach(body);
  boost::weak_ptr<Element> *link = new Link(self);
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(link);
}

boost::weak_ptr<Element> *get(const b2Body *body) {
  if (!body)
    return nullptr;
  return reinterpret_cast<boost::weak_ptr<Element> *>(
      const_cast<b2Body *>(body)->GetUserData().pointer);
}

Element *element(const b2Body *body) {
  boost::weak_ptr<Element> *link = get(body);
  if (!link || link->expired())
    return nullptr;
  return static_cast<Link *>(link)->element;
}

void detach(b2Body *body) {
  if (!body)
    return;
  delete static_cast<Link *>(get(body));
  body->GetUserData().pointer = 0;
}

void destroyBody(b2World *world, b2Body *body) {
  if (!body)
    return;
  detach(body);
  world->DestroyBody(body);
}

} // namespace BodyLink
