// The entity's pictures: its sprite or representations, the choice of the
// current representation each tick, and the two draw passes.
#include "entities/entity/ElementEntity.h"

#include "entities/controllers/EntityController.h"

#include "entities/visual/VisualRepGoo.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/image/GraphicSource.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "gui/view/ViewTransform.h"
#include "engine/src/generic/KEngine.h"
#include "services/options/Options.h"
#include "world/camera/GameCamera.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Only the alpha is faded, never the colour itself: alpha 0.8 in a view with fade 0.5 becomes 0.4.
Colour withViewAlpha(const Colour &c, const ViewTransform &view) {
  return Colour(c.r, c.g, c.b, static_cast<float>(c.a * view.getFade()));
}

} // namespace

// --- pictures ------------------------------------------------------------

void ElementEntity::createSprite() {
  // The old sprite goes first, so an entity with neither a cell nor an animation ends up without
  // one. A cell takes precedence over an animation, which is why the setters below clear the one
  // they do not set.
  sprite.reset();
  if (look.imageCell) {
    sprite.reset(new Sprite());
    sprite->setImageMap(look.imageCell->getMap());
    sprite->setCell(look.imageCell->getIndex());
  } else if (look.animation) {
    sprite.reset(new Sprite());
    sprite->setAnimation(look.animation, 1.0, nullptr);
  }
}

void ElementEntity::setImage(const GraphicSource &source) {
  // Any other kind of source leaves the present picture as it is.
  if (source.getKind() == GraphicSource::kCell)
    setImageCell(source.getCellName());
  else if (source.getKind() == GraphicSource::kAnimation)
    setAnimation(source.getAnimationName());
}

void ElementEntity::setImageCell(const std::string &name) {
  look.imageCell = ImageMaps::getInstance()->getCell(name);
  look.animation = nullptr;
  createSprite();
}

void ElementEntity::setAnimation(const std::string &name) {
  // Without this, createSprite() would find the old cell first and the new animation would never
  // show.
  look.imageCell = nullptr;
  look.animation = AnimationDefs::getAnimationDef(name);
  createSprite();
}

void ElementEntity::setClip(int left, int top, int right, int bottom) {
  look.clipLeft = left;
  look.clipTop = top;
  look.clipRight = right;
  look.clipBottom = bottom;
  // Without a sprite there is nothing to measure against, and the values are kept as given.
  if (!sprite)
    return;
  // A clip wider than the sprite is dropped for that axis alone: 30 left and 20 right on a sprite
  // 40 wide resets both to 0, while top and bottom are judged separately.
  if (sprite->getWidth() < left + right)
    look.clipLeft = look.clipRight = 0;
  if (sprite->getHeight() < top + bottom)
    look.clipTop = look.clipBottom = 0;
}

std::string ElementEntity::getSpriteImageName() const {
  if (!sprite)
    return std::string();
  const GraphicSource source = sprite->getImageName();
  return source.getKind() == GraphicSource::kAnimation ? source.getAnimationName()
                                                       : source.getCellName();
}

std::string ElementEntity::getGalleryImageName() const {
  // The sprite's name comes first; an empty one falls through to the first representation that has
  // a name.
  if (sprite) {
    std::string name = sprite->getImageMapName();
    if (!name.empty())
      return name;
  }
  for (int i = 0; i < visualReps.count(); ++i) {
    std::string name = visualReps.get(i)->getImageMapName();
    if (!name.empty())
      return name;
  }
  return std::string();
}

void ElementEntity::addVisualRep(std::unique_ptr<VisualRep> rep) {
  // A null is ignored, so code that walks visualReps can use each entry without a test. Ownership
  // passes to the list.
  if (rep)
    visualReps.add(std::move(rep));
}

VisualRepGoo *ElementEntity::getGooVisualRep() const {
  // The cast relies on isGoo() being true for VisualRepGoo objects alone. The result still belongs
  // to visualReps and must not be deleted by the caller.
  for (int i = 0; i < visualReps.count(); ++i)
    if (visualReps.get(i)->isGoo())
      return static_cast<VisualRepGoo *>(visualReps.get(i));
  return nullptr;
}

Colour ElementEntity::getDrawColour() const { return look.baseColour.multiply(look.colour); }

void ElementEntity::getDrawColourParts(float &r, float &g, float &b, float &a) const {
  const Colour c = getDrawColour();
  r = c.r;
  g = c.g;
  b = c.b;
  a = c.a;
}

