/*
 * Tracks prey for one goo and turns it into an arrow, a reticle and a point to look at. Each
 * update may run search, which sets candidate, the prey wanted now; shown is the prey on screen
 * and follows candidate only through a fade out and a fade in. While the two agree, copyShown
 * refreshes the target fields; otherwise those fields drift on by themselves. draw reads only
 * these fields for the target's place and look, and combines the fade with the closeness that
 * place works out from the gap.
 */
#include "screens/hud/HelperArrow.h"

#include "entities/controllers/EntityController.h"
#include "entities/entity/ElementEntity.h"
#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"
#include "gui/view/ViewTransform.h"
#include "screens/hud/HudHost.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFadeSpeed = 6.0;     // alpha per second
constexpr double kSearchInterval = 0.1; // s
constexpr double kSearchReach = 300.0;  // beyond the goo's half diagonal
constexpr double kWanderReach = 200.0;

bool isEaten(const ElementEntity &e) { return e.isDead() || e.isBeingSwallowed(); }

// The controller the goo hunts with: an attack controller, or the goo's
// own steering, which chases whatever it may eat.
const EntityController *huntingController(const ElementEntity &goo) {
  // The first matching controller wins. The plain pointer holds only as long as the goo keeps that
  // controller, so search uses it at once and does not store it.
  for (int i = 0; i < goo.getControllerCount(); ++i) {
    const boost::shared_ptr<EntityController> c = goo.getController(i);
    if (c && (c->getKind() == EntityController::Attack || c->getKind() == EntityController::GreyGoo))
      return c.get();
  }
  return nullptr;
}

// The comparison is written so that NaN fails it and gives 0.
double clamp01(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

const CellRef *cell(const char *name) {
  ImageMaps *maps = ImageMaps::getInstance();
  return maps->cellExists(name) ? maps->getCell(name) : nullptr;
}

} // namespace

HelperArrow::HelperArrow(HudHost *game) : game(game), reticle(std::make_unique<Sprite>()) {
  if (const CellRef *c = cell("reticle")) {
    reticle->setImageMap(c->getMap());
    reticle->setCell(c->getIndex());
  }
  reset();
}

HelperArrow::~HelperArrow() = default;

void HelperArrow::setGoo(const EntityPtr &newGoo) {
  // Has to come first, since reset also clears the goo.
  reset();
  goo = newGoo;
}

void HelperArrow::reset() {
  goo.reset();
  shown.reset();
  candidate.reset();
  targetWidth = targetHeight = 10.0;
  targetArea = targetHalfDiagonal = targetAngle = targetAngularVelocity = 0.0;
  alpha = closeness = 0.0;
  fadingIn = fadingOut = locked = false;
  searchTimer = 1000.0; // the next update searches at once
  wanderInterval = 1.0;
  wanderTimer = 0.0;
}

void HelperArrow::search() {
  const EntityController *hunter = goo ? huntingController(*goo) : nullptr;
  // Searches at most about ten times a second, but at once when the current candidate is dead or
  // being swallowed, so the arrow does not stay on eaten prey.
  if (!hunter || !(searchTimer > kSearchInterval || (candidate && isEaten(*candidate))))
    return;
  Level *part = game ? game->getCurrentPart() : nullptr;
  ElementEngine *engine = part ? part->getElementEngine() : nullptr;
  if (!engine)
    return;
  const ElementEngine::Bounds edges = {part->getEdgeLeft(), part->getEdgeRight(),
                                       part->getEdgeTop(), part->getEdgeBottom()};
  // The reach grows with the goo: a half diagonal of 50 searches out to 350. A result that is not
  // an ElementEntity leaves candidate empty.
  candidate = boost::dynamic_pointer_cast<ElementEntity>(engine->findBestTargetInRange(
      *hunter, goo->getHalfDiagonal() + kSearchReach, edges, 0.5 * goo->getArea(),
      goo->getArea()));
  // Reset only after a real search. With no hunting controller or engine the timer keeps growing,
  // so the first update that has both searches straight away.
  searchTimer = 0.0;
}

