#pragma once
// A stack of image-map cells: props, food and other things that do not move
// their limbs. Later images lie on top.
#include "entities/visual/VisualRepStack.h"

class Colour;

class VisualRepImages : public VisualRepStack {
public:
  VisualRepImages() = default;

  void setAnimationSpeed(double rate) override {}
  std::string getImageMapName() const override;
  int getLeftExtent() const override;
  int getRightExtent() const override;
  int getTopExtent() const override;
  int getBottomExtent() const override;
  int getKind() const override { return ImagesKind; }
  std::unique_ptr<VisualRep> clone() const override;
  bool isFinished() const override { return false; }
  void restart() override {}
  void randomiseStart() override {}
  void update(ElementEntity &owner) override;

  // A name no cell has adds nothing.
  void addImage(const std::string &cellName);
  // The part keeps its own red, green and blue; the entity's colour only
  // changes its alpha.
  void addFixedColourImage(const std::string &cellName, const Colour &colour);
  void setLowDetailImage(double maxWidth, const std::string &cellName);

private:
  VisualRepImages(const VisualRepImages &other) = default;
  // Null when no cell has the name.
  static std::unique_ptr<Sprite> spriteShowing(const std::string &cellName);
};
