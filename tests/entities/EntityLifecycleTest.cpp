/*
 * Follows an entity from the creation of its Box2D body to its destruction, with the sounds, loop
 * channels, quadtree node and swallowed victims it holds in between. The body tests build a round
 * probe, hand it the world together with a shared pointer to itself, and only then call
 * createBody, since without a world no body is made. Sound tests put a fake sound system in place
 * first, because the entity turns names into sound pointers when they are set. Teardown order
 * matters throughout: link before body, body before world, and loops stopped only by the entity
 * that owns their channels.
 */
#include "tests/entities/EntityTestSupport.h"

#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "world/element/BodyLink.h"
#include "world/quadtree/QuadTree.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

// A round entity of that width at the position.
boost::shared_ptr<EntityProbe> roundEntity(double x, double y, double width) {
  boost::shared_ptr<EntityProbe> e = boost::make_shared<EntityProbe>();
  boost::shared_ptr<ShapeDefCircle> circle = boost::make_shared<ShapeDefCircle>();
  circle->setRadius(0.5);
  e->getShapeSet()->shapes.push_back(circle);
  e->setPosition(Point(x, y));
  e->setNatDiameter(60);
  e->setWidth(width);
  // Runs after position, natural diameter and width are all set, so what it derives rests on the
  // final values.
  e->refresh();
  return e;
}

// Notes, for every fixture the world lets go of, what its body's user data
// still was at that moment.
class GoodbyeWatch : public b2DestructionListener {
public:
  // Box2D declares both overloads pure virtual, so this one must exist although only fixtures are
  // recorded.
  void SayGoodbye(b2Joint *) override {}
  void SayGoodbye(b2Fixture *fixture) override {
    // Box2D calls this while the body is being destroyed but still readable. A 0 means the link
    // had already been taken off.
    userDataAtGoodbye.push_back(fixture->GetBody()->GetUserData().pointer);
  }
  std::vector<uintptr_t> userDataAtGoodbye;
};

TEST(EntityLifecycle, BodyIsBuiltFromTheShapesAndCarriesTheSelfReference) {
  boost::shared_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
  boost::shared_ptr<EntityProbe> e = roundEntity(100, 50, 40);
  // The entity gets a shared pointer to itself so that its body can carry a weak reference to it.
  e->setPhysicsWorld(world, e);
  e->createBody();
  ASSERT_NE(e->getBody(), nullptr);
  EXPECT_EQ(world->GetBodyCount(), 1);
  boost::weak_ptr<Element> *link = BodyLink::get(e->getBody());
  ASSERT_NE(link, nullptr);
  // Being weak, the link does not keep the entity alive; it has to be locked before use.
  EXPECT_EQ(link->lock(), e);
  // Box2D stores positions as floats, hence the tolerance.
  EXPECT_NEAR(e->getBody()->GetPosition().x, 100 * ShapeDefs::kPhysicsScale, 1e-6);
  EXPECT_EQ(e->getBody()->GetType(), b2_dynamicBody);
  // A second call keeps the one body.
  e->createBody();
  EXPECT_EQ(world->GetBodyCount(), 1);

  // Static entities get a static body and are updated only in view.
  boost::shared_ptr<EntityProbe> rock = roundEntity(0, 0, 40);
  // Set before createBody, so the body is static from the start.
  rock->setStatic(true);
  rock->setWorld(world, rock);
  rock->createBody();
  ASSERT_NE(rock->getBody(), nullptr);
  EXPECT_EQ(rock->getBody()->GetType(), b2_staticBody);
  EXPECT_EQ(rock->getUpdateGroup(), Element::UpdateWhenInView);
  EXPECT_EQ(e->getUpdateGroup(), Element::UpdateAlways);
}

TEST(EntityLifecycle, DestructionFreesTheBodyLinkThenTheBodyThenLetsGoOfTheWorld) {
  // Declared before the world, which keeps only a raw pointer to its listener, so that it is
  // destroyed later.
  GoodbyeWatch watch;
  boost::shared_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
  world->SetDestructionListener(&watch);
  boost::shared_ptr<EntityProbe> eater = roundEntity(0, 0, 40);
  eater->setWorld(world, eater);
  eater->createBody();
  // A victim being swallowed, with a body of its own, goes with its eater.
  boost::shared_ptr<EntityProbe> victim = roundEntity(10, 0, 20);
  victim->setWorld(world, victim);
  victim->createBody();
  eater->swallowed.push_back(victim);
  // Leaves the eater's list as the victim's owner, so that dropping the eater must destroy both.
  victim.reset();
  ASSERT_EQ(world->GetBodyCount(), 2);

  eater.reset();
  EXPECT_EQ(world->GetBodyCount(), 0);
  // Two entities with one circle each give two fixtures and so two entries. Both are 0 only if
  // each link was cleared before its body was destroyed.
  EXPECT_EQ(watch.userDataAtGoodbye, (std::vector<uintptr_t>{0, 0}));

  // The entity holding the last reference to the world: the body must be
  // gone before the world is (the sanitizer checks the order).
  boost::shared_ptr<EntityProbe> last = roundEntity(0, 0, 40);
  last->setWorld(world, last);
  last->createBody();
  world->SetDestructionListener(nullptr);
  // Now the entity alone keeps the world alive. Bodies live in memory the world allocates, so
  // destroying one after its world would touch freed memory.
  world.reset();
  last.reset();
}

