/*
 * Reads, writes and measures a set of shape definitions, and builds a Box2D body from it. Both
 * input formats name a shape's type first, because the object must exist before it can read its
 * own data. For physics, each definition is converted from level units to metres and offered to
 * PhysicsShapeAdapter; only the accepted ones become fixtures, on a body that stays static until
 * the last one is on.
 */
#include "world/shapes/ShapeDefs.h"

#include "gui/data/BinaryFile.h"
#include "world/element/BodyLink.h"
#include "engine/src/generic/KEngine.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

template <typename Element> ShapeDefPtr readXmlShape(Element &element) {
  std::string type;
  element.getStringAttribute("type", &type);
  ShapeDefPtr shape = ShapeDefs::createNamed(type);
  if (shape)
    shape->readXml(element);
  return shape;
}

// The child iterator is state kept inside the element, so it is rewound before each search;
// otherwise the search for the small shape would start where the first loop ended. Shapes are
// appended, so whatever the set already holds stays in it.
template <typename Element> void readXmlShapes(Element &element, ShapeDefs &set) {
  element.resetChildIterator();
  for (Element child = element.nextChildNamed("shape"); child.isValid(); child = element.nextChildNamed("shape")) {
    ShapeDefPtr shape = readXmlShape(child);
    if (shape)
      set.shapes.push_back(shape);
  }
  element.resetChildIterator();
  Element small = element.nextChildNamed("smallshape");
  if (small.isValid()) {
    ShapeDefPtr shape = readXmlShape(small);
    // A small shape of unknown type leaves the present one in place.
    if (shape)
      set.smallShape = shape;
  }
  element.resetChildIterator();
}

// Null tells the caller to stop. A shape that is returned may still be half filled if the data ran
// out inside its record, so callers test file.failed() again before keeping it.
ShapeDefPtr readBinaryShape(BinaryFile &file) {
  std::string type = file.readString();
  // Checked before the lookup, so that a name cut short is not logged as an unknown type.
  if (file.failed())
    return ShapeDefPtr();
  ShapeDefPtr shape = ShapeDef::create(type);
  if (!shape) {
    KEngine::log("Shape of unknown type \"%s\" in binary data; rest of the shape set skipped",
                 type.c_str());
    return shape;
  }
  shape->readBinary(file);
  return shape;
}

// The physics form of one shape, or null when it cannot be one.
std::unique_ptr<b2Shape> physicsShape(const ShapeDef &def, double scale, bool flipY,
                                      std::string *reason) {
  // Shape coordinates become metres in one step: at scale 50, k is 50 * 0.03 = 1.5, so a vertex at
  // 0.5 lands at 0.75 m.
  const double k = scale * ShapeDefs::kPhysicsScale;
  if (def.getType() == ShapeDef::TypeCircle) {
    const ShapeDefCircle &c = static_cast<const ShapeDefCircle &>(def);
    Point p = c.getPosition();
    double cy = p.y * k;
    auto out = std::make_unique<b2CircleShape>();
    // A circle has no winding, so flipping it only negates the centre's y.
    if (!PhysicsShapeAdapter::makeCircle(p.x * k, flipY ? -cy : cy, c.getRadius() * k, *out,
                                         reason))
      return nullptr;
    return out;
  }
  if (def.getType() == ShapeDef::TypePolygon) {
    const ShapeDefConPoly &poly = static_cast<const ShapeDefConPoly &>(def);
    std::vector<PhysicsShapeAdapter::Vertex> points;
    for (int i = 0; i < poly.getVertexCount(); ++i) {
      Point v = poly.getVertex(i);
      points.push_back({v.x * k, v.y * k});
    }
    if (flipY) {
      // Mirrored top to bottom; reversing keeps the winding.
      for (auto &v : points)
        v.y = -v.y;
      std::reverse(points.begin(), points.end());
    }
    auto out = std::make_unique<b2PolygonShape>();
    if (!PhysicsShapeAdapter::makePolygon(points, *out, reason))
      return nullptr;
    return out;
  }
  return nullptr;
}

} // namespace

// Unlike in the binary form, the caller can carry on after a null, since each XML shape is a
// separate child element.
ShapeDefPtr ShapeDefs::createNamed(const std::string &type) {
  ShapeDefPtr shape = ShapeDef::create(type);
  if (!shape)
    KEngine::log("Shape of unknown type \"%s\" skipped", type.c_str());
  return shape;
}

void ShapeDefs::readXml(XmlElement &element) { readXmlShapes(element, *this); }
void ShapeDefs::readXml(PlainXmlElement &element) { readXmlShapes(element, *this); }

void ShapeDefs::writeXml(XmlElement &element) const {
  for (const ShapeDefPtr &shape : shapes) {
    XmlElement child("shape");
    child.setStringAttribute("type", shape->getTypeName());
    shape->writeXml(child);
    element.addChild(child);
  }
  if (smallShape) {
    XmlElement child("smallshape");
    child.setStringAttribute("type", smallShape->getTypeName());
    smallShape->writeXml(child);
    element.addChild(child);
  }
}

// Shapes are added one by one, so those read before an unknown type or a cut stay in the set. The
// small shape's flag is reached only when the whole list was read; after an early stop the file
// position would not be at the flag.
void ShapeDefs::readBinary(BinaryFile &file) {
  int count = file.readInt();
  for (int i = 0; i < count && !file.failed(); ++i) {
    ShapeDefPtr shape = readBinaryShape(file);
    if (!shape)
      return;
    if (file.failed())
      return; // a cut record is not a shape
    shapes.push_back(shape);
  }
  if (file.failed())
    return;
  if (file.readBool()) {
    ShapeDefPtr shape = readBinaryShape(file);
    if (shape && !file.failed())
      smallShape = shape;
  }
}