void HelperArrow::copyShown() {
  targetPosition = shown->getPosition();
  targetArea = shown->getArea();
  targetHalfDiagonal = shown->getHalfDiagonal();
  const Colour c = shown->getDisplayedColour();
  targetColour[0] = c.r, targetColour[1] = c.g, targetColour[2] = c.b, targetColour[3] = c.a;
  targetWidth = shown->getWidth();
  targetHeight = shown->getHeight();
  targetAngle = shown->getAngle();
  targetVelocity = shown->getVelocity();
  targetAngularVelocity = shown->getAngularVelocity();
}

void HelperArrow::update() {
  const double step = g_gameStep;
  searchTimer += step;
  wanderTimer += step;
  search();

  // Moves between hidden, fading in, steady and fading out. If the old prey becomes the candidate
  // again during a fade out, the fade turns round from the current alpha instead of starting over.
  if (!shown) {
    if (candidate) {
      shown = candidate;
      fadingIn = true;
      fadingOut = false;
    }
  } else if (fadingOut) {
    if (candidate == shown) {
      fadingOut = false;
      fadingIn = true;
    }
  } else if (fadingIn) {
    if (candidate != shown) {
      fadingIn = false;
      fadingOut = true;
    }
  } else if (candidate == shown) {
    // Steady on the same prey: alpha is already 1, so the fade step below clears this flag again
    // in the same update.
    fadingIn = true;
  } else {
    fadingOut = true;
  }

  if (shown && shown == candidate) {
    copyShown();
  } else {
    // The last copy drifts on by itself while it fades.
    targetPosition.set(targetPosition.x + targetVelocity.x * step,
                       targetPosition.y + targetVelocity.y * step);
    targetAngle += targetAngularVelocity * step;
  }

  if (fadingIn) {
    // At 6 per second a full fade takes about a sixth of a second.
    alpha += kFadeSpeed * step;
    if (alpha >= 1.0) {
      alpha = 1.0;
      fadingIn = false;
    }
  } else if (fadingOut) {
    alpha -= kFadeSpeed * step;
    if (alpha <= 0.0) {
      alpha = 0.0;
      fadingOut = false;
      // The prey is exchanged only at alpha 0, so the arrow does not jump while visible. The copy
      // below is needed because the one earlier in this update was skipped for the old prey.
      shown = candidate;
      if (shown) {
        fadingIn = true;
        copyShown();
      }
    }
  }
  locked = shown && candidate == shown;

  if (candidate) {
    lookPoint = candidate->getPosition();
  } else {
    // Each point is kept for one to three seconds. The timer also runs while there is prey, so a
    // fresh point is often due as soon as the prey is lost.
    if (wanderTimer > wanderInterval && goo) {
      const Point at = goo->getPosition();
      wanderPoint = Point(at.x + randomBetween(-kWanderReach, kWanderReach),
                          at.y + randomBetween(-kWanderReach, kWanderReach));
      wanderTimer = 0.0;
      wanderInterval = randomBetween(1.0, 3.0);
    }
    lookPoint = wanderPoint;
  }
}

double HelperArrow::arrowSize(double targetArea, double gooArea) {
  // Compares lengths rather than areas, by taking square roots. Prey of equal area has ratio 1 and
  // gives 46 pixels; a quarter of the area has ratio 0.5 and gives about 24.3; ratios up to 0.4
  // give 20.
  const double ratio = gooArea > 0.0 ? std::sqrt(std::max(targetArea, 0.0)) / std::sqrt(gooArea) : 0.0;
  return 20.0 + 26.0 * clamp01(ratio - 0.4) / 0.6;
}

double HelperArrow::reticleSize(double halfDiagonal) {
  // Grows from 15 pixels at a half diagonal of 15 to 21 at 50, and is held at those ends; 32.5
  // gives 18.
  const double size = (2.0 * halfDiagonal - 30.0) / 70.0 * 6.0 + 15.0;
  return size >= 15.0 ? std::min(size, 21.0) : 15.0;
}

