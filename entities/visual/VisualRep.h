#pragma once
// The common base of the pictures an entity is drawn with. Each kind keeps
// the speed range (in entity widths per second) in which the entity may
// choose it, how that speed sets the rate of its animations, and the event
// that alone may make it current (trigger 1 shoot, 2 turn around, 3 flip
// turn; 0 for a representation chosen by speed).
#include "gui/util/Point.h"

#include <memory>
#include <string>

class Colour;
class ElementEntity;
class ViewTransform;

class VisualRep {
public:
  enum Kind { AnimationsKind = 0, ImagesKind = 1, GooKind = 2 };
  enum Trigger { BySpeed = 0, OnShoot = 1, OnTurnAround = 2, OnFlipTurn = 3 };

  virtual ~VisualRep() = default;

  virtual void setAnimationSpeed(double rate) = 0;
  // Back to the defaults of the kind.
  virtual void init();
  // The image map the gallery shows the entity by; "" for none.
  virtual std::string getImageMapName() const = 0;
  virtual void markImagesNeeded() const = 0;
  virtual bool isGoo() const { return false; }

  void setTrigger(int value) { trigger = value; }
  int getTrigger() const { return trigger; }
  void setSpeedRange(double min, double max);
  void setSpeedMapping(bool enabled, double divisor, double minRate, double maxRate);
  // Both bounds included; NaN never is.
  bool isInSpeedRange(double speed) const;
  // speed / divisor clamped to the rate range, when the mapping is on.
  void applySpeed(double speed);

  virtual void setPosition(const Point &position) = 0;
  virtual void setAngle(double degrees) = 0;
  virtual void setClip(bool enabled, int x1, int y1, int x2, int y2) = 0;
  virtual void setFlips(bool flipX, bool flipY) = 0;
  virtual void setSize(double size) = 0;
  // World length of one picture pixel.
  virtual void setScale(double length) = 0;
  virtual void setColour(float r, float g, float b, float a) = 0;
  // Largest pixel size of what is shown.
  virtual double getHeight() const = 0;
  virtual double getWidth() const = 0;
  // Pixel extents around the centre.
  virtual int getLeftExtent() const = 0;
  virtual int getRightExtent() const = 0;
  virtual int getTopExtent() const = 0;
  virtual int getBottomExtent() const = 0;
  virtual void setUnscaled(bool unscaled) = 0;
  virtual int getKind() const = 0;
  virtual std::unique_ptr<VisualRep> clone() const = 0;
  // A triggered representation hands the choice back once this is true.
  virtual bool isFinished() const = 0;
  virtual void restart() = 0;
  virtual void randomiseStart() = 0;
  // Places the parts without advancing time.
  virtual void refresh(ElementEntity &owner) {}
  // One tick.
  virtual void update(ElementEntity &owner) = 0;
  // keep: leave the previous choice (an entity shrinking into its eater).
  virtual void chooseDetail(double width, bool keep) = 0;
  virtual void draw(const ViewTransform &view) = 0;
  // Every drawn part moved by offset (world units) and drawn in colour.
  virtual void drawTinted(const ViewTransform &view, const Colour &colour, const Point &offset) = 0;

protected:
  VisualRep() = default;
  VisualRep(const VisualRep &) = default;
  VisualRep &operator=(const VisualRep &) = default;

private:
  int trigger = BySpeed;
  double speedMin = 0.0;
  double speedMax = 100000000.0;
  bool speedMappingEnabled = false;
  double speedDivisor = 1.0;
  double rateMin = 0.0001;
  double rateMax = 10000.0;
};
