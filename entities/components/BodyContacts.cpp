/*
 * Visits the touching contacts of a Box2D body, pairing each with the element linked to the other
 * body, and works out a single point for a contact. A visitor gets a Touch that lives only for its
 * call and can pass the contact on to contactPoint. The geometry is done in Box2D's own units and
 * converted on return.
 */
#include "entities/components/BodyContacts.h"

#include "entities/entity/ElementEntity.h"
#include "world/element/BodyLink.h"
#include "world/shapes/ShapeDefs.h"

#include <cmath>

namespace BodyContacts {

namespace {

constexpr double kUnitsPerMetre = 1.0 / ShapeDefs::kPhysicsScale;

Point toUnits(const b2Vec2 &v) { return Point(v.x * kUnitsPerMetre, v.y * kUnitsPerMetre); }

const b2CircleShape *circleOf(const b2Fixture *fixture) {
  return fixture->GetType() == b2Shape::e_circle
             ? static_cast<const b2CircleShape *>(fixture->GetShape())
             : nullptr;
}

} // namespace

// The raw pointer does not own the element: otherElement keeps it alive, so it must not be kept
// past the Touch unless something else holds the element.
ElementEntity *Touch::otherEntity() const {
  if (!otherElement || otherElement->getKind() != Element::KindEntity)
    return nullptr;
  return dynamic_cast<ElementEntity *>(otherElement.get());
}

void forEachTouching(b2Body *body, const std::function<void(const Touch &)> &visit) {
  if (!body)
    return;
  for (b2ContactEdge *edge = body->GetContactList(); edge; edge = edge->next) {
    b2Contact *contact = edge->contact;
    // A sensor contact can be touching and still have no manifold points, so both are tested;
    // contactPoint relies on there being one.
    if (!contact->IsTouching() || contact->GetManifold()->pointCount < 1)
      continue;
    Touch touch{contact, edge->other, boost::shared_ptr<Element>()};
    if (boost::weak_ptr<Element> *link = BodyLink::get(edge->other))
      touch.otherElement = link->lock();
    // The loop reads edge->next after this returns, so the visitor must not destroy the contact or
    // either body.
    visit(touch);
  }
}

Point contactPoint(b2Contact *contact) {
  const b2Manifold *manifold = contact->GetManifold();
  b2Fixture *fixtureA = contact->GetFixtureA();
  b2Fixture *fixtureB = contact->GetFixtureB();
  const b2Body *bodyA = fixtureA->GetBody();
  const b2Body *bodyB = fixtureB->GetBody();
  const b2CircleShape *circleA = circleOf(fixtureA);
  const b2CircleShape *circleB = circleOf(fixtureB);

  if (manifold->type == b2Manifold::e_circles && circleA && circleB) {
    const b2Vec2 a = bodyA->GetWorldPoint(circleA->m_p);
    const b2Vec2 b = bodyB->GetWorldPoint(circleB->m_p);
    const double ra = circleA->m_radius, rb = circleB->m_radius;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > 1e-9) {
      // Radii 2 and 1 with centres 2.5 apart overlap by 0.5: along is 2 - 0.25 = 1.75, midway
      // between B's near edge at 1.5 and A's at 2.
      const double along = ra - (ra + rb - d) / 2.0;
      return toUnits(b2Vec2(static_cast<float>(a.x + dx / d * along),
                            static_cast<float>(a.y + dy / d * along)));
    }
    // Coinciding centres give no direction to divide by.
    return toUnits(a);
  }
  if (manifold->type == b2Manifold::e_faceA && circleB) {
    // The normal is stored in A's frame and points towards B, while the manifold point is the
    // circle's centre in B's frame; stepping back one radius reaches the surface.
    const b2Vec2 normal = b2Mul(bodyA->GetTransform().q, manifold->localNormal);
    const b2Vec2 centre = bodyB->GetWorldPoint(manifold->points[0].localPoint);
    return toUnits(centre - circleB->m_radius * normal);
  }
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  return toUnits(world.points[0]);
}

} // namespace BodyContacts
