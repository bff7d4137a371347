/*
 * Moves and draws the goo from eight sprites, with animate doing the work of a tick. It spins the
 * body, turns the head toward the average of recent headings, places the eyes from the head angle,
 * aims the pupils from the eye positions and then runs the blink, so the head must come before the
 * eyes and the eyes before the pupils. The advance flag gates the body spin, the sprite animations
 * and the blink timer. Eye places are worked out in the head's own frame, in fractions of the
 * owner's width, then rotated and moved to position.
 */
#include "entities/visual/VisualRepGoo.h"

#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/Colour.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"

#include <algorithm>
#include <cmath>

namespace {

const double kBodySpin = 5.0;         // degrees per second
const double kHeadingThreshold = 5.0; // level units per second
const size_t kHeadingHistory = 10;
const int kTurnSubsteps = 10;
const double kBraking = 2000.0;      // degrees per second squared
const double kHeadTurnLimit = 500.0; // degrees per second
const double kHeadDrawAngle = 60.0;
const double kPupilRadius = 0.06; // widths
const double kPupilLimit = 90.0;
const double kPupilSpeed = 600.0; // degrees per second
const double kPupilDrawAngle = 45.0;
const double kEyelidDrawAngle = 90.0;

// Flooring brings negative angles into range too: -30 becomes 330 and 725 becomes 5.
double wrap360(double angle) { return angle - 360.0 * std::floor(angle / 360.0); }

// A sprite showing the named cell; without such a cell it shows nothing.
std::unique_ptr<Sprite> cellSprite(const std::string &name) {
  std::unique_ptr<Sprite> sprite(new Sprite());
  if (const CellRef *cell = ImageMaps::getInstance()->getCell(name)) {
    sprite->setImageMap(cell->getMap());
    sprite->setCell(cell->getIndex());
  }
  return sprite;
}

Point rotated(Point p, double degrees) {
  p.rotate(degrees);
  return p;
}

Point plus(const Point &a, const Point &b) { return Point(a.x + b.x, a.y + b.y); }

} // namespace

VisualRepGoo::VisualRepGoo() { init(); }

VisualRepGoo::~VisualRepGoo() = default;

// Leaves the base's trigger and speed settings alone. The constructor calls it too, so a new goo
// has its sprites before the other methods use them without null checks.
void VisualRepGoo::init() {
  eyeScale = 1.5;
  singleEye = false;
  bodyAngle = randomBetween(0.0, 360.0);
  targetHeading = randomBetween(0.0, 360.0);
  headAngle = targetHeading;
  headingHistory.clear();
  headTurnSpeed = 0.0;
  pupilAngle1 = pupilAngle2 = 0.0;
  blinkTimer = 0.0;
  blinkInterval = randomBetween(0.5, 3.0);

  body.reset(new Sprite());
  // Without the body animation the body draws nothing; nothing else is
  // handed a missing definition.
  if (const AnimationDef *spin = AnimationDefs::getAnimationDef("goo"))
    body->setAnimation(spin, 1.0, nullptr);
  head = cellSprite("goohead");
  eyes[0].eye = cellSprite("gooeyes");
  eyes[1].eye = cellSprite("gooeyes");
  eyes[0].pupil = cellSprite("goopupils");
  eyes[1].pupil = cellSprite("goopupils");
  eyelidAnimation = AnimationDefs::getAnimationDef("eyelid");
  eyes[0].eyelid.reset(new Sprite());
  eyes[1].eyelid.reset(new Sprite());
}

std::unique_ptr<VisualRep> VisualRepGoo::clone() const {
  // Owned sprites rule out a member-wise copy, so a new goo is built and its base part alone is
  // assigned.
  std::unique_ptr<VisualRepGoo> copy(new VisualRepGoo());
  copy->VisualRep::operator=(*this);
  return std::unique_ptr<VisualRep>(copy.release());
}

