/*
 * Moves an entity along a named level path in one of two ways. The exact type advances a point at
 * constant speed and sets the body's velocity to meet it; the aim-ahead types find the nearest
 * point on the curve each tick and steer for a point further on. Both share progress, the fraction
 * of the curve covered, which start sets from the owner's position, so path and owner must be in
 * place before it. Reaching the end of a path that does not loop sets finished, which drops the
 * priority to zero.
 */
#include "entities/controllers/ControllerPathFollow.h"

#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScale = ShapeDefs::kPhysicsScale;
// Below this a path has no direction to follow and no length to divide by.
constexpr double kShortestPath = 1.0;
// A non-looping follower stops this close to the end.
constexpr double kFinishDistance = 40.0;

double wrap360(double a) {
  // fmod keeps the sign of its input, so -90 needs the extra turn to become 270.
  a = std::fmod(a, 360.0);
  return a < 0.0 ? a + 360.0 : a;
}

// The fractional part, kept within [0, 1].
double wrapFraction(double f) {
  // 1.25 becomes 0.25 and -0.1 becomes 0.9; exactly 1 becomes 0, the start of the loop.
  f -= std::floor(f);
  return std::min(1.0, std::max(0.0, f));
}

} // namespace

// The path name varies in length, so the fields after it have no fixed offset; the order must
// match writeBinary exactly.
void ContVarPathFollow::readBinary(BinaryFile &file) {
  priority = file.readDouble();
  firstPriority = file.readDouble();
  first = file.readInt() == 1;
  maxSpeed = file.readDouble();
  accel = file.readDouble();
  // readString never reads past the end of the file.
  pathName = file.readString();
  loop = file.readInt() == 1;
  type = file.readInt();
  aimAhead = file.readDouble();
}

void ContVarPathFollow::writeBinary(BinaryFile &file) const {
  file.writeDouble(priority);
  file.writeDouble(firstPriority);
  file.writeBool(first);
  file.writeDouble(maxSpeed);
  file.writeDouble(accel);
  file.writeString(pathName);
  file.writeBool(loop);
  file.writeInt(type);
  file.writeDouble(aimAhead);
}

void ContVarPathFollow::readXml(const XmlElement &element) {
  element.getDoubleAttribute("priority", &priority);
  element.getDoubleAttribute("firstpriority", &firstPriority);
  element.getBoolAttribute("first", &first);
  element.getDoubleAttribute("maxspeed", &maxSpeed);
  element.getDoubleAttribute("accel", &accel);
  element.getStringAttribute("pathname", &pathName);
  element.getBoolAttribute("loop", &loop);
  element.getIntAttribute("type", &type);
  element.getDoubleAttribute("aimahead", &aimAhead);
}

void ContVarPathFollow::writeXml(XmlElement &element) const {
  element.setDoubleAttribute("priority", priority);
  element.setDoubleAttribute("firstpriority", firstPriority);
  element.setBoolAttribute("first", first);
  element.setDoubleAttribute("maxspeed", maxSpeed);
  element.setDoubleAttribute("accel", accel);
  element.setStringAttribute("pathname", pathName);
  element.setBoolAttribute("loop", loop);
  element.setIntAttribute("type", type);
  element.setDoubleAttribute("aimahead", aimAhead);
}

// Without a level no path is set, and the controller then reports priority zero.
EntityControllerPtr ContVarPathFollow::makeController(const Level *level) const {
  boost::shared_ptr<ControllerPathFollow> c(new ControllerPathFollow());
  c->setPriority(priority);
  c->setFirstPriority(firstPriority);
  c->setFirst(first);
  c->setSpeed(maxSpeed);
  c->setAccel(accel);
  if (level)
    c->setPath(level->getPaths().findByName(pathName));
  c->setLoop(loop);
  c->setType(type);
  c->setAimAhead(aimAhead);
  return c;
}

ControllerPathFollow::ControllerPathFollow() {
  priority = 0.0;
  firstPriority = 0.55;
  affectDist = 1.0;
  firstAffectDist = 1.0;
}

EntityControllerPtr ControllerPathFollow::clone() const {
  return EntityControllerPtr(new ControllerPathFollow(*this));
}

// steer must pass this test before dividing by the curve's length.
bool ControllerPathFollow::hasUsablePath() const {
  return path && path->getCurve().getLength() >= kShortestPath;
}

double ControllerPathFollow::getCurrentPriority() const {
  if (!hasUsablePath() || finished || progress >= 1.0)
    return 0.0;
  return getPriority();
}

