#pragma once
// The physics shapes of one wall or entity definition, plus an optional
// single small shape used instead of the set for small bodies.
#include "world/element/Element.h"
#include "world/shapes/ShapeDef.h"

#include <vector>

class b2Body;
class b2World;

class ShapeDefs {
public:
  // Shape definitions are shared with copies of the set.
  std::vector<ShapeDefPtr> shapes;
  ShapeDefPtr smallShape;

  // Every child "shape" (attribute "type" plus the shape's own form), then
  // the first child "smallshape". Shapes of unknown type are skipped.
  void readXml(XmlElement &element);
  void readXml(PlainXmlElement &element);
  // An empty shape of the type an XML shape names; null, logged, when the
  // type is unknown (the shape is skipped).
  static ShapeDefPtr createNamed(const std::string &type);
  void writeXml(XmlElement &element) const;
  // int32 count, count times { type name, record }, bool hasSmallShape, and
  // when set { type name, record }. An unknown type name ends the set: what
  // follows it cannot be read.
  void readBinary(BinaryFile &file);
  void writeBinary(BinaryFile &file) const;

  // See ShapeDef::getExtremes; low and high turned back by +angle. The small
  // shape takes no part.
  void getExtremes(double angle, bool flipY, Point &low, Point &high, double &front) const;

  // Builds the body of an element at (x, y) level units, angle in screen
  // degrees, shapes scaled by scale, and hands its user data a copy of the
  // element's weak self-reference (see BodyLink). A shape that cannot be a
  // valid Box2D fixture is left out and reported once. Null, with one log
  // line, when the position or angle is unusable.
  b2Body *createFixtures(b2World &world, double x, double y, double angle, bool flipY,
                         double linearDamping, double angularDamping,
                         const boost::weak_ptr<Element> &self, double scale, bool useSmallShape,
                         bool addSensorCopies, bool isStatic) const;

  // Level units to physics metres.
  static constexpr double kPhysicsScale = 0.03;
};