void ElementEntity::setNeededImages() {
  KEngine::log("setNeededImages name: %s", identity.name.c_str());
  if (sprite)
    sprite->markImagesNeeded();
  // All representations are marked, not just the current one, because a later tick can switch to
  // another.
  for (int i = 0; i < visualReps.count(); ++i)
    visualReps.get(i)->markImagesNeeded();
  // A shooter's projectiles are drawn too.
  for (const boost::shared_ptr<EntityController> &controller : controllers)
    controller->loadNeededImages();
}

// --- drawing -------------------------------------------------------------

bool ElementEntity::showsShadow() const {
  // The options may not exist yet; then the width alone decides. With high detail on, even the
  // smallest entity has a shadow.
  const Options *options = Options::peekInstance();
  return (options && options->isHighDetail()) || sizing.width > look.shadowMinWidth;
}

// The shadow goes first so that the body covers it. drawShadow() and drawBody() offer the same two
// steps apart, for callers that draw them in separate passes. An entity with an emitter draws
// nothing through any of the three.
void ElementEntity::draw(const ViewTransform &view) {
  if (hasEmitter())
    return;
  if (showsShadow())
    drawShadowPass(view);
  drawRepresentation(view);
}

void ElementEntity::drawShadow(const ViewTransform &view) {
  if (!hasEmitter() && showsShadow())
    drawShadowPass(view);
}

void ElementEntity::drawBody(const ViewTransform &view) {
  if (!hasEmitter())
    drawRepresentation(view);
}

// The sprite as the entity shows it, at its position moved by offset.
static void placeSprite(Sprite &sprite, const Point &at, double angle, bool flipY,
                        const EntityLook &look, double scale) {
  sprite.setPosition(at);
  // Mirroring top to bottom reverses the sense of rotation, so the angle is negated to keep the
  // flipped sprite pointing the same way.
  sprite.angle = flipY ? -angle : angle;
  // One side that is not zero is enough to switch clipping on.
  const bool clipped = look.clipLeft || look.clipTop || look.clipRight || look.clipBottom;
  sprite.setClip(clipped, look.clipLeft, look.clipTop, look.clipRight, look.clipBottom);
  sprite.setFlips(false, flipY);
  sprite.setScale(scale);
}

void ElementEntity::drawRepresentation(const ViewTransform &view) {
  // Swallowed entities are drawn before their eater so that it covers them. They go through
  // draw(), so their own shadows and anything they have swallowed come along.
  for (const ElementEntityPtr &victim : swallowed)
    if (victim)
      victim->draw(view);
  const Colour c = withViewAlpha(look.colour, view);
  if (sprite) {
    // The sprite must be placed again here, since a shadow pass may have left the same object at
    // the shadow's offset.
    placeSprite(*sprite, position, look.angle, look.flipY, look, sizing.drawScale);
    sprite->setColour(c.r, c.g, c.b, c.a);
    sprite->draw(view);
  }
  if (VisualRep *rep = visualReps.current()) {
    rep->setColour(c.r, c.g, c.b, c.a);
    rep->draw(view);
  }
}

void ElementEntity::drawShadowPass(const ViewTransform &view) {
  const Colour shade(0, 0, 0, static_cast<float>(view.getFade() * look.shadowOpacity));
  // Type 2 draws the entity's own picture again in black at an offset; type 1 draws a separate
  // shadow image. Any other type has no shadow.
  if (look.shadowType == 2) {
    // Both parts of the offset scale with the width, so the shadow falls in the same direction
    // whatever the entity's proportions. With width 50, an offset of 0.1 is 5 units.
    const Point offset(look.shadowOffset.x * sizing.width, look.shadowOffset.y * sizing.width);
    if (sprite) {
      placeSprite(*sprite, Point(position.x + offset.x, position.y + offset.y), look.angle,
                  look.flipY, look, sizing.drawScale);
      sprite->drawTinted(view, shade);
    }
    if (VisualRep *rep = visualReps.current())
      rep->drawTinted(view, shade, offset);
  } else if (look.shadowType == 1 && look.shadowShape) {
    // The source offset belongs to the body, so it is mirrored and then turned with it. The shadow
    // offset is added afterwards without rotation, so a spinning entity keeps its shadow on the
    // same side.
    Point src = look.shadowSourceOffset;
    if (look.flipY)
      src.y = -src.y;
    src.rotate(look.angle);
    const Point centre(position.x + (src.x + look.shadowOffset.x) * sizing.width,
                       position.y + (src.y + look.shadowOffset.y) * sizing.width);
    ImageMap *map = look.shadowShape->getMap();
    // The draw call below is given no cell, so the right one has to be made current first.
    look.shadowShape->makeCurrent();
    // An empty cell would lead to a division by zero in the zoom factors.
    const int w = map->getCellWidth(), h = map->getCellHeight();
    if (w <= 0 || h <= 0)
      return;
    // The zoom is the wanted screen length over the cell size: a shadow 200 pixels wide from a
    // cell of 50 gives 4. The two axes are computed apart, so the image can be stretched.
    const double zoomX = view.worldToScreenLengthX(sizing.width * look.shadowWidth) / w;
    const double zoomY = view.worldToScreenLengthY(sizing.height * look.shadowHeight) / h;
    map->setAlphaBlend();
    // White leaves the image's own colours alone and lets only the alpha through. The colour is
    // reset after drawing so that this alpha does not stay on the map.
    map->setColour(1.0f, 1.0f, 1.0f, shade.a);
    map->drawCellCentredXY(static_cast<float>(view.worldToScreenX(centre.x)),
                           static_cast<float>(view.worldToScreenY(centre.y)),
                           static_cast<float>(look.angle), static_cast<float>(zoomX),
                           static_cast<float>(zoomY), 1.0f, false, false);
    map->resetColour();
  }
}

