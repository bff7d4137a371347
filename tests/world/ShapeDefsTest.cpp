/*
 * Takes circles and convex polygons from their definitions through XML and binary records to
 * fixtures on a live Box2D body. The helpers at the top build single shapes, the tests gather them
 * in a ShapeDefs, and PhysicsWorld turns such a set into a body and later frees it together with
 * its link to the owner. Bad geometry is stopped at two stages: a polygon refuses vertices as they
 * are added, and the adapter applies Box2D's limits in metres when fixtures are made. Lengths
 * shrink by 0.03 on the way into Box2D, which the expected numbers of the fixture tests include.
 */
#include "gui/data/BinaryFile.h"
#include "world/element/BodyLink.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The result can hold fewer vertices than were passed, since addVertex drops the ones it refuses.
// With limit set it also stops at eight.
boost::shared_ptr<ShapeDefConPoly> poly(std::initializer_list<Point> points, bool limit = true) {
  auto p = boost::make_shared<ShapeDefConPoly>();
  for (const Point &v : points)
    p->addVertex(v, limit);
  return p;
}

boost::shared_ptr<ShapeDefCircle> circle(double x, double y, double r) {
  auto c = boost::make_shared<ShapeDefCircle>();
  c->setPosition(Point(x, y));
  c->setRadius(r);
  return c;
}

// Box2D keeps a body's fixtures as a linked list without a counter, so they are counted by walking
// it.
int fixtureCount(const b2Body *body) {
  int n = 0;
  for (const b2Fixture *f = body->GetFixtureList(); f; f = f->GetNext())
    ++n;
  return n;
}

// A world whose bodies are freed with their links when the test ends.
struct PhysicsWorld {
  b2World world{b2Vec2(0, 0)};
  boost::shared_ptr<BoxElement> owner = boost::make_shared<BoxElement>(0, 0, 10);
  ~PhysicsWorld() {
    for (b2Body *b = world.GetBodyList(); b;) {
      // Fetched first, because the body and its list pointer are gone after destroyBody.
      b2Body *next = b->GetNext();
      // Box2D does not free what a body's user data points to, so leaving the bodies to the
      // world's own destructor would leak the links.
      BodyLink::destroyBody(&world, b);
      b = next;
    }
  }
  // Places each body at (100, 200), turned by 30, with both dampings 0.5. Tests that need another
  // placement call createFixtures themselves.
  b2Body *make(const ShapeDefs &defs, double scale, bool isStatic = false, bool flipY = false,
               bool small = false) {
    return defs.createFixtures(world, 100, 200, 30, flipY, 0.5, 0.5, owner, scale, small, false,
                               isStatic);
  }
  void step(int ticks) {
    // Running the solver brings out bad mass or geometry that creating the body alone might not
    // show.
    for (int i = 0; i < ticks; ++i)
      world.Step(0.016f, 8, 3);
  }
};

} // namespace

