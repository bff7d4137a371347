/*
 * Turns the player's input into a velocity on the goo's Box2D body. Each steer first updates the
 * key hold timers, then runs the side-scrolling or the top-down model, and the latter hands over
 * to clicks when touch is the control method. Apart from touch, both models take their push from
 * getInputDirection, which also shifts the mouse history and ages the flick, so it should run once
 * per tick. Each model starts from the body's present velocity, adds thrust, applies its limits
 * and writes the result back.
 */
#include "entities/controllers/ControllerGreyGoo.h"

#include "entities/components/EntityOnGround.h"
#include "entities/components/SqueezeTracker.h"
#include "entities/controllers/GooInput.h"
#include "entities/entity/BodyUnits.h"
#include "entities/host/EntityHost.h"
#include "gui/data/StringTable.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewCamera.h"
#include "services/options/Options.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace BodyUnits;

namespace {

double clamp01(double v) { return std::min(std::max(v, 0.0), 1.0); }

Point clampLength01(const Point &p) { return capLength(p, 1.0); }

bool touchSteering() {
  const Options *options = Options::peekInstance();
  return options && options->getEffectiveControlMethod() == kInputTouch;
}

double mouseSensitivity() {
  const Options *options = Options::peekInstance();
  return options ? options->getSensitivity() : 0.5;
}

// The goo's view in level units.
struct LevelView {
  double left, top, right, bottom;
};

// Works out the level rectangle on screen from the camera's centre and zoom, where zoom is level
// units per view pixel: a view 800 wide at zoom 2 reaches 800 units to either side of the centre.
// On false the rectangle is not filled in and the camera may be null, so callers must test the
// result first.
bool gooView(const ElementEntity &goo, LevelView &view, int &width, int &height,
             const ViewCamera *&camera) {
  EntityGameWindowHost &window = entityGameWindow();
  camera = window.getGooCamera(goo);
  if (!camera || !window.getPlayerViewSize(width, height))
    return false;
  const Point centre = camera->getPosition();
  const double zoom = camera->getZoom();
  view.left = centre.x - width * 0.5 * zoom;
  view.right = centre.x + width * 0.5 * zoom;
  view.top = centre.y - height * 0.5 * zoom;
  view.bottom = centre.y + height * 0.5 * zoom;
  return true;
}

} // namespace

ControllerGreyGoo::ControllerGreyGoo() {
  // A translation may move the letter keys for another keyboard layout.
  StringTable *strings = StringTable::getInstance();
  // Both arrays must keep the same order, since the index alone pairs a key with its string.
  int *keys[4] = {&upKey, &leftKey, &downKey, &rightKey};
  const char *names[4] = {"keyboardleft_w", "keyboardleft_a", "keyboardleft_s", "keyboardleft_d"};
  for (int i = 0; i < 4; ++i)
    if (strings->contains(names[i]))
      *keys[i] = parseKeyName(strings->getString(names[i]));
}

std::string ControllerGreyGoo::controlMethodName(int method) {
  return Options::gooControlName(method);
}

int ControllerGreyGoo::parseKeyName(const std::string &text) {
  if (text.size() != 1)
    return KeyA;
  // The cast matters because tolower is undefined for negative char values.
  const int c = std::tolower(static_cast<unsigned char>(text[0]));
  // A 'w' gives 25 + 22 = 47, the default up key.
  return c >= 'a' && c <= 'z' ? KeyA + (c - 'a') : KeyA;
}

EntityControllerPtr ControllerGreyGoo::clone() const {
  return EntityControllerPtr(new ControllerGreyGoo(*this));
}

// clickMode stays as it is: after a release in mode 1, chaseHeld finds nothing to chase and only
// brakes the goo until the next click.
void ControllerGreyGoo::releaseHeld() {
  heldEntity.reset();
  movingToPoint = false;
  chasing = false;
}

