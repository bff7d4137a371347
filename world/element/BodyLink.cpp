#include "world/element/BodyLink.h"

#include "world/element/Element.h"

#include <box2d/box2d.h>

namespace BodyLink {

void attach(b2Body *body, const boost::weak_ptr<Element> &self) {
  detach(body);
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(new boost::weak_ptr<Element>(self));
}

boost::weak_ptr<Element> *get(const b2Body *body) {
  if (!body)
    return nullptr;
  return reinterpret_cast<boost::weak_ptr<Element> *>(
      const_cast<b2Body *>(body)->GetUserData().pointer);
}

void detach(b2Body *body) {
  if (!body)
    return;
  delete get(body);
  body->GetUserData().pointer = 0;
}

void destroyBody(b2World *world, b2Body *body) {
  if (!body)
    return;
  detach(body);
  world->DestroyBody(body);
}

} // namespace BodyLink