// Changes the single-eye flag but not the eye sprites' scale, which catches up at the next
// setScale.
void VisualRepGoo::copyStateFrom(const VisualRepGoo &other) {
  singleEye = other.singleEye;
  bodyAngle = other.bodyAngle;
  targetHeading = other.targetHeading;
  headAngle = other.headAngle;
  headTurnSpeed = other.headTurnSpeed;
  pupilAngle1 = other.pupilAngle1;
  pupilAngle2 = other.pupilAngle2;
}

// Setters pass false so that the hidden second eye stays up to date as well; draw passes true.
template <typename Visit> void VisualRepGoo::eachSprite(Visit visit, bool drawnOnly) const {
  const bool second = !(drawnOnly && singleEye);
  visit(*body);
  visit(*head);
  visit(*eyes[0].eye);
  if (second)
    visit(*eyes[1].eye);
  visit(*eyes[0].pupil);
  if (second)
    visit(*eyes[1].pupil);
  visit(*eyes[0].eyelid);
  if (second)
    visit(*eyes[1].eyelid);
}

Sprite *VisualRepGoo::getSprite(int index) const {
  Sprite *all[] = {body.get(),           head.get(),          eyes[0].eye.get(),
                   eyes[1].eye.get(),    eyes[0].pupil.get(), eyes[1].pupil.get(),
                   eyes[0].eyelid.get(), eyes[1].eyelid.get()};
  return index >= 0 && index < 8 ? all[index] : nullptr;
}

void VisualRepGoo::setAnimationSpeed(double rate) {
  if (Animation *animation = body->getAnimation())
    animation->setSpeed(rate);
}

std::string VisualRepGoo::getImageMapName() const {
  std::string name;
  eachSprite(
      [&name](Sprite &s) {
        if (name.empty())
          name = s.getImageMapName();
      },
      false);
  // The eyelid sprites hold an animation only during a blink, so the definition is asked directly.
  if (name.empty() && eyelidAnimation)
    name = eyelidAnimation->getImageMapName();
  return name;
}

void VisualRepGoo::markImagesNeeded() const {
  eachSprite([](Sprite &s) { s.markImagesNeeded(); }, false);
  if (eyelidAnimation)
    eyelidAnimation->markImageMapsNeeded();
}

void VisualRepGoo::setClip(bool enabled, int x1, int y1, int x2, int y2) {
  body->setClip(enabled, x1, y1, x2, y2);
  head->setClip(enabled, x1, y1, x2, y2);
}

void VisualRepGoo::setFlips(bool flipX, bool flipY) {
  body->setFlips(flipX, flipY);
  head->setFlips(flipX, flipY);
}

void VisualRepGoo::setUnscaled(bool unscaled) {
  body->setUnscaled(unscaled);
  head->setUnscaled(unscaled);
}

void VisualRepGoo::setSize(double size) {
  eachSprite([size](Sprite &s) { s.setSize(size); }, false);
}

void VisualRepGoo::setScale(double length) {
  body->setScale(length);
  head->setScale(length);
  // A single eye is drawn larger: a length of 0.02 becomes 0.03 with the scale of 1.5.
  const double eyeLength = singleEye ? length * eyeScale : length;
  for (Eye &e : eyes)
    for (Sprite *s : {e.eye.get(), e.pupil.get(), e.eyelid.get()})
      s->setScale(eyeLength);
}

void VisualRepGoo::setColour(float r, float g, float b, float a) {
  for (Sprite *s : {body.get(), head.get(), eyes[0].eyelid.get(), eyes[1].eyelid.get()})
    s->setColour(r, g, b, a);
}

double VisualRepGoo::getHeight() const { return body->getHeight(); }
double VisualRepGoo::getWidth() const { return body->getWidth(); }

static const AnimationDef *definitionOf(const Sprite &sprite) {
  const Animation *animation = sprite.getAnimation();
  return animation ? animation->getDefinition() : nullptr;
}

