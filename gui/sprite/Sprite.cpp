/*
 * Draws one image cell or animation frame in a view, with rotation, flips, tint, shadow and
 * clipping. An animation, when present, supplies the map and cell for draw; otherwise map_ and
 * cell_ do. The sprite owns its animation but only points at its map, which copies of the sprite
 * share. Drawing and measuring change the map's current cell, and drawing also its clip, colour
 * and blend mode, so each use must set what it needs first.
 */
#include "gui/sprite/Sprite.h"

#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/Colour.h"
#include "gui/image/ImageMaps.h"
#include "gui/view/ViewTransform.h"

Sprite::Sprite() = default;

Sprite::Sprite(const Sprite &other) { *this = other; }

Sprite &Sprite::operator=(const Sprite &other) {
  if (this == &other)
    return *this;
  angle = other.angle;
  additive = other.additive;
  position_ = other.position_;
  size_ = other.size_;
  scaleForced_ = other.scaleForced_;
  scale_ = other.scale_;
  unscaled_ = other.unscaled_;
  cell_ = other.cell_;
  flipX_ = other.flipX_;
  flipY_ = other.flipY_;
  // The copy gets an Animation object of its own, because a unique_ptr cannot be shared; the map
  // pointer below is simply shared.
  animation_ = other.animation_ ? std::make_unique<Animation>(*other.animation_) : nullptr;
  map_ = other.map_;
  shadow_ = other.shadow_;
  shadowDx_ = other.shadowDx_;
  shadowDy_ = other.shadowDy_;
  r_ = other.r_;
  g_ = other.g_;
  b_ = other.b_;
  alpha_ = other.alpha_;
  colourLocked_ = other.colourLocked_;
  clip_ = other.clip_;
  clipLeft_ = other.clipLeft_;
  clipTop_ = other.clipTop_;
  clipRight_ = other.clipRight_;
  clipBottom_ = other.clipBottom_;
  return *this;
}

// Defined here because unique_ptr can delete an Animation only where that type is complete.
Sprite::~Sprite() = default;

void Sprite::setScale(double worldLength) {
  // The length is the world size of one cell pixel and overrides size_ in draw. If the view shows
  // 2 pixels per unit, 0.5 gives a zoom of 1 whatever the cell's width.
  scaleForced_ = true;
  scale_ = worldLength;
}

void Sprite::setFlip(bool flipX, bool flipY) {
  flipX_ = flipX;
  flipY_ = flipY;
}

void Sprite::setShadow(bool on, int dx, int dy) {
  shadow_ = on;
  shadowDx_ = dx;
  shadowDy_ = dy;
}

void Sprite::setClip(bool on, int left, int top, int right, int bottom) {
  clip_ = on;
  clipLeft_ = left;
  clipTop_ = top;
  clipRight_ = right;
  clipBottom_ = bottom;
}

void Sprite::setColour(float r, float g, float b, float a) {
  // Alpha is stored before the lock is tested, so a sprite with a locked colour can still fade.
  alpha_ = a;
  if (colourLocked_)
    return;
  r_ = r;
  g_ = g;
  b_ = b;
}

Colour Sprite::getColour() const { return Colour(r_, g_, b_, alpha_); }

void Sprite::setAnimation(const AnimationDef *definition, double speed, HGUI::Listener *listener) {
  animation_ = std::make_unique<Animation>(listener, definition, speed);
}

// Later draws fall back to map_ and cell_, which setAnimation left untouched.
void Sprite::clearAnimation() { animation_.reset(); }

void Sprite::advanceAnimation() {
  // Nothing may follow the update: its listener may have replaced or
  // cleared the animation, or deleted this sprite.
  if (animation_)
    animation_->update();
}

