#pragma once
// Makes a goo heavier while it pushes against an entity that targets it and
// something else holds it in place, so that it can hold its ground.
class ElementEntity;

class PushBooster {
public:
  // Once per tick of the owner.
  void update(ElementEntity &owner);
  // The owner's new body: its mass is the base the factor multiplies.
  void onBodyCreated(ElementEntity &owner);

  double getMassFactor() const { return massFactor; }
  double getBaseMass() const { return baseMass; }
  double getPushTime() const { return pushTime; }

private:
  bool pushing = false;
  bool otherContact = false;
  double pushTime = 0.0;
  // Compared only, never followed.
  const ElementEntity *lastPushed = nullptr;
  double baseMass = 0.0;
  double massFactor = 1.0;
};