int VisualRepGoo::getLeftExtent() const {
  const AnimationDef *def = definitionOf(*body);
  return def ? def->getExtentX1() : 0;
}
int VisualRepGoo::getRightExtent() const {
  const AnimationDef *def = definitionOf(*body);
  return def ? def->getExtentX2() : 0;
}
int VisualRepGoo::getTopExtent() const {
  const AnimationDef *def = definitionOf(*body);
  return def ? def->getExtentY1() : 0;
}
int VisualRepGoo::getBottomExtent() const {
  const AnimationDef *def = definitionOf(*body);
  return def ? def->getExtentY2() : 0;
}

void VisualRepGoo::randomiseStart() {
  if (Animation *animation = body->getAnimation())
    if (animation->getDefinition())
      animation->setTime(randomBetween(0.0, animation->getDefinition()->getTime()));
}

void VisualRepGoo::turnHead(ElementEntity &owner) {
  const Point v = owner.getVelocity();
  // Slow movement adds no heading, so a goo that stops keeps facing where it last went.
  if (std::hypot(v.x, v.y) > kHeadingThreshold) {
    headingHistory.push_back(atan2Degrees(-v.y, v.x));
    if (headingHistory.size() > kHeadingHistory)
      headingHistory.pop_front();
  }
  if (!headingHistory.empty()) {
    // Averages unit vectors rather than degrees, since 350 and 10 should give 0 and not 180.
    Point mean;
    for (double heading : headingHistory) {
      mean.x += std::cos(heading * kDegreesToRadians);
      mean.y -= std::sin(heading * kDegreesToRadians);
    }
    mean.x /= headingHistory.size();
    mean.y /= headingHistory.size();
    // Opposite headings such as 0 and 180 cancel out and leave no direction, so the old target
    // stays.
    if (std::hypot(mean.x, mean.y) > 0.01)
      targetHeading = atan2Degrees(-mean.y, mean.x);
  }

  // Turns at full speed toward the target and brakes in time to stop on it.
  const double dt = g_gameStep / kTurnSubsteps;
  double w = headTurnSpeed, theta = headAngle;
  for (int i = 0; i < kTurnSubsteps; ++i) {
    // The angle where the head would come to rest if it braked from now on. At 400 degrees per
    // second that is 400 * 400 / 4000, or 40 degrees ahead; fabs keeps the sign of the turn.
    const double rest = wrap360(theta + w * std::fabs(w) / (2.0 * kBraking));
    const double d = angleDifference(targetHeading, rest);
    const double acc = dt * kBraking;
    if (d < 0) {
      // Speeding up is scaled by 0.8 and slowing down by 1.25, which gives 1600 and 2500 degrees
      // per second squared.
      w -= acc * (w < 0 ? 0.8 : 1.25);
      w = std::max(w, -kHeadTurnLimit);
    } else {
      w += acc * (w > 0 ? 0.8 : 1.25);
      w = std::min(w, kHeadTurnLimit);
    }
    theta = wrap360(theta + w * dt);
  }
  headTurnSpeed = w;
  headAngle = theta;
}

void VisualRepGoo::aimPupils(const Point &target, const Point eyeAt[2]) {
  double a[2];
  for (int i = 0; i < 2; ++i) {
    a[i] = atan2Degrees(-(target.y - eyeAt[i].y), target.x - eyeAt[i].x) - headAngle;
    wrapAngle180(a[i]);
  }
  // Both pupils look to the same side when the target is behind the head.
  if (a[0] < -kPupilLimit) {
    // The first eye picks the side: -120 and 170 become -90 and -90, where clamping them apart
    // would send the second to 90.
    a[0] = -kPupilLimit;
    if (a[1] < -kPupilLimit || a[1] > kPupilLimit)
      a[1] = -kPupilLimit;
  } else if (a[0] > kPupilLimit) {
    a[0] = kPupilLimit;
    if (a[1] < -kPupilLimit || a[1] > kPupilLimit)
      a[1] = kPupilLimit;
  } else {
    a[1] = std::min(std::max(a[1], -kPupilLimit), kPupilLimit);
  }
  const double most = kPupilSpeed * g_gameStep;
  double *pupil[2] = {&pupilAngle1, &pupilAngle2};
  for (int i = 0; i < 2; ++i) {
    // A plain difference is enough: the aims stay within 90 degrees either way and the pupils
    // start at 0, so no step crosses the wrap.
    const double change = a[i] - *pupil[i];
    *pupil[i] += std::min(std::max(change, -most), most);
  }
}

