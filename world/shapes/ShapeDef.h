#pragma once
// One physics shape of a wall or an entity definition, in the owner's own
// unscaled coordinates (units of the owner's size): a circle or a convex
// polygon.
#include "gui/util/Point.h"

#include <boost/shared_ptr.hpp>

#include <string>

class BinaryFile;
class XmlElement;
class PlainXmlElement;

class ViewTransform;

class ShapeDef {
public:
  enum Type { TypeCircle = 0, TypePolygon = 1 };

  ShapeDef();
  virtual ~ShapeDef() = default;

  virtual int getType() const = 0;
  virtual std::string getTypeName() const = 0;
  // The same from a general XML element or from the quick reader's.
  virtual void readXml(XmlElement &element) = 0;
  virtual void readXml(PlainXmlElement &element) = 0;
  virtual void writeXml(XmlElement &element) const = 0;
  virtual void readBinary(BinaryFile &file) = 0;
  virtual void writeBinary(BinaryFile &file) const = 0;
  // A summary form for tools; nothing reads it back.
  virtual void writeXmlCompact(XmlElement &element) const = 0;
  virtual double getLeft() const = 0;
  virtual double getTop() const = 0;
  virtual double getRight() const = 0;
  virtual double getBottom() const = 0;
  virtual Point getTopPoint() const = 0;
  virtual Point getBottomPoint() const = 0;
  // In the frame turned by -angle (heading along +x): the point furthest to
  // one side, furthest to the other, and the forward extent.
  virtual void getExtremes(double angle, bool flipY, Point &low, Point &high,
                           double &front) const = 0;
  // Moves by (dx, dy), then scales.
  virtual void transform(double dx, double dy, double scale) = 0;
  virtual boost::shared_ptr<ShapeDef> clone() const = 0;
  // Debug drawing through Shapes: local points get y negated with flipY, are
  // turned by angle, scaled and moved to (x, y).
  virtual void draw(const ViewTransform *view, double x, double y, double angle, double scale,
                    bool flipY, double r, double g, double b, double a, bool filled) const = 0;

  // "circle" or "poly"; anything else gives an empty reference.
  static boost::shared_ptr<ShapeDef> create(const std::string &typeName);

  // A shape that cannot become a fixture is reported once for the definition
  // and all its copies; answers true the first time.
  bool markReported() const;

protected:
  // A local point taken to where draw puts it.
  static Point placed(Point p, double x, double y, double angle, double scale, bool flipY);

private:
  boost::shared_ptr<bool> reported;
};

using ShapeDefPtr = boost::shared_ptr<ShapeDef>;