TEST(ShapeDefConPoly, KeepsConvexVerticesSortedAndRefusesTheRest) {
  auto p = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}});
  // Screen y grows downwards, so the order starts at the upper left (0, 0) and goes on to the
  // upper right (10, 0).
  ASSERT_EQ(4, p->getVertexCount()); // the centre would make it concave
  // Clockwise on screen: angles around the centroid from largest to smallest.
  EXPECT_EQ(Point(0, 0).x, p->getVertex(0).x);
  EXPECT_EQ(0, p->getVertex(0).y);
  EXPECT_EQ(10, p->getVertex(1).x);
  EXPECT_EQ(0, p->getVertex(1).y);
  EXPECT_EQ(0, p->getVertex(-1).x);
  EXPECT_EQ(0, p->getVertex(4).y);

  auto two = poly({{3, 3}, {3, 3}}); // the first two always go in
  EXPECT_EQ(2, two->getVertexCount());
  auto line = poly({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(2, line->getVertexCount()); // three collinear points are not convex

  auto bad = poly({{0, 0}, {std::nan(""), 1}, {1, std::numeric_limits<double>::infinity()}});
  // The check for finite numbers comes before the rule that lets the first two points in;
  // otherwise the NaN point would have been taken as the second.
  EXPECT_EQ(1, bad->getVertexCount());

  // Limit of eight from files; without it a ninth point of a circle fits.
  std::vector<Point> ring;
  // Twelve points 30 degrees apart on a circle of radius 10. Each is a true corner, so only the
  // limit can refuse one.
  for (int i = 0; i < 12; ++i)
    ring.emplace_back(std::cos(i * 0.5235987755982988) * 10, std::sin(i * 0.5235987755982988) * 10);
  auto limited = boost::make_shared<ShapeDefConPoly>();
  auto unlimited = boost::make_shared<ShapeDefConPoly>();
  for (const Point &v : ring) {
    limited->addVertex(v, true);
    unlimited->addVertex(v, false);
  }
  EXPECT_EQ(8, limited->getVertexCount());
  EXPECT_EQ(12, unlimited->getVertexCount());

  // setVertex keeps the old point when the new one breaks convexity.
  auto square = poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Point before = square->getVertex(2);
  // (5, 5) lies on the line between the neighbours (10, 0) and (0, 10). The corner would become
  // flat, which counts as not convex.
  square->setVertex(2, Point(5, 5));
  EXPECT_EQ(before.x, square->getVertex(2).x);
  square->setVertex(2, Point(before.x + 1, before.y + 1));
  EXPECT_EQ(before.x + 1, square->getVertex(2).x);
  square->removeVertex(9); // ignored
  EXPECT_EQ(4, square->getVertexCount());
}

// Points at one angle from the centroid keep the order they came in,
// whether the list is short or long.
TEST(ShapeDefConPoly, SortKeepsTheOrderOfPointsAtOneAngle) {
  // Clockwise on screen from the upper left; the centroid is exactly
  // (0, 0), and straight left comes last (its angle is -180).
  const Point directions[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                              {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
  // Two scales give 16 points, four give 32. Many sort routines switch to insertion sort for short
  // ranges and keep equal elements in order there by chance, so the longer list is the real test
  // of stability.
  for (const std::vector<double> &scales : {std::vector<double>{3, 1}, {3, 1, 2, 5}}) {
    std::vector<Point> points, expected;
    for (const Point &d : directions)
      for (double s : scales)
        expected.emplace_back(d.x * s, d.y * s);
    // Scale by scale, the directions backwards: every angle's points are
    // spread out and come in after the other angles'.
    for (double s : scales)
      for (int i = 7; i >= 0; --i)
        points.emplace_back(directions[i].x * s, directions[i].y * s);
    SCOPED_TRACE(points.size());
    // Called directly on a plain list, since addVertex would refuse several points at one angle as
    // not convex.
    ShapeDefConPoly::sortAroundCentroid(points);
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(expected[i].x, points[i].x) << i;
      EXPECT_EQ(expected[i].y, points[i].y) << i;
    }
  }
}

TEST(ShapeDefs, EdgesAndExtremes) {
  auto c = circle(3, 4, 10);
  EXPECT_EQ(-7, c->getLeft());
  EXPECT_EQ(13, c->getRight());
  EXPECT_EQ(-6, c->getTop());
  EXPECT_EQ(14, c->getBottom());

  auto p = poly({{-2, -1}, {4, -1}, {4, 3}, {-2, 3}});
  EXPECT_EQ(-2, p->getLeft());
  EXPECT_EQ(3, p->getBottom());
  EXPECT_EQ(-1, p->getTopPoint().y);
  ShapeDefConPoly empty;
  EXPECT_EQ(0, empty.getRight());

  ShapeDefs defs;
  defs.shapes = {c, p};
  Point low, high;
  double front;
  defs.getExtremes(0, false, low, high, front);
  // The circle spans y 4 - 10 = -6 to 14 and the polygon only -1 to 3, so the circle sets both
  // ends. It also sets the front at 3 + 10 = 13.
  EXPECT_DOUBLE_EQ(-6, low.y);
  EXPECT_DOUBLE_EQ(14, high.y);
  EXPECT_DOUBLE_EQ(13, front);
  defs.getExtremes(0, true, low, high, front); // mirrored top to bottom
  // Mirroring moves the circle's centre to y -4, so its span becomes -14 to 6. Low and high have
  // to be worked out after the flip, not just negated in place.
  EXPECT_DOUBLE_EQ(-14, low.y);
  EXPECT_DOUBLE_EQ(6, high.y);
  // Heading down the screen (270): forward is +y on screen.
  defs.getExtremes(270, false, low, high, front);
  // The circle reaches furthest down, to 4 + 10 = 14. A tolerance is needed because the cosine of
  // 270 degrees is not exactly 0 in floating point.
  EXPECT_NEAR(14, front, 1e-9);

  // The shift is applied before the scale: (3 + 1) * 2 = 8.
  c->transform(1, 1, 2);
  EXPECT_DOUBLE_EQ(8, c->getPosition().x);
  EXPECT_DOUBLE_EQ(20, c->getRadius());
}

TEST(ShapeDefs, XmlAndBinaryRoundTrip) {
  XmlDocument doc;
  doc.parse("<entity>"
            "<shape type=\"circle\" x=\"1.5\" y=\"-2\" radius=\"4\"/>"
            "<shape type=\"triangle\" x=\"1\"/>"
            "<shape type=\"poly\"><p x=\"0\" y=\"0\"/><p x=\"10\" y=\"0\"/><p x=\"10\" "
            "y=\"10\"/><p x=\"5\" y=\"2\"/></shape>"
            "<smallshape type=\"circle\" radius=\"2\"/>"
            "</entity>");
  XmlElement root = doc.getRootElement();
  ShapeDefs defs;
  LogCapture log;
  defs.readXml(root);
  EXPECT_EQ(1, log.count("triangle"));
  ASSERT_EQ(2u, defs.shapes.size()); // the unknown type is skipped
  ASSERT_TRUE(defs.smallShape);
  EXPECT_EQ(2, static_cast<ShapeDefCircle &>(*defs.smallShape).getRadius());
  // The fourth point (5, 2) lies inside the triangle of the other three, so the convexity rule
  // drops it while reading as well.
  EXPECT_EQ(3, static_cast<ShapeDefConPoly &>(*defs.shapes[1]).getVertexCount());

  XmlElement out("entity");
  defs.writeXml(out);
  XmlDocument written;
  written.setRootElement(out);
  XmlDocument reread;
  // Goes through text, so the written numbers and names have to survive formatting and parsing.
  reread.parse(written.toText());
  XmlElement again = reread.getRootElement();
  ShapeDefs copy;
  copy.readXml(again);
  ASSERT_EQ(2u, copy.shapes.size());
  EXPECT_EQ(1.5, static_cast<ShapeDefCircle &>(*copy.shapes[0]).getPosition().x);

  BinaryFile bin;
  defs.writeBinary(bin);
  BinaryFile in;
  in.openBytes(bin.written());
  ShapeDefs fromBinary;
  fromBinary.readBinary(in);
  EXPECT_FALSE(in.failed());
  // No bytes may be left: reader and writer have to agree on the length of the whole record, small
  // shape included.
  EXPECT_EQ(0u, in.bytesLeft());
  ASSERT_EQ(2u, fromBinary.shapes.size());
  ASSERT_TRUE(fromBinary.smallShape);
  auto &p = static_cast<ShapeDefConPoly &>(*fromBinary.shapes[1]);
  EXPECT_EQ(3, p.getVertexCount());
  EXPECT_EQ(-2, static_cast<ShapeDefCircle &>(*fromBinary.shapes[0]).getPosition().y);
}

TEST(ShapeDefs, DamagedBinaryRecordsStopSafely) {
  // An unknown type ends the set; a cut record is not a shape.
  BinaryFile bad;
  // Promises two shapes, of which only the first has a known type.
  bad.writeInt(2);
  bad.writeString("circle");
  bad.writeDouble(1);
  bad.writeDouble(2);
  bad.writeDouble(3);
  bad.writeString("blob");
  bad.writeDouble(9);
  BinaryFile in;
  in.openBytes(bad.written());
  ShapeDefs defs;
  defs.readBinary(in);
  // The binary record of an unknown type has no length to skip by, so nothing after it can be
  // located. In XML the element bounds the shape, and reading can go on with the next one.
  EXPECT_EQ(1u, defs.shapes.size());
  EXPECT_FALSE(defs.smallShape);

  // The cut falls inside the second of the circle's three numbers. The position and radius are
  // then incomplete, and no circle with zeros filled in may appear.
  std::string cut = bad.written().substr(0, 4 + 4 + 7 + 12);
  BinaryFile truncated;
  truncated.openBytes(cut);
  ShapeDefs none;
  none.readBinary(truncated);
  EXPECT_TRUE(none.shapes.empty());

  // A huge vertex count only reads what is there.
  BinaryFile huge;
  huge.writeInt(1);
  huge.writeString("poly");
  // The reader has to stop at the end of the data and must not loop or reserve memory for
  // 2,147,483,647 vertices.
  huge.writeInt(0x7fffffff);
  huge.writeDouble(0);
  huge.writeDouble(0);
  BinaryFile hugeIn;
  hugeIn.openBytes(huge.written());
  ShapeDefs partial;
  partial.readBinary(hugeIn);
  EXPECT_TRUE(hugeIn.failed());
  EXPECT_TRUE(partial.shapes.empty());
}

TEST(ShapeDefs, CreateFixturesBuildsLinkedBodies) {
  PhysicsWorld w;
  ShapeDefs defs;
  defs.shapes = {circle(1, 2, 3), poly({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})};
  defs.smallShape = circle(0, 0, 5);

  b2Body *body = w.make(defs, 10);
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(b2_dynamicBody, body->GetType());
  EXPECT_EQ(2, fixtureCount(body));
  // The position is converted from (100, 200) by the factor 0.03, giving (3, 6).
  EXPECT_NEAR(3.0, body->GetPosition().x, 1e-5);
  EXPECT_NEAR(6.0, body->GetPosition().y, 1e-5);
  // The sign flips because screen y points down while the angle turns the other way in Box2D.
  EXPECT_NEAR(-30 * 0.017453292519944444, body->GetAngle(), 1e-6);
  EXPECT_FALSE(body->IsFixedRotation());
  EXPECT_GT(body->GetMass(), 0);
  boost::weak_ptr<Element> *link = BodyLink::get(body);
  ASSERT_NE(nullptr, link);
  // The link holds a weak pointer, so a body does not keep its owner alive.
  EXPECT_EQ(w.owner, link->lock());
  for (const b2Fixture *f = body->GetFixtureList(); f; f = f->GetNext()) {
    EXPECT_EQ(1.0f, f->GetDensity());
    EXPECT_EQ(0.0f, f->GetFriction());
    // Fixtures are told apart by type, as Box2D puts new ones at the front of the list and the
    // order differs from that of the shapes.
    if (f->GetType() == b2Shape::e_circle) {
      auto *c = static_cast<const b2CircleShape *>(f->GetShape());
      // Shape lengths take the body's scale as well as the unit factor: 1 * 10 * 0.03 = 0.3, and
      // the radius 3 becomes 0.9.
      EXPECT_NEAR(0.3f, c->m_p.x, 1e-6);
      EXPECT_NEAR(0.6f, c->m_p.y, 1e-6);
      EXPECT_NEAR(0.9f, c->m_radius, 1e-6);
    }
  }

  b2Body *small = w.make(defs, 10, true, false, true);
  EXPECT_EQ(b2_staticBody, small->GetType());
  // Asking for the small shape replaces the normal ones instead of adding to them. Its radius is 5
  // * 10 * 0.03 = 1.5.
  ASSERT_EQ(1, fixtureCount(small));
  EXPECT_NEAR(1.5f, small->GetFixtureList()->GetShape()->m_radius, 1e-6);

  // Mirrored top to bottom, and the polygon still valid for Box2D.
  ShapeDefs tri;
  tri.shapes = {circle(0, 2, 1), poly({{0, 0}, {4, 1}, {0, 3}})};
  b2Body *flipped = w.make(tri, 10, false, true);
  ASSERT_EQ(2, fixtureCount(flipped));
  for (const b2Fixture *f = flipped->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() == b2Shape::e_circle) {
      EXPECT_NEAR(-0.6f, static_cast<const b2CircleShape *>(f->GetShape())->m_p.y, 1e-6);
    } else {
      auto *p = static_cast<const b2PolygonShape *>(f->GetShape());
      // Starting at 0 is enough, since the mirrored corners have y 0, -0.3 and -0.9.
      float minY = 0;
      for (int i = 0; i < p->m_count; ++i)
        minY = std::min(minY, p->m_vertices[i].y);
      EXPECT_NEAR(-0.9f, minY, 1e-6);
    }
  }
  w.step(5);

  // The link is freed with the body.
  BodyLink::destroyBody(&w.world, flipped);
  // Three bodies were made and one destroyed.
  EXPECT_EQ(2, w.world.GetBodyCount());
}

TEST(ShapeDefs, HostileShapesAreLeftOutNotAborted) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    ShapeDefPtr shape;
  };
  // Skips the eight-vertex limit, as for definitions that do not come from a file.
  auto unlimited = [](std::initializer_list<Point> pts) { return poly(pts, false); };
  std::vector<Point> nine;
  // Nine corners 40 degrees apart, one more than a Box2D polygon holds by default.
  for (int i = 0; i < 9; ++i)
    nine.emplace_back(std::cos(i * 0.6981317) * 100, std::sin(i * 0.6981317) * 100);
  auto ninePoly = boost::make_shared<ShapeDefConPoly>();
  for (const Point &v : nine)
    ninePoly->addVertex(v, false);
  ASSERT_EQ(9, ninePoly->getVertexCount());

  // A square whose points merge pairwise into two (0.001 apart at scale 1).
  Case cases[] = {
      {"collinear", unlimited({{0, 0}, {1, 0}})},
      {"duplicate points", poly({{5, 5}, {5, 5}})},
      {"two points", poly({{0, 0}, {10, 10}})},
      {"one point", poly({{1, 1}})},
      {"no points", poly({})},
      {"nan circle", circle(nan, 0, 5)},
      {"nan radius", circle(0, 0, nan)},
      {"infinite radius", circle(0, 0, inf)},
      {"huge circle", circle(0, 0, 1e300)},
      {"huge polygon", poly({{0, 0}, {1e200, 0}, {0, 1e200}})},
      {"zero radius", circle(0, 0, 0)},
      {"negative radius", circle(0, 0, -4)},
      {"tiny circle", circle(0, 0, 0.01)},
      {"tiny polygon", poly({{0, 0}, {0.02, 0}, {0, 0.02}})},
      {"sliver", poly({{0, 0}, {100, 0}, {50, 0.0000001}})},
      {"more than eight", ninePoly},
  };
  // Pairs each bad shape with a good circle. The body has to exist with just the circle's fixture,
  // so one bad shape costs neither the body nor its neighbours. A fresh world and log per case
  // keep the counts apart.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsWorld w;
    ShapeDefs defs;
    defs.shapes = {c.shape, circle(0, 0, 10)};
    LogCapture log;
    b2Body *body = w.make(defs, 1);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(1, fixtureCount(body)); // only the good circle
    EXPECT_EQ(1, log.count("left out"));
    // Logged once per definition, also for its copies.
    ShapeDefs copy;
    // Cloned after the first message, so the copy must not report the shape again. The original is
    // then built once more as a static body, also without a new message.
    copy.shapes = {c.shape->clone()};
    w.make(copy, 1);
    w.make(defs, 1, true);
    EXPECT_EQ(1, log.count("left out"));
    w.step(3);
  }
}

