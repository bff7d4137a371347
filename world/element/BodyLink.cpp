/*
 * Allocates, lists and frees the links that lead from Box2D bodies to elements. attach takes a
 * link from a pool, enters it in its element's list and stores its address in the body; detach
 * takes it off again, and settle decides whether it goes back to the pool now or waits for the
 * last releaseFrees. The pool, hold count and waiting list are process-wide and unlocked, so calls
 * must come from one thread at a time.
 */
#include "world/element/BodyLink.h"

#include "world/element/Element.h"

#include <box2d/box2d.h>

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LINK_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define LINK_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define LINK_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define LINK_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#endif
#endif
#ifndef LINK_POISON
#define LINK_POISON(at, size) ((void)(at), (void)(size))
#define LINK_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace BodyLink {

namespace {

// Links live side by side in blocks: every step reads the links of all
// touching pairs, and links scattered over the heap each cost a cache miss.
class LinkPool {
public:
  Link *make(const boost::weak_ptr<Element> &self) {
    if (free.empty())
      grow();
    Slot *slot = free.back();
    free.pop_back();
    // Under AddressSanitizer free slots are poisoned, so a read through a stale link is reported;
    // the slot must be opened before a Link is constructed in it.
    LINK_UNPOISON(slot, sizeof(Slot));
    return new (slot->bytes) Link(self);
  }

  void release(Link *link) {
    link->~Link();
    Slot *slot = reinterpret_cast<Slot *>(link);
    LINK_POISON(slot, sizeof(Slot));
    free.push_back(slot);
  }

private:
  struct Slot {
    alignas(Link) unsigned char bytes[sizeof(Link)];
  };
  static constexpr size_t kBlock = 256;

  void grow() {
    // Growing this vector moves only the block pointers, so link addresses held in bodies stay
    // valid.
    blocks.emplace_back(new Slot[kBlock]);
    Slot *block = blocks.back().get();
    // Handed out from the block's start.
    for (size_t i = kBlock; i-- > 0;) {
      LINK_POISON(&block[i], sizeof(Slot));
      free.push_back(&block[i]);
    }
  }

  std::vector<std::unique_ptr<Slot[]>> blocks;
  std::vector<Slot *> free;
};

// Never destroyed: bodies of a world left standing at exit still point here.
LinkPool &pool() {
  static LinkPool *links = new LinkPool();
  return *links;
}

} // namespace

} // namespace BodyLink

BodyLinks::~BodyLinks() {
  for (BodyLink::Link *link = head; link;) {
    BodyLink::Link *next = link->next;
    // With element null, settle later skips the list removal, which would reach into the destroyed
    // element.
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

namespace {

Link *make(const boost::weak_ptr<Element> &self) {
  Link *link = pool().make(self);
  if (boost::shared_ptr<Element> element = self.lock()) {
    link->element = element.get();
    element->getBodyLinks().add(link);
  }
  return link;
}

int holds = 0;
std::vector<Link *> &waitingLinks() {
  static std::vector<Link *> *links = new std::vector<Link *>();
  return *links;
}

// Frees a link no body carries, unless frees are held.
void settle(Link *link) {
  if (link->onBody)
    return;
  if (holds > 0) {
    // The flag keeps a link from being queued twice, which would release its slot twice.
    if (!link->waiting) {
      link->waiting = true;
      waitingLinks().push_back(link);
    }
    return;
  }
  if (link->element)
    link->element->getBodyLinks().remove(link);
  pool().release(link);
}

} // namespace

void attach(b2Body *body, const boost::weak_ptr<Element> &self) {
  detach(body);
  Link *link = make(self);
  link->onBody = true;
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(link);
}

void detach(b2Body *body) {
  if (!body)
    return;
  Link *found = link(body);
  // Cleared before settle, which may free the link at once.
  body->GetUserData().pointer = 0;
  if (found) {
    found->onBody = false;
    settle(found);
  }
}

void destroyBody(b2World *world, b2Body *body) {
  if (!body)
    return;
  // DestroyBody ends the body's contacts and calls the listener, which by then finds no link on
  // it.
  detach(body);
  world->DestroyBody(body);
}

void holdFrees() { ++holds; }

void releaseFrees() {
  if (holds <= 0 || --holds > 0)
    return;
  std::vector<Link *> &links = waitingLinks();
  // holds is 0 here, so settle frees each link and never appends to the vector being walked.
  for (Link *link : links)
    settle(link);
  links.clear();
}

Link *loose(const boost::weak_ptr<Element> &self) {
  Link *link = make(self);
  // Queues the link for the last release; without a hold it would be freed before it is returned.
  settle(link);
  return link;
}

} // namespace BodyLink