HelperArrow::Placement HelperArrow::place(const Point &gooPosition, double gooHalfDiagonal,
                                          double gooArea, const Point &target, double targetArea) {
  Placement p;
  const double dx = target.x - gooPosition.x, dy = target.y - gooPosition.y;
  const double dist = std::hypot(dx, dy);
  // Screen angles turn counter-clockwise with y pointing down.
  p.angle = atan2Degrees(-dy, dx);
  p.size = arrowSize(targetArea, gooArea);
  const double offset = 0.65 * gooHalfDiagonal;
  const double radians = p.angle * kDegreesToRadians;
  // The sine is subtracted because y points down: prey straight above has angle 90, which puts the
  // point at a smaller y.
  p.point = Point(gooPosition.x + std::cos(radians) * offset,
                  gooPosition.y - std::sin(radians) * offset);
  // Measures the gap from the arrow's point, not from the goo's centre. With an offset of 65 and a
  // size of 20, prey at 105 gives 1, at 85 gives 0.5, and at 65 or nearer hides the arrow.
  p.closeness = clamp01((dist - offset) / (2.0 * p.size));
  return p;
}

void HelperArrow::draw(const ViewTransform &view) {
  if (!shown || !goo)
    return;
  const Placement p = place(goo->getPosition(), goo->getHalfDiagonal(), goo->getArea(),
                            targetPosition, targetArea);
  // Prey being eaten: the arrow may only shrink away.
  closeness = isEaten(*shown) ? std::min(closeness, p.closeness) : p.closeness;
  const float a = float(alpha * closeness);
  const float x = float(view.worldToScreenX(p.point.x)), y = float(view.worldToScreenY(p.point.y));
  struct Layer {
    const char *name;
    float r, g, b, a;
  };
  // The faint white backing is drawn first so that the tinted arrow lies on top of it.
  const Layer layers[2] = {{"helperarrowback", 1, 1, 1, 0.15f},
                           {"helperarrow", targetColour[0], targetColour[1], targetColour[2],
                            targetColour[3]}};
  for (const Layer &layer : layers) {
    const CellRef *c = cell(layer.name);
    if (!c)
      continue;
    c->makeCurrent();
    ImageMap *map = c->getMap();
    const double width = map->getCellWidthF();
    // The width divides the scale below, so an empty cell is skipped.
    if (width <= 0.0)
      continue;
    map->setClip(false, 0, 0, 0, 0);
    map->setColour(layer.r, layer.g, layer.b, layer.a);
    // Turned about a point just inside the arrow's base.
    map->drawCellAround(x, y, 5.0f, float(map->getCellHeightF() / 2.0), float(p.angle),
                        float(p.size / width), a, false, false);
    // The colour was set on the image map itself, so it is put back for whoever draws from that
    // map next.
    map->resetColour();
  }
  drawReticle(view, alpha * closeness);
}

void HelperArrow::drawReticle(const ViewTransform &view, double a) {
  if (!reticle->getWidth())
    return;
  reticle->setColour(targetColour[0], targetColour[1], targetColour[2], float(targetColour[3] * a));
  reticle->setShadow(false, 0, 0);
  // Converted from pixels to world length, so the corners keep their size on screen at any zoom.
  reticle->setSize(view.screenToWorldLength(reticleSize(targetHalfDiagonal)));
  const double radians = targetAngle * kDegreesToRadians, c = std::cos(radians),
               s = std::sin(radians);
  // Corner by corner, each bracket turned to face its own corner.
  const struct {
    double sx, sy, turn;
  } corners[4] = {{-1, -1, 0}, {1, -1, 270}, {1, 1, 180}, {-1, 1, 90}};
  for (const auto &k : corners) {
    const double dx = k.sx * targetWidth / 2.0, dy = k.sy * targetHeight / 2.0;
    // Turned counter-clockwise on screen, y pointing down.
    reticle->setPosition(targetPosition.x + dx * c + dy * s, targetPosition.y - dx * s + dy * c);
    reticle->angle = targetAngle + k.turn;
    reticle->draw(view);
  }
}
