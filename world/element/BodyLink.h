#pragma once
// The link from a Box2D body back to the element that owns it: the body's
// user data is the address of a link holding a copy of the element's weak
// self-reference, or 0. Contact callbacks and ray casts read it; the owner
// frees it together with the body, or later while frees are held.
#include <box2d/b2_body.h>

#include <boost/weak_ptr.hpp>

class b2World;
class Element;

namespace BodyLink {

// The weak reference with the element's address beside it, taken once and
// cleared when the element goes.
struct Link : boost::weak_ptr<Element> {
  explicit Link(const boost::weak_ptr<Element> &self) : boost::weak_ptr<Element>(self) {}
  Element *element = nullptr;
  Link *prev = nullptr, *next = nullptr;
  bool onBody = false;
  // Off its body while frees are held, waiting to be freed.
  bool waiting = false;
};

} // namespace BodyLink

// The links that lead to one element. The element clears them as it goes,
// so a contact callback learns whether the element lives from the link
// alone, without reading the shared count's block.
class BodyLinks {
public:
  BodyLinks() = default;
  // A copy of an element has no bodies yet.
  BodyLinks(const BodyLinks &) {}
  BodyLinks &operator=(const BodyLinks &) { return *this; }
  ~BodyLinks();

  void add(BodyLink::Link *link);
  void remove(BodyLink::Link *link);

private:
  BodyLink::Link *head = nullptr;
};

namespace BodyLink {

// Gives the body a fresh copy of the weak reference (replacing and freeing
// any link it had).
void attach(b2Body *body, const boost::weak_ptr<Element> &self);
// The link the body carries, or null.
inline Link *link(const b2Body *body) {
  return body ? reinterpret_cast<Link *>(const_cast<b2Body *>(body)->GetUserData().pointer)
              : nullptr;
}
// The weak reference the body carries, or null.
inline boost::weak_ptr<Element> *get(const b2Body *body) { return link(body); }
// The element the body belongs to while it lives, else null. It takes no
// reference count and reads only the link: contact callbacks run for every
// touching pair of every step, and nothing is deleted inside one.
inline Element *element(const b2Body *body) {
  Link *found = link(body);
  return found ? found->element : nullptr;
}
// Takes the body's link off it (freeing it, or keeping it until frees are
// no longer held) and clears the user data.
void detach(b2Body *body);
// detach, then b2World::DestroyBody. Null bodies are ignored.
void destroyBody(b2World *world, b2Body *body);

// While frees are held, a link taken off its body stays readable (its
// element still cleared when the element goes) and is freed when the last
// hold is released. The contact listener holds them while it has pending
// records, so a record stays readable after an earlier outcome destroyed
// its body. Holds nest.
void holdFrees();
void releaseFrees();
// A link on no body, for a reference that came from elsewhere; only while
// frees are held, and freed with the others.
Link *loose(const boost::weak_ptr<Element> &self);

} // namespace BodyLink
