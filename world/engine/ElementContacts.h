#pragma once
// The physics side of eating. The filter decides whether two fixtures may
// touch at all; the listener disables contacts of pairs that pass through
// each other and records every touching pair, and processContacts turns the
// recorded entity pairs into outcomes once the step is over. Nothing here
// creates or destroys a body inside a Box2D callback.
#include "world/element/Element.h"

#include <box2d/box2d.h>

#include <boost/weak_ptr.hpp>

#include <vector>

class ElementContactFilter : public b2ContactFilter {
public:
  bool ShouldCollide(b2Fixture *fixtureA, b2Fixture *fixtureB) override;
};

struct ContactPair {
  boost::weak_ptr<Element> a;
  boost::weak_ptr<Element> b;
};

class ElementContactListener : public b2ContactListener {
public:
  void BeginContact(b2Contact *) override {}
  void EndContact(b2Contact *) override {}
  void PreSolve(b2Contact *contact, const b2Manifold *oldManifold) override;
  void PostSolve(b2Contact *, const b2ContactImpulse *) override {}

  // Appends the pair unless either is gone or it repeats the last record
  // in the same order.
  void recordPair(const boost::weak_ptr<Element> &a, const boost::weak_ptr<Element> &b);
  // Applies the outcome of every recorded entity pair in recording order,
  // with the interaction results as they are now, then empties the list.
  void processContacts();
  const std::vector<ContactPair> &pending() const { return pairs; }

private:
  std::vector<ContactPair> pairs;
};