void ControllerGreyGoo::steer() {
  if (!owner)
    return;
  updateKeyTimers();
  const Level *level = owner->getLevel();
  if (level && level->isSideScroll())
    steerSideScroll();
  else
    steerTopDown();
}

void ControllerGreyGoo::updateKeyTimer(int key, double &timer) const {
  const GooInput &input = GooInput::current();
  // An open console counts as a released key, so typing there does not push the goo, and a key
  // still held afterwards builds up from zero again.
  if (input.isKeyDown(key) && !input.isConsoleOpen())
    timer += g_gameStep;
  else
    timer = 0.0;
}

void ControllerGreyGoo::updateKeyTimers() {
  updateKeyTimer(KeyLeft, arrowHold[0]);
  updateKeyTimer(KeyRight, arrowHold[1]);
  updateKeyTimer(KeyUp, arrowHold[2]);
  updateKeyTimer(KeyDown, arrowHold[3]);
  updateKeyTimer(leftKey, letterHold[0]);
  updateKeyTimer(rightKey, letterHold[1]);
  updateKeyTimer(upKey, letterHold[2]);
  updateKeyTimer(downKey, letterHold[3]);
}

Point ControllerGreyGoo::keyDirection(const double hold[4]) {
  // All pressed directions share the strength of the longest-held key, so a second key turns the
  // push to a full diagonal at once. Right held for 0.5 s with up just pressed gives (0.5, -0.5),
  // not a slow drift upwards.
  const double m = clamp01(std::max(std::max(hold[0], hold[1]), std::max(hold[2], hold[3])));
  const Point pushes[4] = {Point(-m, 0.0), Point(m, 0.0), Point(0.0, -m), Point(0.0, m)};
  Point d;
  for (int i = 0; i < 4; ++i) {
    // Opposite keys cancel out in the sum but still count as key input.
    if (hold[i] > 0.01) {
      keyInputThisTick = true;
      d.x += pushes[i].x;
      d.y += pushes[i].y;
    }
  }
  // Two keys held for a second add up to length 1.41 and are cut back to 1, so diagonals are no
  // stronger.
  return clampLength01(d);
}

Point ControllerGreyGoo::mouseDirection() {
  // Sensitivity 0 scales the motion by 0.25, 0.5 by 2.125 and 1 by 4.
  const double factor = mouseSensitivity() * 3.75 + 0.25;
  const Point motion = GooInput::current().getMouseMotion();
  const Point v(motion.x * factor, motion.y * factor);
  // Drops the oldest sample and frees the last slot for the newest. Copying forwards is correct
  // for this overlap because the destination starts before the source.
  std::copy(mouseHistory + 1, mouseHistory + kHistorySize, mouseHistory);
  mouseHistory[kHistorySize - 1] = v;
  // A scaled motion of 40 or more is a full push; 10 gives a quarter. The history keeps the
  // uncapped value, which the flick test needs for its threshold of 120.
  const Point c = capLength(v, 40.0);
  const Point result(c.x / 40.0, c.y / 40.0);

  // A flick: most of the recent polls fast and in one direction.
  Point sum;
  for (const Point &p : mouseHistory) {
    sum.x += p.x;
    sum.y += p.y;
  }
  // A sum this short has no useful direction, so 0 stands in.
  const double a = lengthOf(sum) > 1.0 ? angleOf(sum) : 0.0;
  int fast = 0;
  for (const Point &p : mouseHistory)
    if (lengthOf(p) > 120.0 && std::fabs(angleDifference(angleOf(p), a)) < 22.5)
      ++fast;
  // With the defaults, five of the seven samples must be fast and within 22.5 degrees of their
  // sum. The timer restarts on each poll that still qualifies, so the duration runs from the last
  // of them.
  if (fast >= flickMinCount) {
    flickActive = true;
    flickTime = 0.0;
    flickDirection = sum;
    flickDirection.normalise();
  }
  if (flickActive) {
    // Moving the mouse more than 30 degrees off the flick ends it early, while a mouse at rest
    // lets it run its time.
    if (lengthOf(result) > 0.1 &&
        std::fabs(angleDifference(angleOf(result), angleOf(flickDirection))) > 30.0) {
      flickActive = false;
    } else {
      flickTime += g_gameStep;
      if (flickTime > flickDuration)
        flickActive = false;
    }
  }
  return result;
}

