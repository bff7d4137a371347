/*
 * Stores a circle as centre and radius, in XML and binary, and measures, moves and draws it. Both
 * XML readers go through one template, and the binary order is x, y, radius on both sides. Drawing
 * takes the centre through the shared placing step and scales the radius separately.
 */
#include "world/shapes/ShapeDefCircle.h"

#include "gui/data/BinaryFile.h"
#include "gui/shapes/Shapes.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <boost/make_shared.hpp>

namespace {

template <typename Element> void readCircle(Element &element, Point &position, double &radius) {
  element.getDoubleAttribute("x", &position.x);
  element.getDoubleAttribute("y", &position.y);
  element.getDoubleAttribute("radius", &radius);
}

} // namespace

void ShapeDefCircle::readXml(XmlElement &element) { readCircle(element, position, radius); }
void ShapeDefCircle::readXml(PlainXmlElement &element) { readCircle(element, position, radius); }

void ShapeDefCircle::writeXml(XmlElement &element) const {
  element.setDoubleAttribute("x", position.x);
  element.setDoubleAttribute("y", position.y);
  element.setDoubleAttribute("radius", radius);
}

void ShapeDefCircle::readBinary(BinaryFile &file) {
  // All three values are read before one is stored, so a failed read cannot leave a half-changed
  // circle.
  double x = file.readDouble();
  double y = file.readDouble();
  double r = file.readDouble();
  if (file.failed())
    return; // a cut record keeps the defaults
  position.set(x, y);
  radius = r;
}

void ShapeDefCircle::writeBinary(BinaryFile &file) const {
  file.writeDouble(position.x);
  file.writeDouble(position.y);
  file.writeDouble(radius);
}

void ShapeDefCircle::writeXmlCompact(XmlElement &element) const {
  element.setDoubleAttribute("posx", position.x);
  element.setDoubleAttribute("posy", position.y);
  element.setDoubleAttribute("radius", radius);
}

void ShapeDefCircle::getExtremes(double angle, bool flipY, Point &low, Point &high,
                                 double &front) const {
  Point c = position;
  if (flipY)
    c.y = -c.y;
  // Turning the centre is enough, as a circle looks the same at every angle. Centre (3, 4), radius
  // 2, angle 0 and flipY give low (3, -6), high (3, -2) and front 5.
  c.rotate(-angle);
  low = Point(c.x, c.y - radius);
  high = Point(c.x, c.y + radius);
  front = c.x + radius;
}

void ShapeDefCircle::transform(double dx, double dy, double scale) {
  // The offset is scaled as well: x 3 with dx 1 and scale 2 becomes 8, not 7.
  position = Point((position.x + dx) * scale, (position.y + dy) * scale);
  radius *= scale;
}

// The copy shares the base class's report flag, so a report on either silences both.
ShapeDefPtr ShapeDefCircle::clone() const { return boost::make_shared<ShapeDefCircle>(*this); }

void ShapeDefCircle::draw(const ViewTransform *view, double x, double y, double angle,
                          double scale, bool flipY, double r, double g, double b, double a,
                          bool filled) const {
  const Point c = placed(position, x, y, angle, scale, flipY);
  Shapes *shapes = Shapes::getInstance();
  if (filled)
    shapes->fillCircle(view, c.x, c.y, radius * scale, r, g, b, a);
  else
    shapes->drawCircle(view, c.x, c.y, radius * scale, r, g, b, a);
}