// The records carry no length, so the order here must match readBinary exactly, with the type name
// ahead of the data it describes.
void ShapeDefs::writeBinary(BinaryFile &file) const {
  file.writeInt(static_cast<int>(shapes.size()));
  for (const ShapeDefPtr &shape : shapes) {
    file.writeString(shape->getTypeName());
    shape->writeBinary(file);
  }
  file.writeBool(static_cast<bool>(smallShape));
  if (smallShape) {
    file.writeString(smallShape->getTypeName());
    smallShape->writeBinary(file);
  }
}

// The start values are the wrong way round on purpose, so that the first real shape replaces them.
// With no shapes, front stays at -DBL_MAX, and low and high are just the turned start values, not
// points of a shape.
void ShapeDefs::getExtremes(double angle, bool flipY, Point &low, Point &high,
                            double &front) const {
  low = Point(0, DBL_MAX);
  high = Point(0, -DBL_MAX);
  front = -DBL_MAX;
  for (const ShapeDefPtr &shape : shapes) {
    Point l, h;
    double f;
    shape->getExtremes(angle, flipY, l, h, f);
    // Strict comparisons keep the earlier shape on a tie.
    if (l.y < low.y)
      low = l;
    if (h.y > high.y)
      high = h;
    if (f > front)
      front = f;
  }
  // The y comparisons above only make sense in the turned frame, so the points are turned back
  // after the winners are known.
  low.rotate(angle);
  high.rotate(angle);
}

// Placement is checked before the body is created, so a null result leaves the world unchanged.
// Once past that check a body is always returned, even when every shape was left out and it has no
// fixtures. The world owns the body.
b2Body *ShapeDefs::createFixtures(b2World &world, double x, double y, double angle, bool flipY,
                                  double linearDamping, double angularDamping,
                                  const boost::weak_ptr<Element> &self, double scale,
                                  bool useSmallShape, bool addSensorCopies,
                                  bool isStatic) const {
  std::string reason;
  double px = x * kPhysicsScale, py = y * kPhysicsScale;
  if (!PhysicsShapeAdapter::checkPlacement(px, py, angle, &reason)) {
    KEngine::log("No physics body at (%g, %g) angle %g: %s", x, y, angle, reason.c_str());
    return nullptr;
  }
  // The finite test is needed besides the sign test because NaN compares false with everything and
  // would pass "< 0".
  if (!std::isfinite(linearDamping) || linearDamping < 0)
    linearDamping = 0;
  if (!std::isfinite(angularDamping) || angularDamping < 0)
    angularDamping = 0;

  b2BodyDef def;
  def.position.Set(static_cast<float>(px), static_cast<float>(py));
  // Whole turns are removed while the angle is still a double, so a large angle does not lose
  // precision as a float: 450 becomes 90 first. The sign changes between screen and physics
  // angles.
  def.angle = static_cast<float>(-(std::fmod(angle, 360.0) * kDegreesToRadians));
  def.linearDamping = static_cast<float>(linearDamping);
  def.angularDamping = static_cast<float>(angularDamping);
  def.allowSleep = true;
  def.awake = true;
  def.fixedRotation = false;
  def.bullet = false;
  def.enabled = true;
  def.gravityScale = 1.0f;
  // Static while the fixtures go on: Box2D recomputes the mass of a dynamic
  // body after every fixture, and that is only safe once all are checked.
  def.type = b2_staticBody;
  b2Body *body = world.CreateBody(&def);
  BodyLink::attach(body, self);

  std::vector<ShapeDefPtr> used;
  // The small shape replaces the whole set; if none is defined, the flag has no effect.
  if (useSmallShape && smallShape)
    used.push_back(smallShape);
  else
    used = shapes;

  PhysicsShapeAdapter::MassSum mass;
  for (const ShapeDefPtr &shape : used) {
    if (!shape)
      continue;
    std::unique_ptr<b2Shape> physics = physicsShape(*shape, scale, flipY, &reason);
    if (!physics) {
      // The mark is kept on the definition, so building another body from it does not log again.
      if (shape->markReported())
        KEngine::log("Physics shape (%s) at scale %g left out: %s",
                     shape->getTypeName().c_str(), scale, reason.c_str());
      continue;
    }
    // CreateFixture copies the shape, so the local one may be freed at the end of each pass.
    b2FixtureDef fixture;
    fixture.shape = physics.get();
    fixture.density = 1.0f;
    fixture.friction = 0.0f;
    // One fixture definition serves twice, first as a sensor and then as a solid. Box2D counts the
    // density of sensors too, which is why the shape is added to the mass sum twice below.
    if (addSensorCopies) {
      fixture.isSensor = true;
      body->CreateFixture(&fixture);
      fixture.isSensor = false;
      body->SetBullet(true);
    }
    body->CreateFixture(&fixture);
    mass.add(*physics);
    if (addSensorCopies)
      mass.add(*physics);
  }

  if (!isStatic) {
    // This has to come before SetType, which recomputes the mass data at once and leaves out the
    // rotational inertia only if rotation is already fixed.
    if (!mass.rotationIsSafe()) {
      KEngine::log("Physics shapes lie too far from their body's centre to turn; "
                   "body keeps its angle");
      body->SetFixedRotation(true);
    }
    body->SetType(b2_dynamicBody);
  }
  body->ResetMassData();
  return body;
}