void ElementEntity::drawOnScreen(double x, double y, double angle, double width, double zoom,
                                 bool shadowOnly, double alpha) {
  // The entity itself serves as the model: its position, angle, width and detail are overwritten
  // for the drawing and put back at the end. A new early return in between would leave it in the
  // wrong place.
  const Point keptPosition = position;
  const double keptAngle = look.angle, keptWidth = sizing.width;
  const bool keptDetail = look.fullDetail;
  // With this set, placeRepresentation() picks the detail for a width of 1000 instead of the real
  // one.
  look.fullDetail = true;
  look.angle = angle;
  // An aspectRatio above 1 divides the requested width: 100 at a ratio of 2 sets a width of 50.
  setWidth(sizing.aspectRatio > 1.0 ? width / sizing.aspectRatio : width);
  refresh();
  Options *options = Options::getInstance();
  const int screenWidth = options->getWidth(), screenHeight = options->getScreenHeight();
  // Straight into the field: the entity must not move in its quadtree.
  position = Point(x - screenWidth / 2.0, y - screenHeight / 2.0);
  // The current representation holds its own position and angle, so it must be given the temporary
  // ones before it is drawn.
  reset();
  // The world point (0, 0) at the centre of the screen, zoom screen pixels
  // to a unit.
  if (zoom > 0.0 && std::isfinite(zoom)) {
    GameCamera camera;
    camera.setPosition(Point());
    // The camera's zoom is the inverse of the one passed in: 4 pixels to a unit becomes 0.25.
    camera.setZoom(1.0 / zoom);
    // The view's fade reaches both the colour and the shadow.
    camera.setFade(std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0);
    ViewTransform view;
    view.setup(camera, 1.0, 1.0, 0, 0, screenWidth, screenHeight);
    if (shadowOnly)
      drawShadowPass(view);
    else
      drawRepresentation(view);
  }
  // Reached even when nothing was drawn: an unusable zoom skips only the drawing, so the kept
  // state always comes back.
  look.fullDetail = keptDetail;
  position = keptPosition;
  look.angle = keptAngle;
  sizing.width = keptWidth;
  refresh();
}

// --- the current representation ------------------------------------------

Point ElementEntity::getVelocity() const {
  if (!body)
    return Point();
  // Box2D works in physics units; dividing by the scale gives the world units the rest of the
  // entity uses.
  const b2Vec2 v = body->GetLinearVelocity();
  return Point(v.x / ShapeDefs::kPhysicsScale, v.y / ShapeDefs::kPhysicsScale);
}

// Position, angle, clip, flips, scale and detail of the entity as it is.
static void placeRepresentation(VisualRep &rep, const Point &position, const EntityLook &look,
                                const EntitySize &sizing, bool beingSwallowed) {
  rep.setPosition(position);
  rep.setAngle(look.flipY ? -look.angle : look.angle);
  // The entity's clip values apply to its sprite alone; representations are drawn whole.
  rep.setClip(false, 0, 0, 0, 0);
  rep.setFlips(false, look.flipY);
  rep.setScale(sizing.drawScale);
  if (look.fullDetail)
    rep.chooseDetail(1000.0, false);
  else
    rep.chooseDetail(sizing.width, beingSwallowed);
}

