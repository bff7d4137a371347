/*
 * Implements a wall of the level: its type, its XML and binary forms, its debugging picture and
 * its static physics body. The shape set is scaled by the wall's width both for the body and for
 * the picture, so the two agree. A body needs the world from setWorld first, and lasts until
 * destroyBody or the destructor removes it.
 */
#include "world/walls/ElementWall.h"

#include "gui/cheats/Cheats.h"
#include "gui/data/BinaryFile.h"
#include "world/element/BodyLink.h"
#include "world/draw/WorldDraw.h"
#include "world/entity/WorldEntity.h"
#include "world/host/WorldHost.h"
#include "gui/data/XmlDocument.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

ElementWall::ElementWall() { resetDefaults(); }

ElementWall::~ElementWall() { destroyBody(); }

// The body pointer is cleared without destroying anything, so this must not run while the wall has
// a body. The old shape set is dropped for an empty one.
void ElementWall::resetDefaults() {
  width = height = 50.0;
  wallType = Everything;
  body = nullptr;
  shapes.reset(new ShapeDefs());
}

void ElementWall::scaleBy(double factor) {
  setWidth(width * factor);
  setHeight(height * factor);
}

// Fixtures keep the size and place they were built with, so a changed wall needs a new body. A
// wall without a body does not gain one here.
void ElementWall::refresh() {
  if (!body)
    return;
  destroyBody();
  createBody();
}

double ElementWall::getSize() const {
  return std::max(getRight() - getLeft(), getBottom() - getTop());
}

double ElementWall::getDiagonal() const { return std::sqrt(width * width + height * height); }

double ElementWall::getMaxSide() const { return std::max(width, height); }

// Call this while the wall has no body, because destroyBody uses the world stored here to remove
// it. The weak reference is what a body created later is linked to.
void ElementWall::setWorld(boost::shared_ptr<b2World> w, boost::weak_ptr<Element> s) {
  world = w;
  self = s;
}

// Calling this again while a body exists does nothing. The body can also remain null afterwards,
// when the position is unusable.
void ElementWall::createBody() {
  if (!world || body)
    return;
  if (shapes) {
    // Width alone is the scale, so height does not affect the fixtures. The body is static, so the
    // damping of 4.0 does not move or slow anything.
    body = shapes->createFixtures(*world, position.x, position.y, 0.0, false, 4.0, 4.0, self,
                                  getWidth(), false, false, true);
    return;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(static_cast<float>(position.x * ShapeDefs::kPhysicsScale),
                   static_cast<float>(position.y * ShapeDefs::kPhysicsScale));
  // Tested after the narrowing to float, so the check sees the very values Box2D would get.
  if (!std::isfinite(def.position.x) || !std::isfinite(def.position.y))
    return;
  body = world->CreateBody(&def);
  BodyLink::attach(body, self);
}

void ElementWall::destroyBody() {
  if (world && body)
    BodyLink::destroyBody(world.get(), body);
  body = nullptr;
}

// Only an Edge wall asks the entity whether it may pass; a type not listed blocks nothing.
bool ElementWall::blocks(const WorldEntity &entity) const {
  switch (wallType) {
  case GooOnly:
    return entity.isPlayer();
  case Everything:
    return true;
  case Edge:
    return !entity.passesEdgeWalls();
  default:
    return false;
  }
}

std::string ElementWall::typeName(int type) {
  switch (type) {
  case GooOnly:
    return "goo_only";
  case Everything:
    return "everything";
  case Edge:
    return "edge";
  default:
    return "";
  }
}

// An empty name keeps the current type, and an unknown one becomes Everything. The match is exact:
// "edge" gives Edge, but "Edge" gives Everything.
int ElementWall::typeFromName(const std::string &name, int current) {
  if (name.empty())
    return current;
  if (name == "goo_only")
    return GooOnly;
  if (name == "edge")
    return Edge;
  return Everything;
}

void ElementWall::readXml(XmlElement &element) {
  double x = 0, y = 0, w = 10.0, h = 10.0;
  element.getDoubleAttribute("posx", &x);
  element.getDoubleAttribute("posy", &y);
  position = Point(x, y);
  element.getDoubleAttribute("width", &w);
  element.getDoubleAttribute("height", &h);
  setWidth(w);
  setHeight(h);
  std::string type;
  element.getStringAttribute("walltype", &type);
  wallType = typeFromName(type, wallType);
  element.resetChildIterator();
  XmlElement shapesElement = element.nextChildNamed("shapes");
  element.resetChildIterator();
  // Reading adds to the wall's shape set, so a wall that already has shapes keeps them as well.
  if (shapesElement.isValid())
    shapes->readXml(shapesElement);
  element.getIntAttribute("priority", &priority);
}

void ElementWall::writeXml(XmlElement &element) {
  element.setDoubleAttribute("posx", position.x);
  element.setDoubleAttribute("posy", position.y);
  element.setDoubleAttribute("width", width);
  element.setDoubleAttribute("height", height);
  element.setStringAttribute("walltype", typeName(wallType));
  XmlElement shapesElement("shapes");
  if (shapes)
    shapes->writeXml(shapesElement);
  element.addChild(shapesElement);
  element.setIntAttribute("priority", priority);
}

// The fields must be read in the order writeBinary puts them. The byte before the shapes is 0 when
// a set follows; with any other value the wall keeps the set it has and priority comes next.
void ElementWall::readBinary(BinaryFile &file, int) {
  double x = file.readDouble();
  double y = file.readDouble();
  position = Point(x, y);
  setWidth(file.readDouble());
  setHeight(file.readDouble());
  wallType = typeFromName(file.readString(), wallType);
  if (file.readByte() == 0)
    shapes->readBinary(file);
  priority = file.readInt();
}

void ElementWall::writeBinary(BinaryFile &file, int) {
  file.writeDouble(position.x);
  file.writeDouble(position.y);
  file.writeDouble(width);
  file.writeDouble(height);
  file.writeString(typeName(wallType));
  if (shapes) {
    file.writeByte(0);
    shapes->writeBinary(file);
  } else {
    file.writeByte(1);
  }
  file.writeInt(priority);
}

void ElementWall::draw(const ViewTransform &view) {
  if (!Cheats::debugDrawingOn())
    return;
  WorldDrawSink &out = WorldDraw::sink();
  out.fillRect(&view, getLeft(), getTop(), getRight(), getBottom(), 0.5, 0.5, 0.5, 0.25);
  // Everything is drawn white, GooOnly blue and Edge green.
  double r = 1, g = 1, b = 1;
  if (wallType == GooOnly)
    r = g = 0;
  else if (wallType == Edge)
    r = b = 0;
  for (const ShapeDefPtr &shape : shapes->shapes) {
    if (shape)
      out.drawShape(&view, *shape, position.x, position.y, 0.0, width, false, r, g, b, 0.3);
  }
}

// Each shape is cloned, so changing the copy's shapes leaves this wall's alone. World,
// self-reference and body are not carried over: the copy needs its own setWorld and createBody
// before it takes part in physics.
ElementPtr ElementWall::clone() const {
  boost::shared_ptr<ElementWall> copy(new ElementWall());
  copy->priority = priority;
  copy->position = position;
  copy->width = width;
  copy->height = height;
  copy->wallType = wallType;
  for (const ShapeDefPtr &shape : shapes->shapes)
    copy->shapes->shapes.push_back(shape ? shape->clone() : shape);
  if (shapes->smallShape)
    copy->shapes->smallShape = shapes->smallShape->clone();
  return copy;
}