Point ControllerGreyGoo::controllerDirection(int slot) const {
  const GooInput &input = GooInput::current();
  Point stick = input.getLeftStick(slot);
  Point pad((input.isDpadLeft(slot) ? -1.0 : 0.0) + (input.isDpadRight(slot) ? 1.0 : 0.0),
            (input.isDpadUp(slot) ? -1.0 : 0.0) + (input.isDpadDown(slot) ? 1.0 : 0.0));
  // The longer of pad and stick wins. A diagonal on the pad has length 1.41 and is clamped to 1,
  // and opposite pad buttons cancel.
  if (lengthOf(pad) > lengthOf(stick))
    return clampLength01(pad);
  // Dead zone: a stick resting slightly off centre must not push the goo.
  if (lengthOf(stick) < 0.1)
    return Point();
  return clampLength01(stick);
}

Point ControllerGreyGoo::getInputDirection() {
  // The sources are polled even when the control method ignores them, because the mouse history
  // needs every tick's motion and keyDirection records key use.
  const Point mouse = mouseDirection();
  const Point arrows = keyDirection(arrowHold);
  const Point letters = keyDirection(letterHold);
  const Point pad = controllerDirection(getControllerSlot());
  const double lm = lengthOf(mouse), la = lengthOf(arrows), ll = lengthOf(letters),
               lc = lengthOf(pad);
  mouseSteered = keysSteered = controllerSteered = false;

  enum Source { FromMouse, FromKeys, FromPad };
  Source source = FromPad;
  // The pad is the starting choice and the comparisons below are strict, so where lengths are
  // compared a tie goes to the later candidate, the pad last. With no input in those modes the pad
  // is chosen with a zero push and no steered flag is set.
  Point dir = pad;
  auto choose = [&](Source s, const Point &p) {
    source = s;
    dir = p;
  };
  switch (controlMethod) {
  case Mouse:
    if (lc < lm)
      choose(FromMouse, mouse);
    break;
  case Arrows:
    choose(FromKeys, arrows);
    break;
  case Asdf:
    choose(FromKeys, letters);
    break;
  case Keyboard:
    if (ll < la && lc < la)
      choose(FromKeys, arrows);
    else if (lc < ll)
      choose(FromKeys, letters);
    break;
  default:
    if (la < lm && ll < lm && lc < lm)
      choose(FromMouse, mouse);
    else if (ll < la && lc < la)
      choose(FromKeys, arrows);
    else if (lc < ll)
      choose(FromKeys, letters);
    break;
  }
  const bool strong = lengthOf(dir) > 0.1;
  // The mouse needs no such minimum, since it is only chosen when longer than the pad's push. Weak
  // keys or a weak pad still steer, but set no flag.
  mouseSteered = source == FromMouse;
  keysSteered = source == FromKeys && strong;
  controllerSteered = source == FromPad && strong;

  EntityGameWindowHost &window = entityGameWindow();
  if (mouseSteered)
    window.noteSteeringInputA();
  else if (keysSteered)
    window.noteSteeringInputB();
  else if (controllerSteered)
    window.noteSteeringInputC();

  // The tracker gets the full direction; only the returned push is scaled by the part transition.
  if (owner && owner->getSqueezeTracker())
    owner->getSqueezeTracker()->setInputDirection(dir.x, dir.y);
  const double progress = window.getPartTransitionProgress();
  return Point(dir.x * progress, dir.y * progress);
}