TEST(ShapeDefs, ZeroScaleAndBadPlacement) {
  PhysicsWorld w;
  ShapeDefs defs;
  defs.shapes = {circle(0, 0, 10), poly({{-1, -1}, {1, -1}, {0, 1}})};
  LogCapture log;
  // Scale 0 shrinks every shape to a point, so no fixture is left, but the body itself is still
  // created.
  b2Body *wall = w.make(defs, 0, true); // a wall of width 0
  ASSERT_NE(nullptr, wall);
  EXPECT_EQ(0, fixtureCount(wall));
  // A placement that is not finite gives no body at all, unlike a bad shape, which only loses its
  // fixture.
  b2Body *nowhere = defs.createFixtures(w.world, std::nan(""), 0, 0, false, 0, 0, w.owner, 1,
                                        false, false, false);
  EXPECT_EQ(nullptr, nowhere);
  b2Body *badAngle = defs.createFixtures(w.world, 0, 0, std::numeric_limits<double>::infinity(),
                                         false, 0, 0, w.owner, 1, false, false, false);
  EXPECT_EQ(nullptr, badAngle);
  // Negative or NaN dampings become 0 instead of tripping Box2D.
  b2Body *damp = defs.createFixtures(w.world, 0, 0, 0, false, -1, std::nan(""), w.owner, 1, false,
                                     false, false);
  ASSERT_NE(nullptr, damp);
  EXPECT_EQ(0.0f, damp->GetLinearDamping());
  EXPECT_EQ(0.0f, damp->GetAngularDamping());
}

