#pragma once
// Flees the nearest entity its rules make it afraid of.
#include "entities/controllers/EntityController.h"

class ControllerEvade : public EntityController {
public:
  ControllerEvade();
  // Without the threat.
  ControllerEvade(const ControllerEvade &other);

  // The nearest affected entity within the affect distance, or none.
  void chooseTarget(const EntityController *previousActive) override;
  double getCurrentPriority() const override { return threat ? getPriority() : 0.0; }
  // Aims 1000 units straight away from the threat.
  void steer() override;
  int getKind() const override { return Evade; }
  EntityControllerPtr clone() const override;

  const ElementEntityPtr &getThreat() const { return threat; }

private:
  ElementEntityPtr threat;
};
