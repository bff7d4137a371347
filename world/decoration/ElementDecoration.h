#pragma once
// Scenery of a level layer: one image-map cell or a playing animation with
// position, rotation, flips, a clip, a tint and a size. Decorations have no
// body and are never updated; an animated one moves because the element
// engine advances the animations that decorations share, once per tick.
//
// The decoration owns its sprite unless the sprite is shared, in which case
// the element engine owns it.
#include "gui/data/Colour.h"
#include "world/element/Element.h"
#include "gui/image/GraphicSource.h"

#include <string>

class CellRef;
class Sprite;
struct LevelRecordContext;

class ElementDecoration : public Element {
public:
  ElementDecoration();
  ~ElementDecoration() override;
  ElementDecoration(const ElementDecoration &) = delete;
  ElementDecoration &operator=(const ElementDecoration &) = delete;

  // "Decoration " and the animation's or cell's registered name.
  std::string getDebugName() const override;
  void setNeededImages() override;

  Point getPosition() const override { return position; }
  void setPosition(const Point &p) override { position = p; }
  double getAngle() const override { return angle; }
  void setAngle(double degrees) override { angle = degrees; }
  double getWidth() const override { return width; }
  double getHeight() const override { return height; }
  // Height and radius follow only with refresh.
  void scaleBy(double factor) override { width *= factor; }
  void rotateBy(double degrees) override { angle += degrees; }
  // Height from the picture's proportions, then the radius.
  void refresh() override;
  double getLeft() const override { return position.x - radius; }
  double getRight() const override { return position.x + radius; }
  double getTop() const override { return position.y - radius; }
  double getBottom() const override { return position.y + radius; }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  double getSize() const override;
  double getDiagonal() const override { return 2 * radius; }
  double getRadius() const override { return radius; }
  double getMaxSide() const override;
  int getKind() const override { return KindDecoration; }
  bool isRemoved() const override { return false; }
  int getUpdateGroup() const override { return UpdateNever; }
  void update() override {}

  void readXml(XmlElement &element) override;
  void writeXml(XmlElement &element) override;
  // A record on its own: running values from their group start and an
  // empty cell table (so source 1 and 0 give no picture).
  void readBinary(BinaryFile &file, int version) override;
  void writeBinary(BinaryFile &file, int version) override;
  // A record of a level file, relative to the group's running values and
  // indexing the file's cell table. Stops at the first failed read: the
  // fields not yet read keep their values.
  void readBinary(BinaryFile &file, int version, LevelRecordContext &context);
  void writeBinary(BinaryFile &file, int version, LevelRecordContext &context) const;

  void draw(const ViewTransform &view) override { drawPicture(view); }
  void drawBody(const ViewTransform &view) override { drawSprite(view); }
  void drawShadow(const ViewTransform &view) override {}
  // Every field; the sprite copied unless shared (then shared by both).
  ElementPtr clone() const override;

  Sprite *getSprite() const { return sprite; }
  // Replaces the pointer without deleting the old sprite.
  void setSprite(Sprite *s) { sprite = s; }
  void setSpriteShared(bool shared) { spriteShared = shared; }
  bool isSpriteShared() const { return spriteShared; }
  void setGraphicSource(const GraphicSource &source);
  // An unknown name leaves no picture.
  void setCellByName(const std::string &name);
  // A new owned sprite showing that cell; null leaves no picture.
  void setCell(const CellRef *cell);
  // A new owned sprite playing that animation definition; an unknown name
  // leaves no picture.
  void setAnimation(const std::string &name);
  // Clips wider or taller than the picture are dropped in that direction.
  void setClip(int left, int top, int right, int bottom);
  void setFlipX(bool on) { flipX = on; }
  void setFlipY(bool on) { flipY = on; }
  void setWidth(double w) { width = w; }
  void setHeight(double h) { height = h; }
  // The picture's width in pixels.
  void setNaturalWidth();
  void setColour(const Colour &c) { colour = c; }
  int getClipLeft() const { return clipLeft; }
  int getClipTop() const { return clipTop; }
  int getClipRight() const { return clipRight; }
  int getClipBottom() const { return clipBottom; }
  bool getFlipX() const { return flipX; }
  bool getFlipY() const { return flipY; }
  const Colour &getColour() const { return colour; }
  GraphicSource getGraphicSource() const;
  void drawSprite(const ViewTransform &view);
  void drawPicture(const ViewTransform &view) { drawSprite(view); }

  static constexpr double kDefaultRadius = 35.355;

private:
  // Deletes an owned sprite and forgets any.
  void dropSprite();
  void updateRadius();

  Point position;
  Sprite *sprite = nullptr;
  bool spriteShared = false;
  double angle = 0.0;
  bool flipX = false, flipY = false;
  int clipLeft = 0, clipRight = 0, clipTop = 0, clipBottom = 0;
  Colour colour;
  double width = 50.0;
  double height = 50.0;
  double radius = kDefaultRadius;
};
