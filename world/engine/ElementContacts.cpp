#include "world/engine/ElementContacts.h"

#include "world/element/BodyLink.h"
#include "world/engine/CombineEffects.h"
#include "world/walls/ElementWall.h"
#include "world/entity/WorldEntity.h"

#include <utility>

namespace {

boost::weak_ptr<Element> *linkOf(const b2Fixture *fixture) {
  return BodyLink::get(fixture->GetBody());
}

const CombineEffect &effectOf(const WorldEntity &a, const WorldEntity &b) {
  return CombineEffects::getInstance()->get(a.getInteractionResult(b),
                                            b.getInteractionResult(a));
}

} // namespace

bool ElementContactFilter::ShouldCollide(b2Fixture *fixtureA, b2Fixture *fixtureB) {
  const Element *a = BodyLink::element(fixtureA->GetBody());
  const Element *b = BodyLink::element(fixtureB->GetBody());
  if (!a || !b)
    return false;
  const WorldEntity *entityA = asEntity(a);
  const WorldEntity *entityB = asEntity(b);
  if (entityA && entityB)
    return !effectOf(*entityA, *entityB).isNone();
  if (entityA && b->getKind() == Element::KindWall)
    return static_cast<const ElementWall &>(*b).blocks(*entityA);
  if (entityB && a->getKind() == Element::KindWall)
    return static_cast<const ElementWall &>(*a).blocks(*entityB);
  return true;
}

void ElementContactListener::PreSolve(b2Contact *contact, const b2Manifold *) {
  boost::weak_ptr<Element> *linkA = linkOf(contact->GetFixtureA());
  boost::weak_ptr<Element> *linkB = linkOf(contact->GetFixtureB());
  if (!linkA || !linkB)
    return;
  const Element *a = BodyLink::element(contact->GetFixtureA()->GetBody());
  const Element *b = BodyLink::element(contact->GetFixtureB()->GetBody());
  if (!a || !b)
    return;
  const WorldEntity *entityA = asEntity(a);
  const WorldEntity *entityB = asEntity(b);
  if (entityA && entityB && effectOf(*entityA, *entityB).disablesContact())
    contact->SetEnabled(false);
  recordPair(*linkA, *linkB);
}

void ElementContactListener::recordPair(const boost::weak_ptr<Element> &a,
                                        const boost::weak_ptr<Element> &b) {
  if (a.expired() || b.expired())
    return;
  if (!pairs.empty()) {
    const ContactPair &last = pairs.back();
    // Compared by owner: the same element under two links is the same pair.
    if (!last.a.owner_before(a) && !a.owner_before(last.a) && !last.b.owner_before(b) &&
        !b.owner_before(last.b))
      return;
  }
  pairs.push_back(ContactPair{a, b});
}

void ElementContactListener::processContacts() {
  // The length is read again before every record.
  for (size_t i = 0; i < pairs.size(); ++i) {
    ElementPtr a = pairs[i].a.lock();
    ElementPtr b = pairs[i].b.lock();
    if (!a || !b)
      continue;
    if (a->getKind() != Element::KindEntity || b->getKind() != Element::KindEntity)
      continue;
    // The locks move into the entity pointers: no second count per pair.
    WorldEntity *rawA = static_cast<WorldEntity *>(a.get());
    WorldEntity *rawB = static_cast<WorldEntity *>(b.get());
    WorldEntityPtr entityA(std::move(a), rawA);
    WorldEntityPtr entityB(std::move(b), rawB);
    effectOf(*entityA, *entityB).apply(entityA, entityB);
  }
  pairs.clear();
}
