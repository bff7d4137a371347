#pragma once
// What the image and the animated representation share: a stack of part
// sprites drawn in list order, and one optional low-detail sprite drawn
// alone while the entity is small.
#include "entities/visual/VisualRep.h"

#include <functional>
#include <memory>
#include <vector>

class Sprite;

class VisualRepStack : public VisualRep {
public:
  ~VisualRepStack() override;

  // The low-detail sprite dropped; the parts stay.
  void init() override;
  void markImagesNeeded() const override;

  void setPosition(const Point &position) override;
  void setAngle(double degrees) override;
  void setClip(bool enabled, int x1, int y1, int x2, int y2) override;
  void setFlips(bool flipX, bool flipY) override;
  void setSize(double size) override;
  void setScale(double length) override;
  void setColour(float r, float g, float b, float a) override;
  void setUnscaled(bool unscaled) override;
  double getHeight() const override;
  double getWidth() const override;

  void chooseDetail(double width, bool keep) override;
  void draw(const ViewTransform &view) override;
  void drawTinted(const ViewTransform &view, const Colour &colour, const Point &offset) override;

  // The caller keeps index below getPartCount.
  Sprite *getPart(int index) const { return parts[index].get(); }
  int getPartCount() const { return static_cast<int>(parts.size()); }
  Sprite *getLowDetailSprite() const { return lowDetailSprite.get(); }
  double getLowDetailWidth() const { return lowDetailWidth; }
  bool isUsingLowDetail() const { return usingLowDetail; }

protected:
  VisualRepStack() = default;
  // Deep: every sprite is copied with its animation state.
  VisualRepStack(const VisualRepStack &other);

  // Parts first, then the low-detail sprite.
  void forEachSprite(const std::function<void(Sprite &)> &visit) const;
  // Called before the parts are drawn in list order (the animated kind
  // sorts them here).
  virtual void orderParts() {}
  // The threshold is stored whatever follows; a missing picture keeps the
  // previous low-detail sprite.
  void setLowDetail(double maxWidth, std::unique_ptr<Sprite> sprite);

  std::vector<std::unique_ptr<Sprite>> parts;
  double lowDetailWidth = 0.0;
  std::unique_ptr<Sprite> lowDetailSprite;
  bool usingLowDetail = false;
};
