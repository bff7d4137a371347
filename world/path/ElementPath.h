#pragma once
// A named curve of a level along which entities move: path-following
// controllers find it by name in the level's path list. Its box (position,
// width, height) files it in the quadtree; it has no body and is drawn only
// as a debugging aid.
#include "gui/util/BezierPath.h"
#include "world/element/Element.h"

#include <string>

class ElementPath : public Element {
public:
  ElementPath();

  std::string getDebugName() const override { return "Path"; }
  Point getPosition() const override { return position; }
  // Moves the curve's control points with the box.
  void setPosition(const Point &p) override;
  double getAngle() const override { return 0; }
  double getWidth() const override { return width; }
  double getHeight() const override { return height; }
  // Box and curve about the position.
  void scaleBy(double factor) override;
  void rotateBy(double degrees) override;
  void refresh() override {}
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
  int getKind() const override { return KindPath; }
  bool isRemoved() const override { return false; }
  int getUpdateGroup() const override { return UpdateAlways; }
  void update() override {}
  void readXml(XmlElement &element) override;
  void writeXml(XmlElement &element) override;
  // name, posx, posy, width, height, curve flag (1: a curve follows),
  // priority. Stops at the first failed read.
  void readBinary(BinaryFile &file, int version) override;
  void writeBinary(BinaryFile &file, int version) override;
  // The box and the curve, only while the developer's debug lines are on.
  void draw(const ViewTransform &view) override;
  void drawEditorAids(const ViewTransform &view) override;
  ElementPtr clone() const override;

  void resetDefaults();
  void setName(const std::string &text) { name = text; }
  std::string getName() const { return name; }
  void setWidth(double w) { width = w; }
  void setHeight(double h) { height = h; }
  // Moves the box only.
  void setPositionOnly(const Point &p) { position = p; }
  const BezierPath &getCurve() const { return curve; }
  BezierPath &getCurve() { return curve; }

private:
  Point position;
  double width = 50.0;
  double height = 50.0;
  std::string name;
  BezierPath curve;
};