double ControllerPathFollow::nearestProgress() const {
  const Point c = owner->getCentreOfMass();
  return path->getCurve().findNearestFraction(c.x, c.y, loop);
}

void ControllerPathFollow::start() {
  if (!owner || !hasUsablePath())
    return;
  progress = nearestProgress();
  if (type == AimAheadOffset) {
    const BezierPath &curve = path->getCurve();
    const Point p = curve.getPositionAt(progress);
    const Point c = owner->getCentreOfMass();
    Point d(c.x - p.x, c.y - p.y);
    // Turns the offset from the path into the path's own frame, where x is the distance to the
    // side. steerAhead applies the opposite rotation, so the two angles must stay in step.
    d.rotate(90.0 - curve.getAngleAt(progress));
    sideOffset = d.x;
  }
}

void ControllerPathFollow::steer() {
  // steerExact divides by the step, so a paused tick has to stop here.
  if (!owner || !hasUsablePath() || g_gameStep <= 0.0)
    return;
  const double length = path->getCurve().getLength();
  if (type == Exact)
    steerExact(length);
  else if (type == AimAhead || type == AimAheadOffset)
    steerAhead(length);
}

void ControllerPathFollow::steerExact(double length) {
  // Speed counts in owner widths per second: a width of 50 at speed 2 is 100 units per second, or
  // 0.1 of a 1000-unit path.
  const double v = owner->getWidth() * speed;
  progress += v / length * g_gameStep;
  if (loop) {
    if (progress >= 1.0)
      progress -= std::floor(progress);
  } else if ((1.0 - progress) * length < kFinishDistance) {
    // On a 1000-unit path this happens once progress passes 0.96. The body still gets its velocity
    // for this tick.
    finished = true;
  }
  b2Body *body = owner->getBody();
  if (!body)
    return;
  const BezierPath &curve = path->getCurve();
  const Point target = curve.getPositionAt(progress);
  const Point c = owner->getCentreOfMass();
  // The velocity that would close the whole gap to the target within one step.
  Point velocity((target.x - c.x) / g_gameStep, (target.y - c.y) / g_gameStep);
  // An owner knocked off the path catches up at no more than one and a half times its normal speed
  // instead of jumping back.
  const double cap = 1.5 * std::fabs(v);
  const double len = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
  if (len > cap)
    velocity.setLength(cap);
  // A value that is not finite would spread from the velocity into the body's position.
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y))
    return;
  body->SetLinearVelocity(
      b2Vec2(static_cast<float>(velocity.x * kScale), static_cast<float>(velocity.y * kScale)));
  if (velocity.x != 0.0 || velocity.y != 0.0)
    body->SetAwake(true);
  // Body angles are in radians and run the opposite way to the curve's degrees, hence the minus
  // sign here and again when the spin is written.
  const double bodyAngle = wrap360(-body->GetAngle() * kRadiansToDegrees);
  double turn = angleDifference(curve.getAngleAt(progress), bodyAngle) / g_gameStep;
  // Being 10 degrees off with a step of 0.01 asks for 1000 degrees per second and gets 400, so
  // sharp corners are turned over several ticks.
  turn = std::min(400.0, std::max(-400.0, turn));
  body->SetAngularVelocity(static_cast<float>(-turn * kDegreesToRadians));
}

void ControllerPathFollow::steerAhead(double length) {
  // Measured afresh each tick, so an owner pushed along or off the path carries on from wherever
  // it is now.
  progress = nearestProgress();
  if (loop) {
    if (progress >= 1.0)
      progress = wrapFraction(progress);
  } else if ((1.0 - progress) * length < kFinishDistance) {
    finished = true;
  }
  // The look-ahead counts in owner widths: width 50 and aimAhead 2 add 0.1 on a 1000-unit path.
  double t = progress + owner->getWidth() * aimAhead / length;
  if (loop && t >= 1.0)
    t = wrapFraction(t);
  if (!std::isfinite(t))
    return;
  const BezierPath &curve = path->getCurve();
  aim = curve.getPositionAt(t);
  if (type == AimAheadOffset) {
    // Puts the sideways distance from start back on, using the curve's angle at the aim point, so
    // the owner runs beside the path through its bends.
    Point side(sideOffset, 0.0);
    side.rotate(curve.getAngleAt(t) - 90.0);
    aim.set(aim.x + side.x, aim.y + side.y);
  }
  owner->steerTowards(aim.x, aim.y, speed, accel, true);
}
