#pragma once
// A start point of the player's goo: where it is placed, how large it
// starts and for which players. Read from the level part's XML file; no
// body, not drawn, never changes in play. Area and width are tied through
// the "goo" entity definition.
#include "world/element/Element.h"

class ElementGooStart : public Element {
public:
  std::string getDebugName() const override { return "Goo Start"; }
  Point getPosition() const override { return position; }
  void setPosition(const Point &p) override { position = p; }
  double getAngle() const override { return 0; }
  double getWidth() const override { return width; }
  double getHeight() const override { return height; }
  void scaleBy(double factor) override { setWidth(width * factor); }
  // Height follows width.
  void refresh() override { height = width; }
  double getLeft() const override { return position.x - width / 2; }
  double getRight() const override { return position.x + width / 2; }
  double getTop() const override { return position.y - height / 2; }
  double getBottom() const override { return position.y + height / 2; }
  double getX() const override { return position.x; }
  double getY() const override { return position.y; }
  double getSize() const override;
  double getDiagonal() const override;
  double getRadius() const override { return getDiagonal() / 2; }
  double getMaxSide() const override;
  int getKind() const override { return KindGooStart; }
  bool isRemoved() const override { return false; }
  int getUpdateGroup() const override { return UpdateAlways; }
  void update() override {}
  // "x", "y", "area", "singleplayer", "multiplayer1", "multiplayer2",
  // "priority". An area that gives no finite width keeps the old size.
  void readXml(XmlElement &element) override;
  void writeXml(XmlElement &element) override;
  void draw(const ViewTransform &) override {}
  ElementPtr clone() const override;

  void setDefaultWidth() { setWidth(100.0); }
  // Each keeps the other in step through the "goo" definition; a value or
  // result that is not a finite number, or a negative one, changes nothing
  // (logged). Without a "goo" definition only the given value changes.
  void setWidth(double w);
  void setArea(double a);
  double getArea() const { return area; }
  bool isSinglePlayer() const { return singlePlayer; }
  bool isMultiplayer1() const { return multiplayer1; }
  bool isMultiplayer2() const { return multiplayer2; }
  void setSinglePlayer(bool on) { singlePlayer = on; }
  void setMultiplayer1(bool on) { multiplayer1 = on; }
  void setMultiplayer2(bool on) { multiplayer2 = on; }
  // "x", "y", "area" and a shadow offset of 3, 3.
  void writeShortXml(XmlElement &element) const;

private:
  Point position;
  double area = 10.0;
  double width = 10.0;
  double height = 10.0;
  bool singlePlayer = true;
  bool multiplayer1 = false;
  bool multiplayer2 = false;
};