TEST(EntityLifecycle, PurgedEntityLosesItsBodyAtOnce) {
  boost::shared_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
  boost::shared_ptr<EntityProbe> e = roundEntity(0, 0, 40);
  e->setWorld(world, e);
  e->createBody();
  e->setRemoved(true);
  // The test still holds e, so the body must go through this call and not through the destructor.
  e->onRemoved();
  EXPECT_EQ(e->getBody(), nullptr);
  EXPECT_EQ(world->GetBodyCount(), 0);
}

TEST(EntityLifecycle, DefinitionWithoutWorldHasNoBody) {
  boost::shared_ptr<EntityProbe> e = roundEntity(0, 0, 40);
  e->createBody();
  EXPECT_EQ(e->getBody(), nullptr);
}

TEST(EntityLifecycle, LoopChannelIsForgottenOnlyForItsOwnLoopAndNumber) {
  FakeSounds sounds({}, {"hum", "buzz"});
  FakeLoop *hum = sounds.loop("hum");
  FakeLoop *buzz = sounds.loop("buzz");
  // Both slots start with channel 2, so the number alone cannot decide which to clear: hum with 2
  // clears loopChannel to -1 and leaves loopChannelFirst at 2.
  const struct {
    EntityLoopSound *loop;
    int channel;
    int loopChannel, loopChannelFirst; // after
  } cases[] = {
      {hum, 2, -1, 2}, // both hold number 2, of different loops
      {buzz, 2, 2, -1},
      {hum, 3, 2, 2}, // a number the entity does not hold
      {nullptr, 2, 2, 2},
  };
  for (const auto &c : cases) {
    EntityProbe e;
    e.setLoopSound("hum");
    e.setLoopSoundFirst("buzz");
    e.loopChannel = 2;
    e.loopChannelFirst = 2;
    e.forgetLoopChannel(c.loop, c.channel);
    EXPECT_EQ(e.getLoopChannel(), c.loopChannel);
    EXPECT_EQ(e.getLoopChannelFirst(), c.loopChannelFirst);
    // -1 means no channel; with both at -1 the destructor has nothing to stop.
    e.loopChannel = e.loopChannelFirst = -1;
  }
}

TEST(EntityLifecycle, LoopsStopWithTheirEntityAndACopyHoldsNone) {
  FakeSounds sounds({}, {"hum", "buzz"});
  FakeLoop *hum = sounds.loop("hum");
  FakeLoop *buzz = sounds.loop("buzz");
  auto e = boost::make_shared<EntityProbe>();
  e->setLoopSound("hum");
  e->setLoopSoundFirst("buzz");
  e->loopChannel = 3;
  e->loopChannelFirst = 5;
  // The channels were set by hand, so the fake loops must be told by hand who holds them.
  hum->holders[3] = e.get();
  buzz->holders[5] = e.get();

  // If the copy took over channels 3 and 5, its destructor would silence sounds that still belong
  // to e.
  auto copy = boost::make_shared<EntityProbe>(*e);
  EXPECT_EQ(copy->getLoopChannel(), -1);
  EXPECT_EQ(copy->getLoopChannelFirst(), -1);
  // The copy stops nothing: the channels are its source's.
  copy.reset();
  EXPECT_TRUE(hum->stopped.empty());
  EXPECT_TRUE(buzz->stopped.empty());

  e.reset();
  EXPECT_EQ(hum->stopped, std::vector<int>{3});
  EXPECT_EQ(buzz->stopped, std::vector<int>{5});
  EXPECT_TRUE(hum->holders.empty());
  EXPECT_TRUE(buzz->holders.empty());
}