void ControllerGreyGoo::sizeTuning(double &force, double &maxSpeed) const {
  double s = owner ? owner->getDiagonal() : 0.0;
  EntityGameWindowHost &window = entityGameWindow();
  const int goos = window.getNumGoos();
  if (goos > 1) {
    // Every goo gets the numbers of the smallest living one.
    for (int i = 0; i < goos; ++i) {
      const ElementEntity *goo = window.getGoo(i);
      if (goo && !goo->isDead())
        s = std::min(s, goo->getDiagonal());
    }
  }
  // Diagonals from 60 to 180 map to 0..1: at 120, t is 0.5, which gives a force of 6000 and a top
  // speed of 600. Outside that range the end values hold.
  const double t = clamp01((s - 60.0) / 120.0);
  force = 5000.0 + 2000.0 * t;
  maxSpeed = 500.0 + 200.0 * t;
}

void ControllerGreyGoo::applyThrust(Point &v, const Point &vStart, const Point &f) {
  const double fa = angleOf(f);
  const double w = angleAwayFrom(fa, angleOf(vStart));
  // Only a quarter of the angle between the push and w is applied, so a difference of 40 degrees
  // turns the push by 10. Its strength stays that of f over one step.
  const Point push = polar(lengthOf(f) * g_gameStep, fa + 0.25 * angleDifference(fa, w));
  v.x += push.x;
  v.y += push.y;
}

void ControllerGreyGoo::writeVelocity(ElementEntity &goo, const Point &v) {
  b2Body *body = goo.getBody();
  if (!body)
    return;
  setVelocity(body, v);
  // Box2D does not move a sleeping body, so it is woken whatever the velocity.
  body->SetAwake(true);
}

void ControllerGreyGoo::steerTopDown() {
  // Leaves before getInputDirection, so under touch the mouse history, the flick and the steered
  // flags stay as they were.
  if (touchSteering()) {
    steerByClicks();
    return;
  }
  // Must be cleared before getInputDirection, since keyDirection only ever sets it.
  keyInputThisTick = false;
  const Point dir = getInputDirection();
  // keyboardActive selects the stronger drag below. The two pure key methods keep it on; in the
  // others it lasts until 1.5 s after the last key input, even if another source won the merge.
  if (controlMethod == Arrows || controlMethod == Asdf) {
    keyboardActive = true;
  } else {
    keyIdleTime += g_gameStep;
    if (keyInputThisTick) {
      keyboardActive = true;
      keyIdleTime = 0.0;
    }
    if (keyIdleTime > 1.5)
      keyboardActive = false;
  }
  const Point vStart = velocityOf(owner->getBody());
  double force, maxSpeed;
  sizeTuning(force, maxSpeed);
  if (controllerSteered) {
    // A half-pressed stick slows the goo gently, never below 0.3.
    const double d = clamp01(lengthOf(dir));
    // The scale rises with the stick at once but falls by only 1 per second, so easing from full
    // to half takes half a second.
    if (d > analogScale) {
      analogScale = d;
    } else {
      analogScale -= g_gameStep;
      if (d > analogScale)
        analogScale = d;
    }
    // A stick held at 0.2 settles at 0.3, which turns a top speed of 600 into 180.
    analogScale = std::min(std::max(analogScale, 0.3), 1.0);
    maxSpeed *= analogScale;
  }
  const Point f(dir.x * force, dir.y * force);
  Point v = vStart;
  if (lengthOf(f) > 1.0)
    applyThrust(v, vStart, f);
  v = capLength(v, maxSpeed);
  // Drag per second: 3 normally, 6 after key input so that the goo stops quickly. A flick starts
  // at 1 and climbs back to 3 over its duration, which lets the goo glide; halfway through it is
  // 2.
  double k = 3.0;
  if (keyboardActive)
    k = 6.0;
  else if (flickActive)
    k = 1.0 + 2.0 * clamp01(flickTime / flickDuration);
  // Drag comes after the cap and is taken from the starting velocity, so the goo settles somewhat
  // below maxSpeed: at 600, with drag 6 and a step of 0.01, it loses 36.
  v.x -= vStart.x * k * g_gameStep;
  v.y -= vStart.y * k * g_gameStep;
  writeVelocity(*owner, v);
}

