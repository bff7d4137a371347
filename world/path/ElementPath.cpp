/*
 * Keeps a curve and its box in step through moves, scaling and rotation, and loads, saves, draws
 * and copies both. Control points are held in level coordinates and tangents as offsets from their
 * point, so each transform works about the position, writes every point back and then rebuilds the
 * curve once. The readers take position and points as stored, without shifting either by the
 * other.
 */
#include "gui/cheats/Cheats.h"
#include "world/path/ElementPath.h"

#include "gui/data/BinaryFile.h"
#include "world/draw/WorldDraw.h"
#include "world/host/WorldHost.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>

ElementPath::ElementPath() { resetDefaults(); }

void ElementPath::resetDefaults() {
  width = height = 50.0;
  curve = BezierPath();
}

// The shift is measured from the old position, so position is assigned last. Moving from x 10 to
// 15 takes a point at 12 to 17; tangents are relative and stay as they are.
void ElementPath::setPosition(const Point &p) {
  double dx = p.x - position.x, dy = p.y - position.y;
  for (int i = 0; i < curve.getPointCount(); ++i) {
    BezierPoint point = curve.getPoint(i);
    point.position.x += dx;
    point.position.y += dy;
    curve.setPoint(i, point);
  }
  curve.rebuild();
  position = p;
}

// Stretches each point's distance from the position: with position x 10 and factor 2, a point at
// 30 goes to 10 + 20 * 2 = 50. Tangents have no origin to subtract and are multiplied directly.
void ElementPath::scaleBy(double factor) {
  width *= factor;
  height *= factor;
  for (int i = 0; i < curve.getPointCount(); ++i) {
    BezierPoint point = curve.getPoint(i);
    point.position.x = position.x + (point.position.x - position.x) * factor;
    point.position.y = position.y + (point.position.y - position.y) * factor;
    point.inTangent.x *= factor;
    point.inTangent.y *= factor;
    point.outTangent.x *= factor;
    point.outTangent.y *= factor;
    curve.setPoint(i, point);
  }
  curve.rebuild();
}

// Width and height are left alone: the box stays upright while the curve turns about its centre.
void ElementPath::rotateBy(double degrees) {
  for (int i = 0; i < curve.getPointCount(); ++i) {
    BezierPoint point = curve.getPoint(i);
    Point offset(point.position.x - position.x, point.position.y - position.y);
    offset.rotate(degrees);
    point.position = Point(position.x + offset.x, position.y + offset.y);
    point.inTangent.rotate(degrees);
    point.outTangent.rotate(degrees);
    curve.setPoint(i, point);
  }
  curve.rebuild();
}

double ElementPath::getSize() const {
  return std::max(getRight() - getLeft(), getBottom() - getTop());
}

double ElementPath::getDiagonal() const { return std::sqrt(width * width + height * height); }

double ElementPath::getMaxSide() const { return std::max(width, height); }

void ElementPath::readXml(XmlElement &element) {
  element.getStringAttribute("name", &name);
  double x = 0, y = 0, w = 10.0, h = 10.0;
  element.getDoubleAttribute("posx", &x);
  element.getDoubleAttribute("posy", &y);
  // Assigned directly, since setPosition would also shift the points already in the curve.
  position = Point(x, y);
  element.getDoubleAttribute("width", &w);
  element.getDoubleAttribute("height", &h);
  setWidth(w);
  setHeight(h);
  element.resetChildIterator();
  XmlElement pathElement = element.nextChildNamed("path");
  element.resetChildIterator();
  if (pathElement.isValid())
    curve.readXml(pathElement);
  element.getIntAttribute("priority", &priority);
}

void ElementPath::writeXml(XmlElement &element) {
  element.setStringAttribute("name", name);
  element.setDoubleAttribute("posx", position.x);
  element.setDoubleAttribute("posy", position.y);
  element.setDoubleAttribute("width", width);
  element.setDoubleAttribute("height", height);
  XmlElement pathElement("path");
  curve.writeXml(pathElement);
  element.addChild(pathElement);
  element.setIntAttribute("priority", priority);
}

// Values go into locals and are stored only after the failure check, so a read that fails within
// the box reals keeps the old box, though the new name is already in place.
void ElementPath::readBinary(BinaryFile &file, int) {
  std::string n = file.readString();
  if (file.failed())
    return;
  name = n;
  // Reals that are not numbers read as 0 (logged by the file).
  double x = file.readDouble();
  // One statement per real fixes the reading order; as arguments of a single call they could be
  // evaluated in either order.
  double y = file.readDouble();
  double w = file.readDouble();
  double h = file.readDouble();
  if (file.failed())
    return;
  position = Point(x, y);
  setWidth(w);
  setHeight(h);
  uint8_t curveFlag = file.readByte();
  if (file.failed())
    return;
  if (curveFlag == 1)
    curve.readBinary(file);
  int p = file.readInt();
  if (file.failed())
    return;
  priority = p;
}

void ElementPath::writeBinary(BinaryFile &file, int) {
  file.writeString(name);
  file.writeDouble(position.x);
  file.writeDouble(position.y);
  file.writeDouble(width);
  file.writeDouble(height);
  // Written as 1 even for a curve without points, so readBinary goes on to read curve data here.
  file.writeByte(1);
  curve.writeBinary(file);
  file.writeInt(priority);
}

void ElementPath::draw(const ViewTransform &view) {
  if (!Cheats::debugLinesOn())
    return;
  WorldDraw::sink().fillRect(&view, getLeft(), getTop(), getRight(), getBottom(), 0.5, 0.5,
                                    0.5, 0.25);
  curve.draw(view, 1, 1, 1, 1);
}

void ElementPath::drawEditorAids(const ViewTransform &view) { curve.draw(view, 0, 1, 0, 0.35); }

// The copy is filed in no tree node; it has to be inserted on its own.
ElementPtr ElementPath::clone() const {
  boost::shared_ptr<ElementPath> copy(new ElementPath());
  copy->priority = priority;
  copy->position = position;
  copy->width = width;
  copy->height = height;
  copy->name = name;
  copy->curve = curve;
  return copy;
}
