#pragma once
// The physics side of eating. The filter decides whether two fixtures may
// touch at all; the listener disables contacts of pairs that pass through
// each other and records every touching pair, and processContacts turns the
// recorded entity pairs into outcomes once the step is over. Nothing here
// creates or destroys a body inside a Box2D callback.
#include "world/element/BodyLink.h"
#include "world/element/Element.h"

#include <box2d/box2d.h>

#include <boost/weak_ptr.hpp>

#include <vector>

class ElementContactFilter : public b2ContactFilter {
public:
  bool ShouldCollide(b2Fixture *fixtureA, b2Fixture *fixtureB) override;
};

// The weak references of a pending pair are the bodies' own links, kept
// readable while the record lasts: recording copies no reference and counts
// nothing in the elements' shared blocks. The pair also keeps the outcome
// its entities' results gave during the step.
struct ContactPair {
  BodyLink::Link *a;
  BodyLink::Link *b;
  // A CombineEffect kind, or one of the two below.
  int kind;
  static constexpr int kNotEntities = -1; // nothing ever happens
  static constexpr int kUnknown = -2;     // recorded from outside a step
};

class ElementContactListener : public b2ContactListener {
public:
  ElementContactListener() = default;
  ElementContactListener(const ElementContactListener &) = delete;
  ElementContactListener &operator=(const ElementContactListener &) = delete;
  // Pending records are dropped unprocessed.
  ~ElementContactListener() override;

  void BeginContact(b2Contact *) override {}
  void EndContact(b2Contact *) override {}
  void PreSolve(b2Contact *contact, const b2Manifold *oldManifold) override;
  void PostSolve(b2Contact *, const b2ContactImpulse *) override {}

  // Appends the pair unless either is gone or it repeats the last record
  // in the same order.
  void recordPair(const boost::weak_ptr<Element> &a, const boost::weak_ptr<Element> &b);
  // Applies the outcome of every recorded entity pair in recording order,
  // with the interaction results as they are now, then empties the list.
  // Until the first outcome runs, results are still those of the step just
  // taken (entities change only through outcomes and their own updates), so
  // a pair that only collided is passed over without reading its elements.
  void processContacts();
  const std::vector<ContactPair> &pending() const { return pairs; }

private:
  // Both links lead to living elements.
  void recordLinks(BodyLink::Link *a, BodyLink::Link *b, int kind);
  void holdLinks();
  void releaseLinks();

  std::vector<ContactPair> pairs;
  bool holding = false;
};