void Sprite::draw(const ViewTransform &view) {
  bool frameFlipX = false, frameFlipY = false;
  float frameScale = 1.0f, frameAngle = 0.0f, opacity = 1.0f;
  Point offset;
  double centreX = 0.5, centreY = 0.5;
  ImageMap *map = map_;
  int cell = cell_;

  if (animation_) {
    map = animation_->getImageMap();
    cell = animation_->getCellIndex();
    animation_->getFrameState(frameFlipX, frameFlipY, frameScale, frameAngle, opacity, offset);
    if (const AnimationDef *def = animation_->getDefinition()) {
      centreX = def->getCenterX();
      centreY = def->getCenterY();
    }
    // Mirroring a frame reverses its rotation and moves its centre to the other side, so 0.3
    // becomes 0.7. Flipping both axes negates the angle twice and leaves it unchanged.
    if (frameFlipX) {
      frameAngle = -frameAngle;
      centreX = 1.0 - centreX;
    }
    if (frameFlipY) {
      frameAngle = -frameAngle;
      centreY = 1.0 - centreY;
    }
  }
  if (!map)
    return;

  double sizePx = view.worldToScreenLengthX(size_);
  // Clears any clip left on the map by an earlier user. The cell must be selected before its width
  // is read.
  map->setClip(false, 0, 0, 0, 0);
  map->setCurrentCell(cell);
  int w = map->getCellWidth();
  // No cell of that index: nothing to draw (and nothing to divide by).
  if (w <= 0)
    return;

  // Unscaled wins over a forced scale, which wins over the size. In the last case size_ is the
  // wanted width: 64 screen pixels for a cell 32 wide gives a zoom of 2.
  double zoomBase = unscaled_ ? 1.0 : scaleForced_ ? view.worldToScreenLengthX(scale_) : sizePx / w;
  // Inequality acts as exclusive or: a flipped frame in a flipped sprite is drawn unflipped.
  bool drawFlipX = frameFlipX != flipX_;
  bool drawFlipY = frameFlipY != flipY_;

  double drawAngle = angle + frameAngle;
  // The sprite's own flip mirrors the finished sum, so angle 30 plus frame angle 10 becomes -40.
  if (flipX_) {
    centreX = 1.0 - centreX;
    drawAngle = -drawAngle;
  }
  if (flipY_) {
    centreY = 1.0 - centreY;
    drawAngle = -drawAngle;
  }
  // The pivot is in cell pixels before zooming: a cell 40 wide with centreX 0.75 gives 30.
  double pivotX = w * centreX, pivotY = map->getCellHeight() * centreY;

  // The frame offset grows with zoomBase but not with frameScale, so a pulsing frame does not
  // drift. It turns with the sprite's angle only and is mirrored afterwards, when sx and sy are
  // formed.
  offset.set(offset.x * zoomBase, offset.y * zoomBase);
  offset.rotate(angle);
  double zoom = frameScale * zoomBase;
  double sx = view.worldToScreenX(position_.x) + (flipX_ ? -offset.x : offset.x);
  double sy = view.worldToScreenY(position_.y) + (flipY_ ? -offset.y : offset.y);

  if (additive)
    map->setAdditiveBlend();
  else
    map->setAlphaBlend();

  const float fx = static_cast<float>(sx), fy = static_cast<float>(sy), fa = static_cast<float>(drawAngle),
              fz = static_cast<float>(zoom);
  // The shadow is drawn first so that the sprite covers it. Its shift is in screen pixels and does
  // not grow with the zoom.
  if (shadow_) {
    map->setColour(0.0f, 0.0f, 0.0f, opacity * alpha_ * 0.35f);
    map->drawCellCentred(fx + static_cast<float>(shadowDx_), fy + static_cast<float>(shadowDy_), fa, fz, 1.0f,
                         drawFlipX, drawFlipY);
  }
  map->setColour(r_, g_, b_, opacity * alpha_);
  if (clip_)
    map->drawCellAroundClipped(fx, fy, static_cast<float>(pivotX), static_cast<float>(pivotY), fa, fz, 1.0f, drawFlipX,
                               drawFlipY, static_cast<float>(clipLeft_), static_cast<float>(clipTop_),
                               static_cast<float>(clipRight_), static_cast<float>(clipBottom_));
  else
    map->drawCellAround(fx, fy, static_cast<float>(pivotX), static_cast<float>(pivotY), fa, fz, 1.0f, drawFlipX,
                        drawFlipY);

  // Puts the map back to alpha blending so that additive mode does not carry over to its next
  // user.
  if (additive)
    map->setAlphaBlend();
}

