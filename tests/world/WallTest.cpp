// Walls: which entities each type stops, their records, and their bodies.
#include "gui/cheats/Cheats.h"
#include "gui/data/BinaryFile.h"
#include "world/element/BodyLink.h"
#include "world/engine/ElementEngine.h"
#include "world/walls/ElementWall.h"
#include "gui/time/FrameTimer.h"
#include "world/camera/GameCamera.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "tests/support/world/TestEntity.h"
#include "gui/view/ViewTransform.h"
#include "world/entity/WorldController.h"
#include "world/draw/WorldDraw.h"
#include "tests/support/world/WorldTestServices.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>


// Taken together, the rows say that GooOnly stops players alone, Edge stops whoever lacks
// passesEdges, Everything stops both kinds, and a number outside the three types, such as 7 or -1,
// stops nothing.
TEST(Wall, TypesBlockTheEntitiesTheirRuleNames) {
  struct Case {
    int type;
    bool player, passesEdges, blocks;
  } cases[] = {
      {ElementWall::GooOnly, true, true, true},      {ElementWall::GooOnly, false, false, false},
      {ElementWall::GooOnly, false, true, false},    {ElementWall::Everything, false, true, true},
      {ElementWall::Everything, true, false, true},  {ElementWall::Edge, false, true, false},
      {ElementWall::Edge, false, false, true},       {ElementWall::Edge, true, false, true},
      {7, true, false, false},                       {-1, false, false, false},
  };
  for (const Case &c : cases) {
    ElementWall wall;
    wall.setWallType(c.type);
    TestEntity entity(0, 0, 10, 100);
    entity.player = c.player;
    entity.passesEdges = c.passesEdges;
    EXPECT_EQ(c.blocks, wall.blocks(entity))
        << "type " << c.type << " player " << c.player << " passes " << c.passesEdges;
    // Controllers see the same rule through their element affect test.
    TestController controller(&entity);
    // Feeler rays filter through this test, so it has to agree with blocks; otherwise a controller
    // would react to walls its entity can pass, or overlook ones that stop it.
    EXPECT_EQ(c.blocks, controller.doesAffectElement(wall));
  }
}

TEST(Wall, TypeNamesReadExactlyAndEmptyKeeps) {
  EXPECT_EQ(ElementWall::GooOnly, ElementWall::typeFromName("goo_only", 1));
  EXPECT_EQ(ElementWall::Edge, ElementWall::typeFromName("edge", 1));
  // Names match by exact case, and an unknown one becomes Everything whatever the second argument
  // is, here 2 and then 0.
  EXPECT_EQ(ElementWall::Everything, ElementWall::typeFromName("EDGE", 2));
  EXPECT_EQ(ElementWall::Everything, ElementWall::typeFromName("rubbish", 0));
  EXPECT_EQ(ElementWall::Edge, ElementWall::typeFromName("", ElementWall::Edge));
  EXPECT_EQ("", ElementWall::typeName(9));
}

// The position is the centre: left is 100 - 30 / 2 = 85 and top is 200 - 80 / 2 = 160. Size is the
// longer side, and the diagonal is the root of 900 + 6400, about 85.44, with the radius half of
// that.
TEST(Wall, DefaultsAndBox) {
  ElementWall wall;
  EXPECT_EQ(50.0, wall.getWidth());
  EXPECT_EQ(50.0, wall.getHeight());
  EXPECT_EQ(ElementWall::Everything, wall.getWallType());
  EXPECT_EQ(Element::KindWall, wall.getKind());
  EXPECT_EQ(Element::UpdateAlways, wall.getUpdateGroup());
  EXPECT_EQ("Wall", wall.getDebugName());
  wall.setPosition(Point(100, 200));
  wall.setWidth(30);
  wall.setHeight(80);
  EXPECT_EQ(85.0, wall.getLeft());
  EXPECT_EQ(160.0, wall.getTop());
  EXPECT_EQ(80.0, wall.getSize());
  EXPECT_NEAR(85.44, wall.getDiagonal(), 0.01);
  EXPECT_EQ(wall.getDiagonal() / 2, wall.getRadius());
}