TEST(EntityLifecycle, SoundsAreLookedUpByNameAndMarkedNeeded) {
  FakeSounds sounds({"crunch", "zap"}, {"hum"});
  EntityProbe e;
  e.setEatenSound("crunch");
  e.setShootSound("zap");
  e.setBittenSound("no such sound");
  e.setLoopSound("hum");
  e.setLoopSoundFirst("no such loop");
  EXPECT_EQ(e.getShootSound(), sounds.effect("zap"));
  EXPECT_EQ(e.sounds.bittenSound, nullptr);
  EXPECT_EQ(e.sounds.loopSoundFirst, nullptr);
  // Must pass over the names that were not found, whose pointers are null.
  e.setNeededSounds();
  EXPECT_EQ(sounds.effect("crunch")->neededCalls, 1);
  EXPECT_EQ(sounds.effect("zap")->neededCalls, 1);
  EXPECT_EQ(sounds.loop("hum")->neededCalls, 1);
}

TEST(EntityLifecycle, WithoutASoundSystemEveryNameFindsNothing) {
  EntityProbe e;
  e.setEatenSound("crunch");
  e.setLoopSound("hum");
  EXPECT_EQ(e.sounds.eatenSound, nullptr);
  EXPECT_EQ(e.sounds.loopSound, nullptr);
  // Nothing is checked afterwards: the two calls just have to return with no sound to work on.
  e.setNeededSounds();
  e.stopLoopChannels();
}

TEST(EntityLifecycle, DisplayNameIsTheStringTableText) {
  XmlDocument doc;
  doc.parse("<Workbook><Worksheet><Table>"
            "<Row><Cell><Data>ant_disp</Data></Cell><Cell><Data>Ant</Data></Cell></Row>"
            "</Table></Worksheet></Workbook>");
  // The table is a singleton, so it is destroyed at the end to keep this row out of other tests.
  StringTable::getInstance()->load(doc);
  ElementEntity e;
  e.setDisplayName("ant_disp");
  EXPECT_EQ(e.getDisplayName(), "Ant");
  e.setDisplayName("no_such_disp");
  // An unknown key yields this placeholder, not an empty text or the previous name.
  EXPECT_EQ(e.getDisplayName(), "#####");
  StringTable::destroy();
}

TEST(EntityLifecycle, MovingOutOfItsNodeRefilesTheEntity) {
  std::unique_ptr<QuadTree> tree(QuadTree::createRoot());
  boost::shared_ptr<EntityProbe> e = roundEntity(100, 100, 40);
  tree->insert(e);
  QuadTree *before = e->getQuadNode();
  ASSERT_NE(before, nullptr);
  // Filed below the root, so the far move below really has to change its node.
  ASSERT_NE(before, tree.get());
  // The setter itself does the refiling; the tree is not called here.
  e->setPosition(Point(-20000, 15000));
  ASSERT_NE(e->getQuadNode(), nullptr);
  EXPECT_TRUE(e->getQuadNode()->fits(*e));
  EXPECT_EQ(e->getPosition().x, -20000);
  tree->remove(e.get());
}

TEST(EntityLifecycle, ReleaseLinksDropsTheVictims) {
  EntityProbe e;
  e.swallowed.push_back(boost::make_shared<EntityProbe>());
  e.releaseLinks();
  EXPECT_TRUE(e.getSwallowed().empty());
}

TEST(EntityLifecycle, ASpawnIsFreshForThreeSeconds) {
  EntityProbe e;
  EXPECT_FALSE(e.isFreshSpawn());
  e.setSpawned(true);
  EXPECT_TRUE(e.isFreshSpawn());
  e.life.age = 2.99;
  EXPECT_TRUE(e.isFreshSpawn());
  // The limit is exclusive: 2.99 is still fresh, 3.0 no longer.
  e.life.age = 3.0;
  EXPECT_FALSE(e.isFreshSpawn());
}

TEST(EntityLifecycle, WorldSeesTheEntityThroughItsInterface) {
  boost::shared_ptr<EntityProbe> a = roundEntity(0, 0, 40);
  // The centres are 100 apart and each diagonal is 48, so 100 - 24 - 24 = 52 remains between the
  // edges.
  boost::shared_ptr<EntityProbe> b = roundEntity(100, 0, 40);
  a->setName("crab_base", false);
  const Element &element = *a;
  EXPECT_EQ(asEntity(&element), a.get());
  EXPECT_EQ(element.getDebugName(), "Entity crab_base");
  // Diagonal 40 / 50 x 60 = 48 each.
  EXPECT_DOUBLE_EQ(a->edgeDistance(*b), 100 - 48);
  a->setSteerByHeading(true);
  EXPECT_TRUE(a->facesMotion());
  a->setPassesEdgeWalls(false);
  EXPECT_FALSE(a->passesEdgeWalls());
  // This one flag answers both questions below: being swallowed counts as being eaten.
  a->life.beingSwallowed = true;
  EXPECT_TRUE(a->isBeingEaten());
  EXPECT_TRUE(a->isBeingSwallowed());
}

} // namespace
