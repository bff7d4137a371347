/*
 * A circle shape held as a centre and a radius in the owner's unscaled coordinates. The bounds are
 * worked out from those two on each call, so there is nothing to refresh after a setter, a read or
 * a transform.
 */
#pragma once
#include "world/shapes/ShapeDef.h"

class ShapeDefCircle : public ShapeDef {
public:
  int getType() const override { return TypeCircle; }
  std::string getTypeName() const override { return "circle"; }
  void readXml(XmlElement &element) override;
  void readXml(PlainXmlElement &element) override;
  void writeXml(XmlElement &element) const override;
  void readBinary(BinaryFile &file) override;
  void writeBinary(BinaryFile &file) const override;
  void writeXmlCompact(XmlElement &element) const override;
  /* Bounds ignore any placing or flip. Top is the smaller y: a centre at y 4 with radius 10 has
     its top at -6 and its bottom at 14. */
  double getLeft() const override { return position.x - radius; }
  double getTop() const override { return position.y - radius; }
  double getRight() const override { return position.x + radius; }
  double getBottom() const override { return position.y + radius; }
  Point getTopPoint() const override { return Point(position.x, position.y - radius); }
  Point getBottomPoint() const override { return Point(position.x, position.y + radius); }
  void getExtremes(double angle, bool flipY, Point &low, Point &high,
                   double &front) const override;
  void transform(double dx, double dy, double scale) override;
  ShapeDefPtr clone() const override;
  void draw(const ViewTransform *view, double x, double y, double angle, double scale, bool flipY,
            double r, double g, double b, double a, bool filled) const override;

  void setPosition(const Point &p) { position = p; }
  Point getPosition() const { return position; }
  void setRadius(double r) { radius = r; }
  double getRadius() const { return radius; }

private:
  Point position;
  /* Stays in force when a binary record is cut short. */
  double radius = 10.0;
};