// draw reads the colour from the members, so the tint is written there. An unlocked sprite keeps
// the tint afterwards; a locked one gets its own colour, alpha and lock back.
void Sprite::drawTinted(const ViewTransform &view, const Colour &colour) {
  if (!colourLocked_) {
    r_ = colour.r;
    g_ = colour.g;
    b_ = colour.b;
    alpha_ = colour.a;
    draw(view);
    return;
  }
  const float r = r_, g = g_, b = b_, a = alpha_;
  r_ = colour.r;
  g_ = colour.g;
  b_ = colour.b;
  alpha_ = colour.a;
  colourLocked_ = false;
  draw(view);
  r_ = r;
  g_ = g;
  b_ = b;
  alpha_ = a;
  colourLocked_ = true;
}

void Sprite::getFrameInfo(ImageMap *&map, int &cell, bool &flipX, bool &flipY) const {
  map = map_;
  cell = cell_;
  flipX = flipX_;
  flipY = flipY_;
  if (!animation_)
    return;
  map = animation_->getImageMap();
  cell = animation_->getCellIndex();
  flipX = flipX != animation_->isFlippedX();
  flipY = flipY != animation_->isFlippedY();
}

// The member pointers choose width or height. An animation reports its largest cell, so the result
// stays steady while frames change, unlike getFrameWidth and getFrameHeight. With neither a
// definition nor a map the size is 0.
int Sprite::size(int (AnimationDef::*ofAnimation)() const, int (ImageMap::*ofCell)() const) const {
  if (animation_ && animation_->getDefinition())
    return (animation_->getDefinition()->*ofAnimation)();
  if (!map_)
    return 0;
  map_->setCurrentCell(cell_);
  return (map_->*ofCell)();
}

int Sprite::getWidth() const { return size(&AnimationDef::getMaxCellWidth, &ImageMap::getCellWidth); }

int Sprite::getHeight() const { return size(&AnimationDef::getMaxCellHeight, &ImageMap::getCellHeight); }

ImageMap *Sprite::frameMap() const {
  ImageMap *map;
  int cell;
  bool flipX, flipY;
  getFrameInfo(map, cell, flipX, flipY);
  // The map's size getters report its current cell, so the frame must be selected before the
  // callers read them.
  if (map)
    map->setCurrentCell(cell);
  return map;
}

int Sprite::getFrameWidth() const {
  ImageMap *map = frameMap();
  return map ? map->getCellWidth() : 0;
}

int Sprite::getFrameHeight() const {
  ImageMap *map = frameMap();
  return map ? map->getCellHeight() : 0;
}

int Sprite::getPriority() const { return animation_ ? animation_->getPriority() : 0; }

std::string Sprite::getImageMapName() const {
  if (map_)
    return map_->getName();
  if (animation_ && animation_->getDefinition())
    return animation_->getDefinition()->getImageMapName();
  return std::string();
}

// A map takes precedence over an animation here, and with neither the source is returned as
// constructed.
GraphicSource Sprite::getImageName() const {
  GraphicSource source;
  if (map_) {
    ImageMaps *maps = ImageMaps::getInstance();
    source.setCell(maps->getCellName(maps->findCellRef(map_, cell_)));
  } else if (animation_) {
    source.setAnimation(AnimationDefs::getInstance()->getName(animation_->getDefinition()));
  }
  return source;
}

void Sprite::markImagesNeeded() const {
  // The map is marked even while an animation plays, since draw returns to it once the animation
  // is cleared.
  if (map_)
    map_->setNeeded(true);
  if (animation_ && animation_->getDefinition())
    animation_->getDefinition()->markImageMapsNeeded();
}