TEST(Wall, BinaryRecordRoundTripsAndCutRecordsStaySafe) {
  boost::shared_ptr<ElementWall> wall = squareWall(12.5, -40, 64, ElementWall::Edge);
  wall->setHeight(32);
  wall->setPriority(17);
  BinaryFile out;
  wall->writeBinary(out, 1);

  ElementWall back;
  BinaryFile in;
  in.openBytes(out.written());
  back.readBinary(in, 1);
  EXPECT_FALSE(in.failed());
  // The reader must use up exactly the bytes the writer made; a leftover would put whatever is
  // read after a wall out of step.
  EXPECT_EQ(0u, in.bytesLeft());
  EXPECT_EQ(12.5, back.getX());
  EXPECT_EQ(-40, back.getY());
  EXPECT_EQ(64, back.getWidth());
  EXPECT_EQ(32, back.getHeight());
  EXPECT_EQ(ElementWall::Edge, back.getWallType());
  EXPECT_EQ(17, back.getPriority());
  EXPECT_EQ(1u, back.getShapes().shapes.size());

  // A record with shapeFlag 1 reads no shapes; an empty type keeps the type.
  BinaryFile plain;
  // Built by hand in the order the reader takes it: four doubles for centre and size, the type
  // name, the shape flag and the priority. Getting -5 at the end shows that passing over the
  // shapes keeps the reader in step.
  plain.writeDouble(1);
  plain.writeDouble(2);
  plain.writeDouble(3);
  plain.writeDouble(4);
  plain.writeString("");
  plain.writeByte(1);
  plain.writeInt(-5);
  ElementWall noShapes;
  noShapes.setWallType(ElementWall::GooOnly);
  BinaryFile plainIn;
  plainIn.openBytes(plain.written());
  noShapes.readBinary(plainIn, 0);
  EXPECT_EQ(ElementWall::GooOnly, noShapes.getWallType());
  EXPECT_TRUE(noShapes.getShapes().shapes.empty());
  EXPECT_EQ(-5, noShapes.getPriority());

  // Every cut of the record reads without trouble.
  for (size_t cut = 0; cut < out.written().size(); ++cut) {
    // The cuts run from no bytes to one short of the whole record, each read into a new wall. No
    // values are checked, since a cut may fall inside a field.
    ElementWall partial;
    BinaryFile part;
    part.openBytes(out.written().substr(0, cut));
    partial.readBinary(part, 1);
  }
}

// Sizes left out of the record come out as 10, not as the 50 a new wall starts with, so reading
// replaces the constructor's defaults. The second half writes the wall out and reads it back into
// another.
TEST(Wall, XmlRecordReadsAttributesAndShapes) {
  XmlDocument doc;
  doc.parse("<wall posx=\"5\" posy=\"6\" walltype=\"goo_only\" priority=\"3\">"
            "<shapes><shape type=\"circle\" x=\"0\" y=\"0\" radius=\"0.5\"/></shapes></wall>");
  XmlElement root = doc.getRootElement();
  ElementWall wall;
  wall.readXml(root);
  EXPECT_EQ(Point(5, 6).x, wall.getX());
  EXPECT_EQ(6, wall.getY());
  EXPECT_EQ(10.0, wall.getWidth()); // absent sizes are 10
  EXPECT_EQ(10.0, wall.getHeight());
  EXPECT_EQ(ElementWall::GooOnly, wall.getWallType());
  EXPECT_EQ(3, wall.getPriority());
  ASSERT_EQ(1u, wall.getShapes().shapes.size());

  XmlElement written("wall");
  wall.writeXml(written);
  ElementWall again;
  again.readXml(written);
  EXPECT_EQ(ElementWall::GooOnly, again.getWallType());
  EXPECT_EQ(1u, again.getShapes().shapes.size());
  EXPECT_EQ(3, again.getPriority());
}

// At 0.03 metres to a unit, a centre at x 300 puts the body at 9. The body comes from the layer on
// adding, so a clone, which no layer has taken in, has none.
TEST(Wall, LayerGivesABodyThatLeadsBackAndGoesWithTheWall) {
  ElementEngine engine;
  Layer *layer = engine.addLayer();
  boost::shared_ptr<ElementWall> wall = squareWall(300, 0, 100, ElementWall::Everything);
  layer->addElement(wall);
  b2Body *body = wall->getBody();
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(b2_staticBody, body->GetType());
  EXPECT_NEAR(9.0, body->GetPosition().x, 1e-5);
  ASSERT_NE(nullptr, BodyLink::get(body));
  EXPECT_EQ(wall.get(), BodyLink::get(body)->lock().get());
  EXPECT_EQ(1, engine.getWorld()->GetBodyCount());

  // A clone has everything but the body.
  ElementPtr copy = wall->clone();
  auto *copied = static_cast<ElementWall *>(copy.get());
  EXPECT_EQ(nullptr, copied->getBody());
  EXPECT_EQ(1u, copied->getShapes().shapes.size());
  EXPECT_EQ(wall->getX(), copied->getX());

  // scaleBy changes the box at once and the body only on refresh.
  wall->scaleBy(2);
  EXPECT_EQ(200, wall->getWidth());
  b2AABB box = body->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(3.0, box.upperBound.x - box.lowerBound.x, 0.05);
  // The fixture keeps its old width of 100 * 0.03 = 3 metres until here, then has 200 * 0.03 = 6.
  // Ask the wall for its body again afterwards, as the pointer held before may be stale; the count
  // of 1 shows that no second body stays behind.
  wall->refresh();
  box = wall->getBody()->GetFixtureList()->GetAABB(0);
  EXPECT_NEAR(6.0, box.upperBound.x - box.lowerBound.x, 0.05);
  EXPECT_EQ(1, engine.getWorld()->GetBodyCount());

  // A wall without shapes still gets a body, without fixtures.
  boost::shared_ptr<ElementWall> bare(new ElementWall());
  layer->addElement(bare);
  ASSERT_NE(nullptr, bare->getBody());
  EXPECT_EQ(nullptr, bare->getBody()->GetFixtureList());
  EXPECT_EQ(2, engine.getWorld()->GetBodyCount());
}

