#pragma once
// Chases an entity its rules name and, given a projectile definition,
// shoots copies of it at the target when the interval, the range and (for
// entities that face their heading) the aim allow. Touching a static target
// makes it pause until two seconds after the last touch.
#include "entities/controllers/EntityController.h"

#include <string>

class ControllerAttack : public EntityController {
public:
  ControllerAttack();
  // Without the target.
  ControllerAttack(const ControllerAttack &other);

  bool isTargeting(const ElementEntity *entity) const override {
    return entity && entity == target.get();
  }
  ElementEntity *getTarget() const override { return target.get(); }
  void loadNeededImages() override;
  void chooseTarget(const EntityController *previousActive) override;
  double getCurrentPriority() const override { return target ? getPriority() : 0.0; }
  void steer() override;
  bool isActive() const override { return !paused; }
  int getKind() const override { return Attack; }
  EntityControllerPtr clone() const override;

  void setTargetBySize(bool flag) { targetBySize = flag; }
  void setFireRange(double range) { fireRange = range; }
  void setProjectileName(const std::string &name) { projectileName = name; }
  void setFireInterval(double seconds) { fireInterval = seconds; }
  void setLaunchOffset(double x, double y) { launchOffset.set(x, y); }
  void setProjectileSpeed(double widthsPerSecond) { projectileSpeed = widthsPerSecond; }
  void setProjectileScale(double factor) { projectileScale = factor; }

  // Where a projectile leaves the owner.
  Point launchPoint() const;
  double getTimeSinceShot() const { return timeSinceShot; }

private:
  void fire();

  ElementEntityPtr target;
  std::string projectileName;
  double projectileScale = 0.0;
  double projectileSpeed = 0.0;
  Point launchOffset;
  double fireInterval = 0.0;
  double fireRange = 100000.0;
  bool targetBySize = false;
  double timeSinceShot = 1000.0;
  bool paused = false;
  double pauseTime = 0.0;
};
