#pragma once
// The link from a Box2D body back to the element that owns it: the body's
// user data is the address of a heap copy of the element's weak
// self-reference, or 0. Contact callbacks and ray casts read it; the owner
// frees it together with the body.
#include <boost/weak_ptr.hpp>

class b2Body;
class b2World;
class Element;

namespace BodyLink {
struct Link;
}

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
// The weak reference the body carries, or null.
boost::weak_ptr<Element> *get(const b2Body *body);
// The element the body belongs to while it lives, else null. It takes no
// reference count and reads only the link: contact callbacks run for every
// touching pair of every step, and nothing is deleted inside one.
Element *element(const b2Body *body);
// Frees the link and clears the user data.
void detach(b2Body *body);
// detach, then b2World::DestroyBody. Null bodies are ignored.
void destroyBody(b2World *world, b2Body *body);

} // namespace BodyLink