// The wall's near face is at 200 - 50 = 150 and the entity's radius is 20, so a stopped centre
// rests near 130. One that passes covers about 667 * 0.96 = 640 units in 60 steps of 0.016, well
// beyond 400.
TEST(Wall, WallsStopEntitiesByType) {
  // An entity thrown at a wall of each type either stops or passes.
  struct Case {
    int type;
    bool player, passesEdges, stops;
  } cases[] = {
      {ElementWall::Everything, false, true, true}, {ElementWall::GooOnly, false, true, false},
      {ElementWall::GooOnly, true, false, true},    {ElementWall::Edge, false, true, false},
      {ElementWall::Edge, false, false, true},
  };
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  for (const Case &c : cases) {
    ElementEngine engine;
    Layer *layer = engine.addLayer();
    layer->addElement(squareWall(200, 0, 100, c.type));
    boost::shared_ptr<TestEntity> entity(new TestEntity(0, 0, 40, 1000));
    entity->player = c.player;
    entity->passesEdges = c.passesEdges;
    layer->addElement(entity);
    ASSERT_NE(nullptr, entity->getBody());
    entity->getBody()->SetLinearDamping(0);
    entity->getBody()->SetLinearVelocity(b2Vec2(20.0f, 0.0f)); // 667 units a second
    for (int i = 0; i < 60; ++i)
      engine.update(nullptr, 0);
    if (c.stops)
      EXPECT_LT(entity->getX(), 131.0) << "type " << c.type;
    else
      EXPECT_GT(entity->getX(), 400.0) << "type " << c.type;
  }
}

namespace {
// Counts wall boxes and adds five numbers per shape to one flat list: red, green, blue, alpha and
// scale. The box looks the same for each type, so its colour is checked as it arrives.
struct DrawLog : WorldDrawSink {
  int fills = 0;
  std::vector<double> shapeColours;
  void fillRect(const ViewTransform *, double, double, double, double, double r, double g,
                double b, double a) override {
    ++fills;
    EXPECT_EQ(0.5, r);
    EXPECT_EQ(0.25, a);
  }
  void drawShape(const ViewTransform *, const ShapeDef &, double, double, double, double scale,
                 bool, double r, double g, double b, double a) override {
    shapeColours.insert(shapeColours.end(), {r, g, b, a, scale});
  }
};
} // namespace

// The type shows in the shape's colour alone: blue for GooOnly, green for Edge, white for an
// unknown type such as 5. The scale is 40 because the corners lie at 0.5 from the centre and are
// multiplied by the wall's size.
TEST(Wall, DrawsOnlyWhileDebugDrawingInTheTypesColour) {
  DrawLog log;
  WorldDraw::setSink(&log);
  GameCamera camera;
  ViewTransform view;
  view.setup(camera, 1, 1, 0, 0, 100, 100);
  boost::shared_ptr<ElementWall> wall = squareWall(0, 0, 40, ElementWall::GooOnly);
  Cheats::getInstance()->setDebugDrawing(false); // earlier tests may have left it on
  wall->draw(view);
  EXPECT_EQ(0, log.fills);
  Cheats::getInstance()->setDebugDrawing(true);
  wall->draw(view);
  wall->setWallType(ElementWall::Edge);
  wall->draw(view);
  wall->setWallType(5);
  wall->draw(view);
  Cheats::getInstance()->setDebugDrawing(false);
  WorldTestServices::reset();
  WorldDraw::setSink(nullptr);
  EXPECT_EQ(3, log.fills);
  std::vector<double> expected = {0, 0, 1, 0.3, 40, 0, 1, 0, 0.3, 40, 1, 1, 1, 0.3, 40};
  EXPECT_EQ(expected, log.shapeColours);
}