void ControllerGreyGoo::steerByClicks() {
  const GooInput &input = GooInput::current();
  LevelView view;
  int width = 0, height = 0;
  const ViewCamera *camera = nullptr;
  // Runs on each tick a button is held, not just on the press, so dragging keeps choosing a new
  // target. A pointer outside the view leaves the last order in force.
  if ((input.isLeftButtonDown() || input.isRightButtonDown()) &&
      gooView(*owner, view, width, height, camera)) {
    const Point pointer = input.getMousePosition();
    if (pointer.x >= 0 && pointer.x < width && pointer.y >= 0 && pointer.y < height) {
      const double zoom = camera->getZoom();
      // With the left edge at -400 and zoom 2, pointer x 100 becomes level x -200. The search
      // distance below is scaled by zoom too, so it covers the same stretch of screen at each
      // zoom.
      clickTarget = Point(view.left + pointer.x * zoom, view.top + pointer.y * zoom);
      ElementEntityPtr found;
      const Level *level = owner->getLevel();
      if (level && level->getElementEngine())
        found = boost::dynamic_pointer_cast<ElementEntity>(
            level->getElementEngine()->findNearestToPoint(*this, clickTarget, 48.9 * zoom));
      if (found) {
        clickMode = 1;
        chasing = true;
        heldEntity = found;
      } else {
        // chasing and heldEntity may still be set from an earlier click; mode 0 keeps chaseHeld
        // from reading them.
        clickMode = 0;
        movingToPoint = true;
        // moveToPoint measures its progress along the line from here, so this must be set with
        // every new point.
        moveStart = owner->getPosition();
      }
    }
  }
  if (clickMode == 1)
    chaseHeld();
  else
    moveToPoint();
}

void ControllerGreyGoo::chaseHeld() {
  if (chasing && heldEntity && !heldEntity->isBeingSwallowed()) {
    LevelView view;
    int width = 0, height = 0;
    const ViewCamera *camera = nullptr;
    // The target counts as in view while it is within this margin of the edges: half diagonals of
    // 40 and 100 allow 150 units outside.
    const double m = 1.5 * std::max(owner->getHalfDiagonal(), heldEntity->getHalfDiagonal());
    const Point at = heldEntity->getPosition();
    if (gooView(*owner, view, width, height, camera) && at.x + m > view.left &&
        at.x - m < view.right && at.y + m > view.top && at.y - m < view.bottom) {
      driveToward(at, true);
      return;
    }
  }
  // Dropping the target makes the loss final: it is not chased again when it comes back into view,
  // and the goo only brakes until the next click.
  heldEntity.reset();
  driveToward(Point(), false);
}

void ControllerGreyGoo::moveToPoint() {
  const Point goo = owner->getPosition();
  const Point line(clickTarget.x - moveStart.x, clickTarget.y - moveStart.y);
  const double length = lengthOf(line);
  // Ends the move within 2 units of the point. The length test also keeps the division below away
  // from zero.
  if (movingToPoint &&
      (length < 2.0 || lengthOf(Point(clickTarget.x - goo.x, clickTarget.y - goo.y)) < 2.0))
    movingToPoint = false;
  if (movingToPoint) {
    // Distance covered along the line from start to point, ignoring any sideways drift. On a line
    // of 100 units, a goo 101 along and 30 to the side has passed the point and stops driving
    // instead of turning back.
    const double progress =
        ((goo.x - moveStart.x) * line.x + (goo.y - moveStart.y) * line.y) / length;
    if (progress > length)
      movingToPoint = false;
  }
  keyboardActive = true;
  driveToward(clickTarget, movingToPoint);
}