void ElementEntity::reset() {
  // Brings the current representation into line with the entity without advancing it: refresh() is
  // called here, while update() is left to the tick.
  visualReps.ensureCurrent();
  if (VisualRep *rep = visualReps.current()) {
    placeRepresentation(*rep, position, look, sizing, life.beingSwallowed);
    rep->refresh(*this);
  }
}

bool ElementEntity::isPlayingTriggered() const {
  const VisualRep *rep = visualReps.current();
  // True while the current look was started by an event and not chosen by speed. Such a look holds
  // off turn-arounds, flip turns and shoot animations until it gives way.
  return rep && rep->getTrigger() != VisualRep::BySpeed;
}

void ElementEntity::startTriggered(int trigger) {
  for (int i = 0; i < visualReps.count(); ++i) {
    VisualRep *rep = visualReps.get(i);
    if (rep->getTrigger() != trigger)
      continue;
    // The loop does not stop at a match, so among several with the same trigger each is restarted
    // and the last one stays current. Without a match the current look is unchanged.
    visualReps.setCurrentIndex(i);
    rep->restart();
  }
}

void ElementEntity::playShootAnimation() {
  if (!isPlayingTriggered())
    startTriggered(VisualRep::OnShoot);
}

void ElementEntity::checkTurnAround() {
  if (!motion.turnsAround)
    return;
  // Beyond 110 degrees, not 90, so that the picture does not flicker near the vertical. At angle
  // 111 an unflipped entity flips; it is then 69 from its new facing of 180 and flips back only
  // below 70.
  const double facing = look.flipY ? 180.0 : 0.0;
  if (std::fabs(angleDifference(look.angle, facing)) <= 110.0 || isPlayingTriggered())
    return;
  look.flipY = !look.flipY;
  refresh();
  startTriggered(VisualRep::OnTurnAround);
}

void ElementEntity::stepVisualRep() {
  if (visualReps.empty())
    return;
  double speed = 0.0;
  if (!life.dead && body) {
    const Point v = getVelocity();
    // The distance the rim covers when rolling: turns times the circumference. At 360 degrees,
    // width 50 and rollRadius 1 that is about 157.
    const double roll =
        std::fabs(getAngularVelocity() / 360.0 * sizing.width * look.rollRadius * 3.14159265359);
    // The larger of rolling and moving counts, so spinning on the spot animates too. Dividing by
    // the width gives widths instead of units, so large and small entities share the same speed
    // ranges.
    speed = std::max(roll, std::hypot(v.x, v.y)) / sizing.width;
  }
  updateVisualRep(speed);
}

void ElementEntity::updateVisualRep(double speed) {
  if (visualReps.empty())
    return;
  // Something being swallowed, or blown up, keeps the look it had: a
  // switch now would show as a jump while it shrinks into its eater.
  const bool settled = life.dead || life.beingSwallowed;
  if (!settled) {
    checkTurnAround();
    // Read after checkTurnAround(), which may just have made another representation current.
    const VisualRep *now = visualReps.current();
    // A look chosen by speed stays while its range fits, even if an earlier entry fits as well;
    // one started by an event stays until it has finished.
    const bool stays = now && (now->getTrigger() == VisualRep::BySpeed ? now->isInSpeedRange(speed)
                                                                       : !now->isFinished());
    if (!stays)
      for (int i = 0; i < visualReps.count(); ++i)
        if (visualReps.get(i)->isInSpeedRange(speed)) {
          // The first entry whose range fits wins, so the order of the list matters where ranges
          // overlap. If none fits, the current look stays.
          visualReps.setCurrentIndex(i);
          break;
        }
  }
  VisualRep *rep = visualReps.current();
  if (!rep)
    return;
  // Keeps entities that enter together from animating in step.
  if (life.justAdded)
    rep->randomiseStart();
  // A settled entity keeps its last animation speed, but is still placed and updated below so that
  // it follows its shrinking size.
  if (!settled)
    rep->applySpeed(speed);
  placeRepresentation(*rep, position, look, sizing, life.beingSwallowed);
  rep->update(*this);
}

void ElementEntity::stepSprite() {
  if (!sprite)
    return;
  // The animation is advanced in this step and not in the draw passes, so its pace follows the
  // ticks and not the number of draws.
  placeSprite(*sprite, position, look.angle, look.flipY, look, sizing.drawScale);
  sprite->setSize(sizing.width);
  sprite->advanceAnimation();
}
