#pragma once
// The player's goo: mouse, keys and game controllers, merged by the goo's
// control method, set its body's velocity every tick, with one feel for
// top-down levels (thrust, drag, mouse flicks, click-to-go on touch) and
// another for side-scrolling ones (slopes, air control, jumps). It always
// wants to steer and never searches for targets.
#include "entities/controllers/EntityController.h"
#include "gui/util/Point.h"

#include <string>

class ControllerGreyGoo : public EntityController {
public:
  // The goo's input assignment.
  enum ControlMethod { All = 0, Mouse = 1, Arrows = 2, Asdf = 3, Keyboard = 4 };
  // Engine key indices of the arrows and of the letter A.
  enum Key { KeyLeft = 0, KeyUp = 1, KeyDown = 2, KeyRight = 3, KeyA = 25, KeyZ = 50 };
  static constexpr int kHistorySize = 7;

  // Letter keys W, A, S, D unless the string table moves them.
  ControllerGreyGoo();
  ControllerGreyGoo(const ControllerGreyGoo &other) = default;

  // "all", "mouse", "arrows", "asdf", "keyboard"; "all" for anything else.
  static std::string controlMethodName(int method);
  // A single letter, in either case, is its key; any other text is A.
  static int parseKeyName(const std::string &text);

  void releaseHeld() override;
  double getCurrentPriority() const override { return 1.0; }
  void steer() override;
  int getKind() const override { return GreyGoo; }
  EntityControllerPtr clone() const override;

  void updateKeyTimers();
  void steerTopDown();
  void steerSideScroll();

  void setControlMethod(int method) { controlMethod = method; }
  int getControlMethod() const { return controlMethod; }
  // The game controller the goo listens to.
  int getControllerSlot() const { return controlMethod == Mouse ? 1 : 0; }

  // The merged input of this tick, length at most 1. Updates the mouse
  // history, the flick and the steered flags.
  Point getInputDirection();
  // (left, right, up, down) hold times to a push that grows to full over 1 s.
  Point keyDirection(const double hold[4]);
  Point mouseDirection();
  Point controllerDirection(int slot) const;
  // Thrust force and top speed for the goo's size (the smallest goo's in a
  // game of several).
  void sizeTuning(double &force, double &maxSpeed) const;

  int getUpKey() const { return upKey; }
  int getLeftKey() const { return leftKey; }
  int getDownKey() const { return downKey; }
  int getRightKey() const { return rightKey; }
  bool isKeyboardActive() const { return keyboardActive; }
  double getKeyIdleTime() const { return keyIdleTime; }
  bool isMouseSteered() const { return mouseSteered; }
  bool isKeysSteered() const { return keysSteered; }
  bool isControllerSteered() const { return controllerSteered; }
  double getAnalogScale() const { return analogScale; }
  bool isFlickActive() const { return flickActive; }
  double getFlickTime() const { return flickTime; }
  Point getFlickDirection() const { return flickDirection; }
  int getClickMode() const { return clickMode; }
  bool isMovingToPoint() const { return movingToPoint; }
  bool isChasing() const { return chasing; }
  const ElementEntityPtr &getHeldEntity() const { return heldEntity; }
  Point getClickTarget() const { return clickTarget; }

private:
  void updateKeyTimer(int key, double &timer) const;
  // Touch: a click picks a point or an entity to go to.
  void steerByClicks();
  void chaseHeld();
  void moveToPoint();
  void driveToward(const Point &point, bool active);
  // f pushed into v, turned a little away from v's present direction.
  static void applyThrust(Point &v, const Point &vStart, const Point &f);
  static void writeVelocity(ElementEntity &goo, const Point &v);

  int controlMethod = All;
  int upKey = 47, leftKey = KeyA, downKey = 43, rightKey = 28;
  double arrowHold[4] = {0.0, 0.0, 0.0, 0.0};
  double letterHold[4] = {0.0, 0.0, 0.0, 0.0};
  bool keyboardActive = false;
  bool keyInputThisTick = false;
  double keyIdleTime = 10000.0;
  bool mouseSteered = false, keysSteered = false, controllerSteered = false;
  bool mouseWasDown = false;
  double analogScale = 1.0;
  Point mouseHistory[kHistorySize];
  bool flickActive = false;
  double flickTime = 0.0;
  double flickDuration = 2.0;
  int flickMinCount = 5;
  Point flickDirection;
  int clickMode = 0;
  bool movingToPoint = false;
  bool chasing = false;
  ElementEntityPtr heldEntity;
  Point moveStart;
  Point clickTarget;
};
