#pragma once
// The player's goo: a slowly spinning body, a head that turns smoothly
// toward where the goo has been going, two eyes whose pupils look at the
// goo's helper-arrow target, and eyelids that blink now and then. Its parts
// are fixed; the catalogue only constructs it.
#include "entities/visual/VisualRep.h"

#include <deque>
#include <memory>

class AnimationDef;
class Sprite;

class VisualRepGoo : public VisualRep {
public:
  VisualRepGoo();
  ~VisualRepGoo() override;

  void setAnimationSpeed(double rate) override;
  // Fresh random angles and blink interval, two eyes, new sprites.
  void init() override;
  std::string getImageMapName() const override;
  void markImagesNeeded() const override;
  bool isGoo() const override { return true; }

  void setPosition(const Point &p) override { position = p; }
  // The goo's picture does not turn with its body.
  void setAngle(double degrees) override {}
  void setClip(bool enabled, int x1, int y1, int x2, int y2) override;
  void setFlips(bool flipX, bool flipY) override;
  void setSize(double size) override;
  void setScale(double length) override;
  void setColour(float r, float g, float b, float a) override;
  double getHeight() const override;
  double getWidth() const override;
  int getLeftExtent() const override;
  int getRightExtent() const override;
  int getTopExtent() const override;
  int getBottomExtent() const override;
  void setUnscaled(bool unscaled) override;
  int getKind() const override { return GooKind; }
  // Base fields copied, the rest fresh (two eyes, new random angles).
  std::unique_ptr<VisualRep> clone() const override;
  bool isFinished() const override { return false; }
  void restart() override {}
  void randomiseStart() override;
  void refresh(ElementEntity &owner) override { animate(owner, false); }
  void update(ElementEntity &owner) override { animate(owner, true); }
  void chooseDetail(double width, bool keep) override {}
  void draw(const ViewTransform &view) override;
  // Body, head and eyelids only: eyes and pupils cast no shadow.
  void drawTinted(const ViewTransform &view, const Colour &colour, const Point &offset) override;

  void setSingleEye() { singleEye = true; }
  bool isSingleEye() const { return singleEye; }
  // Head and eye state of the goo this one replaces; blinks and the
  // heading history stay.
  void copyStateFrom(const VisualRepGoo &other);
  void animate(ElementEntity &owner, bool advance);

  double getHeadAngle() const { return headAngle; }
  double getTargetHeading() const { return targetHeading; }
  double getHeadTurnSpeed() const { return headTurnSpeed; }
  double getBodyAngle() const { return bodyAngle; }
  double getPupilAngle(int eye) const { return eye == 0 ? pupilAngle1 : pupilAngle2; }
  // A sprite by its place in draw order: body, head, eye1, eye2, pupil1,
  // pupil2, eyelid1, eyelid2.
  Sprite *getSprite(int index) const;

private:
  struct Eye {
    std::unique_ptr<Sprite> eye, pupil, eyelid;
  };
  void turnHead(ElementEntity &owner);
  void aimPupils(const Point &target, const Point eyeAt[2]);
  // Every owned sprite, in draw order; in single-eye mode without the
  // second eye, pupil and eyelid when drawn.
  template <typename Visit> void eachSprite(Visit visit, bool drawnOnly) const;

  bool singleEye = false;
  double eyeScale = 1.5;
  std::unique_ptr<Sprite> body;
  std::unique_ptr<Sprite> head;
  Eye eyes[2];
  const AnimationDef *eyelidAnimation = nullptr; // not owned; null when missing
  Point position;
  double bodyAngle = 0.0;
  std::deque<double> headingHistory;
  double targetHeading = 0.0;
  double headAngle = 0.0;
  double headTurnSpeed = 0.0;
  double pupilAngle1 = 0.0, pupilAngle2 = 0.0;
  double blinkTimer = 0.0;
  double blinkInterval = 1.0;
};