void VisualRepGoo::animate(ElementEntity &owner, bool advance) {
  body->setPosition(position);
  head->setPosition(position);
  if (advance)
    bodyAngle = wrap360(bodyAngle + kBodySpin * g_gameStep);
  body->angle = bodyAngle;
  if (advance)
    body->advanceAnimation();

  turnHead(owner);
  head->angle = headAngle + kHeadDrawAngle;
  if (advance)
    head->advanceAnimation();

  const double w = owner.getWidth();
  // With a width of 100 the two eyes sit 17 ahead and 9.5 to either side. In single-eye mode both
  // share one point 11 ahead on the centre line, so the loops below need no special case.
  const Point offset[2] = {singleEye ? Point(0.11 * w, 0) : Point(0.17 * w, 0.095 * w),
                           singleEye ? Point(0.11 * w, 0) : Point(0.17 * w, -0.095 * w)};
  Point eyeAt[2];
  for (int i = 0; i < 2; ++i) {
    eyeAt[i] = plus(rotated(offset[i], headAngle), position);
    eyes[i].eye->setPosition(eyeAt[i]);
    eyes[i].eye->angle = 0.0;
  }

  Point target;
  // Without a target the pupils keep their last angles.
  if (entityGameWindow().getHelperArrowTarget(owner, target))
    aimPupils(target, eyeAt);

  // At width 100 the pupil sits 6 from the eye's centre, or 9 in single-eye mode to match the
  // larger eye.
  const double r = singleEye ? kPupilRadius * eyeScale * w : kPupilRadius * w;
  const double pupilAngle[2] = {pupilAngle1, pupilAngle2};
  for (int i = 0; i < 2; ++i) {
    // The pupil angle is relative to the head, so the pupil is placed beside the eye in the head's
    // frame first and turned with the head after.
    const Point local = plus(rotated(Point(r, 0), pupilAngle[i]), offset[i]);
    eyes[i].pupil->setPosition(plus(rotated(local, headAngle), position));
    eyes[i].pupil->angle = kPupilDrawAngle;
  }

  if (advance) {
    blinkTimer += g_gameStep;
    // Both lids start the same animation in the same tick. Without it the timer still restarts and
    // a new interval is drawn, from half a second to three.
    if (blinkTimer > blinkInterval) {
      if (eyelidAnimation)
        for (Eye &e : eyes)
          e.eyelid->setAnimation(eyelidAnimation, 1.0, nullptr);
      blinkTimer = 0.0;
      blinkInterval = randomBetween(0.5, 3.0);
    }
  }
  // Finished lids are emptied before the advance below, so one that ends in that advance is
  // cleared on the next call.
  for (Eye &e : eyes) {
    if (e.eyelid->getAnimation() && e.eyelid->getAnimation()->isFinished())
      e.eyelid->clearAnimation();
  }
  for (int i = 0; i < 2; ++i) {
    eyes[i].eyelid->setPosition(eyeAt[i]);
    eyes[i].eyelid->angle = headAngle + kEyelidDrawAngle;
    if (advance)
      eyes[i].eyelid->advanceAnimation();
  }
}

void VisualRepGoo::draw(const ViewTransform &view) {
  eachSprite([&view](Sprite &s) { s.draw(view); }, true);
}

void VisualRepGoo::drawTinted(const ViewTransform &view, const Colour &colour,
                              const Point &offset) {
  for (Sprite *s : {body.get(), head.get(), eyes[0].eyelid.get(), eyes[1].eyelid.get()}) {
    // The parts are shifted for this one draw and put back, as the normal draw uses the same
    // positions.
    const Point home = s->getPosition();
    s->setPosition(plus(home, offset));
    s->drawTinted(view, colour);
    s->setPosition(home);
  }
}
