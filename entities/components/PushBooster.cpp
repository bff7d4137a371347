/*
 * Sorts each tick's touching contacts into the pushed entity and everything else, times how long
 * both last together and turns that time into a mass factor written to the body. The previous
 * tick's flags count as well, so a contact lost for a single tick does not restart the timer.
 */
#include "entities/components/PushBooster.h"

#include "entities/components/BodyContacts.h"
#include "entities/entity/ElementEntity.h"
#include "gui/time/FrameTimer.h"

#include <algorithm>
#include <cmath>

void PushBooster::onBodyCreated(ElementEntity &owner) {
  if (b2Body *body = owner.getBody())
    baseMass = body->GetMass();
}

void PushBooster::update(ElementEntity &owner) {
  b2Body *body = owner.getBody();
  if (!body)
    return;
  bool pushingNow = false, otherNow = false;
  const ElementEntity *pushed = nullptr;
  BodyContacts::forEachTouching(body, [&](const BodyContacts::Touch &touch) {
    const ElementEntity *other = touch.otherEntity();
    if (!other)
      return;
    if (lastPushed && other != lastPushed)
      otherNow = true;
    else if (!pushed && other->activeControllerIs(&owner)) {
      pushed = other;
      pushingNow = true;
    } else
      otherNow = true;
  });

  if ((pushingNow || pushing) && (otherNow || otherContact))
    pushTime += g_gameStep;
  else
    pushTime = 0.0;

  if (pushTime > 0.2) {
    // Boosting never carries the mass past 60, and a heavier body gets no boost: base mass 20
    // allows factor 3, while base mass 2 would allow 30 and is cut to 10 below.
    const double limit = std::min(std::max(60.0 / baseMass, 1.0), 1000000.0);
    massFactor += 2.0 * g_gameStep;
    massFactor = std::min(std::max(massFactor, 1.0), limit);
    massFactor = std::min(std::max(massFactor, 1.0), 10.0);
  } else {
    massFactor = std::max(massFactor - 4.0 * g_gameStep, 1.0);
  }

  const double wanted = baseMass * massFactor;
  if (std::fabs(body->GetMass() - wanted) > 1e-7 && body->GetType() == b2_dynamicBody &&
      wanted > 0.0) {
    b2MassData data;
    body->GetMassData(&data);
    const float oldMass = data.mass;
    const float offset = b2Dot(data.center, data.center);
    data.mass = static_cast<float>(wanted);
    // The inertia about the origin stays, unless that would leave none
    // about the centre of mass (an off-centre shape): then the inertia
    // about the centre stays instead.
    const float aboutCentre = data.I - oldMass * offset;
    // Example with centre offset squared 0.5: mass 1 and inertia 1 leave 0.5 about the centre. At
    // mass 3 that would become 1 - 1.5, which Box2D rejects, so the inertia is raised to 0.5 + 1.5
    // = 2.
    if (data.I > 0.0f && !(data.I - data.mass * offset > 0.01f * aboutCentre))
      data.I = aboutCentre + data.mass * offset;
    body->SetMassData(&data);
  }
  lastPushed = pushed;
  pushing = pushingNow;
  otherContact = otherNow;
}