// Goes through thrust, cap and drag in the same order as steerTopDown, with the drag fixed at 6.
// When inactive the point is ignored and only cap and drag apply, which brings the goo to rest.
void ControllerGreyGoo::driveToward(const Point &point, bool active) {
  const Point vStart = velocityOf(owner->getBody());
  double force, maxSpeed;
  sizeTuning(force, maxSpeed);
  Point v = vStart;
  if (active) {
    const Point goo = owner->getPosition();
    Point f(point.x - goo.x, point.y - goo.y);
    // Only the direction is kept, so the thrust does not ease off near the target.
    f.normalise();
    const double scale = force * entityGameWindow().getPartTransitionProgress();
    f = Point(f.x * scale, f.y * scale);
    if (lengthOf(f) > 1.0)
      applyThrust(v, vStart, f);
  }
  v = capLength(v, maxSpeed);
  v.x -= vStart.x * 6.0 * g_gameStep;
  v.y -= vStart.y * 6.0 * g_gameStep;
  writeVelocity(*owner, v);
}

void ControllerGreyGoo::steerSideScroll() {
  const Point input = getInputDirection();
  Point f(input.x * 7000.0, input.y * 7000.0);
  const bool underWater = owner->isUnderWater();
  EntityOnGround *ground = owner->getOnGround();
  const bool onGround = ground && ground->isOnGround();
  if (!underWater) {
    if (onGround) {
      // Pushing along a slope follows the slope.
      const double a = angleOf(ground->getNormal()) + 90.0;
      // Takes the part of the push that lies along the slope: turn into the slope's frame, drop
      // the component across it, turn back.
      Point along = f;
      along.rotate(-a);
      along.y = 0.0;
      along.rotate(a);
      double b = a;
      wrapAngle180(b);
      // Brings the slope angle to within 90 degrees of level, so that the sideways push keeps its
      // left or right sense when laid along the slope.
      if (std::fabs(b) >= 90.0)
        b -= 180.0;
      Point flat(f.x, 0.0);
      flat.rotate(b);
      // Pushing sideways on a 60 degree slope leaves only 3500 of 7000 along it, so the
      // full-strength sideways push wins; pushing straight up has no sideways part, so the
      // projection wins.
      f = lengthOf(along) > lengthOf(flat) ? along : flat;
    } else {
      // In the air only a quarter of the sideways push is left, at most 1750, and no push up or
      // down.
      f = Point(0.25 * f.x, 0.0);
    }
  }
  Point v = velocityOf(owner->getBody());
  v.x += f.x * g_gameStep;
  v.y += f.y * g_gameStep;
  // About 566 per axis, so both axes at their limit make a speed of 800. Excess is worn down by at
  // most D per tick rather than cut off: with a step of 0.01, D is about 71 and 700 drops to about
  // 629.
  const double L = 800.0 / std::sqrt(2.0);
  const double D = 10000.0 / std::sqrt(2.0) * g_gameStep;
  if (v.x > L)
    v.x = std::max(v.x - D, L);
  if (v.x < -L)
    v.x = std::min(v.x + D, -L);
  // A free fall may reach about 1131; upward speed keeps the normal limit.
  const double fallLimit = !underWater && !onGround ? 2.0 * L : L;
  if (v.y > fallLimit)
    v.y = std::max(v.y - D, fallLimit);
  if (v.y < -L)
    v.y = std::min(v.y + D, -L);
  writeVelocity(*owner, v);

  const bool mouseDown = GooInput::current().isLeftButtonDown();
  b2Body *body = owner->getBody();
  // Jumps on the press only, so holding the button does not repeat it.
  if (mouseDown && !mouseWasDown && !underWater && onGround && body) {
    ground->reset();
    // Clears the vertical speed first, so the jump is equally strong whether the goo was moving up
    // or down a slope.
    v.y = 0.0;
    setVelocity(body, v);
    // Scaling by mass makes the change of speed the same for a goo of any mass, and pushing at the
    // centre adds no spin.
    body->ApplyLinearImpulse(b2Vec2(0.0f, -40.0f * body->GetMass()), body->GetWorldCenter(), true);
  }
  // Recorded even when no jump happened, so a button pressed in mid-air does not fire on landing;
  // it has to be released first.
  mouseWasDown = mouseDown;
}
