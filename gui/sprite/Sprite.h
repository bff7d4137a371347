#pragma once
// The drawable picture of a level object: one image-map cell or a playing
// animation, placed at a world position and scaled so that the cell's full
// frame spans a world size, with rotation, flips, tint, an optional drop
// shadow and optional clip insets. A value type: a copy gets its own copy of
// the animation and then plays independently.
#include "gui/image/GraphicSource.h"
#include "gui/util/Point.h"

#include <memory>
#include <string>

class Animation;
class AnimationDef;
class Colour;
class ImageMap;
class ViewTransform;

namespace HGUI {
class Listener;
}

class Sprite {
public:
  Sprite();
  Sprite(const Sprite &other);
  Sprite &operator=(const Sprite &other);
  ~Sprite();

  void setPosition(double x, double y) { position_.set(x, y); }
  void setPosition(const Point &position) { position_ = position; }
  Point getPosition() const { return position_; }
  // The world width the cell's full frame is scaled to.
  void setSize(double worldSize) { size_ = worldSize; }
  // Forces the zoom to the view's length of worldLength, whatever the size.
  void setScale(double worldLength);
  // Zoom 1: screen pixels equal picture pixels.
  void setUnscaled(bool on) { unscaled_ = on; }
  void setCell(int index) { cell_ = index; }
  void setImageMap(ImageMap *map) { map_ = map; }
  void setFlip(bool flipX, bool flipY);
  void setFlips(bool flipX, bool flipY) { setFlip(flipX, flipY); }
  // Offset in screen pixels.
  void setShadow(bool on, int dx, int dy);
  // Insets in picture pixels removed from the cell when drawing.
  void setClip(bool on, int left, int top, int right, int bottom);
  void setColourLocked(bool on) { colourLocked_ = on; }
  bool isColourLocked() const { return colourLocked_; }
  // Alpha always; red, green and blue only while the colour is not locked.
  void setColour(float r, float g, float b, float a);
  // The tint and alpha, each clamped to 0..1.
  Colour getColour() const;

  // Replaces any animation by a new one of that definition at its first
  // frame. The listener (not owned, may be null) hears when it finishes.
  void setAnimation(const AnimationDef *definition, double speed, HGUI::Listener *listener);
  void clearAnimation();
  // Null without an animation.
  Animation *getAnimation() const { return animation_.get(); }
  // One game step of the animation. The animation's listener may replace or
  // clear it from inside this call.
  void advanceAnimation();

  void draw(const ViewTransform &view);
  void render(const ViewTransform &view) { draw(view); }
  // An unlocked sprite keeps the colour; a locked one shows it for this one
  // draw only.
  void drawTinted(const ViewTransform &view, const Colour &colour);

  // The map, cell and flips shown now (an animation's frame flips toggle the
  // sprite's own).
  void getFrameInfo(ImageMap *&map, int &cell, bool &flipX, bool &flipY) const;
  // Full-frame size: with an animation the largest over its frames, else
  // the sprite's cell; 0 without map and animation.
  int getWidth() const;
  int getHeight() const;
  // Full-frame size of the cell shown now; 0 when it shows none.
  int getFrameWidth() const;
  int getFrameHeight() const;
  // The animation's current priority; 0 without one.
  int getPriority() const;
  int getDrawPriority() const { return getPriority(); }
  std::string getImageMapName() const;
  // The registered cell name or animation name of what is shown.
  GraphicSource getImageName() const;
  // Flags every image map the sprite may show as needed for the next switch.
  void markImagesNeeded() const;

  // Written directly by the owner.
  double angle = 0.0; // degrees
  bool additive = false;

private:
  // The map of the cell shown now with that cell made current; null when
  // nothing is shown.
  ImageMap *frameMap() const;
  // getWidth or getHeight: the animation's size, else the cell's.
  int size(int (AnimationDef::*ofAnimation)() const, int (ImageMap::*ofCell)() const) const;

  Point position_;
  double size_ = 10.0;
  bool scaleForced_ = false;
  double scale_ = 1.0;
  bool unscaled_ = false;
  int cell_ = 0;
  bool flipX_ = false, flipY_ = false;
  std::unique_ptr<Animation> animation_;
  ImageMap *map_ = nullptr; // not owned
  bool shadow_ = false;
  int shadowDx_ = 0, shadowDy_ = 0;
  float r_ = 1.0f, g_ = 1.0f, b_ = 1.0f, alpha_ = 1.0f;
  bool colourLocked_ = false;
  bool clip_ = false;
  int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
};
