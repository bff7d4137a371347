#pragma once
// Notices an entity that keeps turning hard while pressed against another
// (non-player) entity, or whose avoid controller is backing away, and then
// tells its turning that it is blocked, so that it stops fighting the
// contact.
class ElementEntity;

class ImpactTracker {
public:
  // A turn of more than 20 degrees was asked for.
  void noteTurn(double targetAngle, double currentAngle);
  // Blocks for the current tick.
  void raiseAvoidFlag() { avoidFlag = true; }
  bool isBlocked() const { return avoidFlag || blockedCountdown >= 0.0; }
  // Once per tick, before the controllers steer.
  void update(ElementEntity &entity);

  double getBlockedTime() const { return blockedTime; }

private:
  double blockedTime = 0.0;
  bool turning = false;
  double blockedCountdown = 0.0;
  bool avoidFlag = false;
};
