#include "world/engine/ElementContacts.h"

#include "world/element/BodyLink.h"
#include "world/engine/CombineEffects.h"
#include "world/walls/ElementWall.h"
#include "world/entity/WorldEntity.h"

#include <utility>

namespace {

const CombineEffect &effectOf(const WorldEntity &a, const WorldEntity &b) {
  return CombineEffects::getInstance()->get(a.getInteractionResult(b),
                                            b.getInteractionResult(a));
}

// Box2D calls PreSolve as it walks its contact list, and each call reads a
// link and an element that are seldom in cache. The contacts just ahead
// are fetched in stages, each stage reading only what an earlier call
// fetched, so their own calls find them ready. Inlined by force: GCC counts
// a prefetch as no effect and drops a call to a function made only of them.
inline __attribute__((always_inline)) void fetchAhead(b2Contact *contact) {
  b2Contact *next = contact->GetNext();
  if (!next)
    return;
  for (const b2Fixture *f : {next->GetFixtureA(), next->GetFixtureB()}) {
    if (const BodyLink::Link *link = BodyLink::link(f->GetBody()))
      __builtin_prefetch(link->element);
  }
  next = next->GetNext();
  if (!next)
    return;
  for (const b2Fixture *f : {next->GetFixtureA(), next->GetFixtureB()})
    __builtin_prefetch(BodyLink::link(f->GetBody()));
  next = next->GetNext();
  if (!next)
    return;
  for (b2Fixture *f : {next->GetFixtureA(), next->GetFixtureB()})
    __builtin_prefetch(&f->GetBody()->GetUserData());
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

ElementContactListener::~ElementContactListener() { releaseLinks(); }

void ElementContactListener::holdLinks() {
  if (!holding) {
    BodyLink::holdFrees();
    holding = true;
  }
}

void ElementContactListener::releaseLinks() {
  if (holding) {
    holding = false;
    BodyLink::releaseFrees();
  }
}

void ElementContactListener::PreSolve(b2Contact *contact, const b2Manifold *) {
  fetchAhead(contact);
  BodyLink::Link *linkA = BodyLink::link(contact->GetFixtureA()->GetBody());
  BodyLink::Link *linkB = BodyLink::link(contact->GetFixtureB()->GetBody());
  if (!linkA || !linkB || !linkA->element || !linkB->element)
    return;
  const WorldEntity *entityA = asEntity(linkA->element);
  const WorldEntity *entityB = asEntity(linkB->element);
  int kind = ContactPair::kNotEntities;
  if (entityA && entityB) {
    const CombineEffect &effect = effectOf(*entityA, *entityB);
    if (effect.disablesContact())
      contact->SetEnabled(false);
    kind = effect.getKind();
  }
  recordLinks(linkA, linkB, kind);
}

void ElementContactListener::recordPair(const boost::weak_ptr<Element> &a,
                                        const boost::weak_ptr<Element> &b) {
  if (a.expired() || b.expired())
    return;
  holdLinks();
  recordLinks(BodyLink::loose(a), BodyLink::loose(b), ContactPair::kUnknown);
}

void ElementContactListener::recordLinks(BodyLink::Link *a, BodyLink::Link *b, int kind) {
  if (!pairs.empty()) {
    // Compared by element: the same element under two links is the same
    // pair. A gone element's link reads null and matches nothing.
    const ContactPair &last = pairs.back();
    if (last.a->element == a->element && last.b->element == b->element)
      return;
  }
  holdLinks();
  pairs.push_back(ContactPair{a, b, kind});
}

void ElementContactListener::processContacts() {
  bool asInStep = true;
  // The length is read again before every record.
  for (size_t i = 0; i < pairs.size(); ++i) {
    const ContactPair pair = pairs[i];
    if (pair.kind == ContactPair::kNotEntities)
      continue;
    if (asInStep && pair.kind >= 0 && !CombineEffect::hasOutcome(pair.kind))
      continue;
    // A link reads null once its element is gone, even off its body.
    WorldEntity *rawA = asEntity(pair.a->element);
    WorldEntity *rawB = asEntity(pair.b->element);
    if (!rawA || !rawB)
      continue;
    const CombineEffect &effect = effectOf(*rawA, *rawB);
    if (!effect.hasOutcome())
      continue;
    ElementPtr a = pair.a->lock();
    ElementPtr b = pair.b->lock();
    if (!a || !b)
      continue;
    asInStep = false;
    effect.apply(WorldEntityPtr(std::move(a), rawA), WorldEntityPtr(std::move(b), rawB));
  }
  pairs.clear();
  releaseLinks();
}
