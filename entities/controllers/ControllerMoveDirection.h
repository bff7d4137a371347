#pragma once
// Drives an entity along a compass heading: a base direction plus a random
// variation, optionally drawn anew at random intervals. Levels give it to
// an entity through the settings record below; definitions never carry it.
#include "entities/controllers/EntityController.h"

class BinaryFile;
class XmlElement;

// The level record's settings for a move-direction controller.
struct ContVarMoveDirection {
  double priority = 0.5;
  double firstPriority = 0.5;
  bool first = false;
  double maxSpeed = 2.0;
  double accel = 10.0;
  double direction = 0.0;          // degrees
  double directionVariation = 0.0; // degrees
  // Negative: the heading is never drawn anew.
  double changeDirectionMinPeriod = -1.0;
  double changeDirectionMaxPeriod = -1.0;

  // 68 bytes.
  void readBinary(BinaryFile &file);
  void writeBinary(BinaryFile &file) const;
  // Missing or malformed attributes keep their values.
  void readXml(const XmlElement &element);
  void writeXml(XmlElement &element) const;
  // A new controller with these settings.
  EntityControllerPtr makeController() const;
};

class ControllerMoveDirection : public EntityController {
public:
  ControllerMoveDirection();

  // The first heading, and the time until the next one.
  void start() override;
  // Always wants to steer.
  double getCurrentPriority() const override { return getPriority(); }
  void steer() override;
  int getKind() const override { return MoveDirection; }
  EntityControllerPtr clone() const override;

  void setHeading(double degrees) { heading = degrees; }
  double getHeading() const { return heading; }
  void setDirection(double degrees) { direction = degrees; }
  void setVariation(double degrees) { variation = degrees; }
  void setChangeMinPeriod(double seconds) { changeMinPeriod = seconds; }
  void setChangeMaxPeriod(double seconds) { changeMaxPeriod = seconds; }
  double getChangeTimer() const { return changeTimer; }

  // direction +- variation, in [0, 360).
  double pickHeading() const;

private:
  double heading = 0.0;
  double direction = 0.0;
  double variation = 0.0;
  double changeMinPeriod = -1.0;
  double changeMaxPeriod = -1.0;
  double changeTimer = 0.0;
};
