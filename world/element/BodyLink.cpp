#include "world/element/BodyLink.h"

#include "world/element/Element.h"

#include <box2d/box2d.h>

namespace BodyLink {

// The weak reference with the element's address beside it, taken once and
// cleared when the element goes.
struct Link : boost::weak_ptr<Element> {
  explicit Link(const boost::weak_ptr<Element> &self) : boost::weak_ptr<Element>(self) {}
  Element *element = nullptr;
  Link *prev = nullptr, *next = nullptr;
};

} // namespace BodyLink

BodyLinks::~BodyLinks() {
  for (BodyLink::Link *link = head; link;) {
    BodyLink::Link *next = link->next;
    link->element = nullptr;
    link->prev = link->next = nullptr;
    link = next;
  }
}

void BodyLinks::add(BodyLink::Link *link) {
  link->prev = nullptr;
  link->next = head;
  if (head)
    head->prev = link;
  head = link;
}

void BodyLinks::remove(BodyLink::Link *link) {
  if (link->prev)
    link->prev->next = link->next;
  else if (head == link)
    head = link->next;
  if (link->next)
    link->next->prev = link->prev;
  link->prev = link->next = nullptr;
}

namespace BodyLink {

void attach(b2Body *body, const boost::weak_ptr<Element> &self) {
  detach(body);
  Link *link = new Link(self);
  if (boost::shared_ptr<Element> element = self.lock()) {
    link->element = element.get();
    element->getBodyLinks().add(link);
  }
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<boost::weak_ptr<Element> *>(link));
}

boost::weak_ptr<Element> *get(const b2Body *body) {
  if (!body)
    return nullptr;
  return reinterpret_cast<boost::weak_ptr<Element> *>(
      const_cast<b2Body *>(body)->GetUserData().pointer);
}

Element *element(const b2Body *body) {
  boost::weak_ptr<Element> *link = get(body);
  return link ? static_cast<Link *>(link)->element : nullptr;
}

void detach(b2Body *body) {
  if (!body)
    return;
  Link *link = static_cast<Link *>(get(body));
  if (link && link->element)
    link->element->getBodyLinks().remove(link);
  delete link;
  body->GetUserData().pointer = 0;
}

void destroyBody(b2World *world, b2Body *body) {
  if (!body)
    return;
  detach(body);
  world->DestroyBody(body);
}

} // namespace BodyLink