TEST(ShapeDefs, ShapesFarFromTheirBodyKeepTheBodyFromTurning) {
  PhysicsWorld w;
  ShapeDefs defs;
  // The radius is 0.1 * 0.03 = 0.003 m, just above the 0.0025 m minimum, so the fixture itself is
  // kept.
  defs.shapes = {circle(30000, 0, 0.1)}; // 900 m out, 3 mm across
  LogCapture log;
  b2Body *body = w.make(defs, 1);
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(1, fixtureCount(body));
  // Box2D finds the inertia about the centre of mass by subtracting mass times distance squared.
  // At 900 m that term swamps the tiny circle's own inertia in single precision, and the result
  // may not stay above 0 as Box2D asserts. A fixed rotation avoids the calculation.
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_EQ(1, log.count("too far"));
  w.step(2);
}

TEST(PhysicsShapeAdapter, PolygonRules) {
  b2PolygonShape out;
  std::string why;
  using V = PhysicsShapeAdapter::Vertex;
  // Points closer than 0.0025 m merge.
  EXPECT_FALSE(PhysicsShapeAdapter::makePolygon({{0, 0}, {0.002, 0}, {0, 0.002}}, out, &why));
  EXPECT_EQ("fewer than three distinct points", why);
  EXPECT_TRUE(PhysicsShapeAdapter::makePolygon({{0, 0}, {0.01, 0}, {0, 0.01}}, out, &why));
  EXPECT_EQ(3, out.m_count);
  // Interior points do not count towards the eight.
  std::vector<V> withInside = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0.2, 0.3},
                               {0.3, 0.7}, {0.6, 0.2}, {0.7, 0.6}, {0.4, 0.4}};
  // Ten points go in, but only the four corners of the unit square lie on the hull, and the limit
  // applies to the hull.
  EXPECT_TRUE(PhysicsShapeAdapter::makePolygon(withInside, out, &why));
  EXPECT_EQ(4, out.m_count);
  std::vector<V> ring;
  for (int i = 0; i < 9; ++i)
    ring.push_back({std::cos(i * 0.6981317), std::sin(i * 0.6981317)});
  EXPECT_FALSE(PhysicsShapeAdapter::makePolygon(ring, out, &why));
  EXPECT_EQ("more than eight corners", why);
  // Without the last point the ring has a wider gap but is still convex, and eight corners are
  // exactly allowed.
  ring.pop_back();
  EXPECT_TRUE(PhysicsShapeAdapter::makePolygon(ring, out, &why));

  b2CircleShape c;
  EXPECT_FALSE(PhysicsShapeAdapter::makeCircle(0, 0, 0.002, c, &why));
  // The minimum radius itself is accepted.
  EXPECT_TRUE(PhysicsShapeAdapter::makeCircle(0, 0, 0.0025, c, &why));
}
