// Contacts: the combine table, the filter and pre-solve against real
// worlds, and the outcomes applied after the step.
#include "world/element/BodyLink.h"
#include "world/engine/CombineEffects.h"
#include "world/engine/ElementContacts.h"
#include "world/engine/ElementEngine.h"
#include "world/walls/ElementWall.h"
#include "gui/time/FrameTimer.h"
#include "tests/support/world/TestEntity.h"
#include "tests/world/WorldTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using EntityPtr = boost::shared_ptr<TestEntity>;

// What apply did to A and B, as text.
std::string outcome(const TestEntity &a, const TestEntity &b) {
  std::string s;
  if (!a.swallowed.empty())
    s += "A eats B;";
  if (!b.swallowed.empty())
    s += "B eats A;";
  if (!b.bitesTaken.empty())
    s += "A bites B;";
  if (!a.bitesTaken.empty())
    s += "B bites A;";
  if (a.explodeCalls)
    s += "A explodes;";
  if (b.explodeCalls)
    s += "B explodes;";
  return s;
}

} // namespace

TEST(CombineEffects, TableOfKindsContactsAndOutcomes) {
  // kind, whether the contact is disabled during the step, and the outcome.
  struct Effect {
    bool none, disabled;
    const char *outcome;
  };
  const Effect kinds[13] = {
      {true, true, ""},
      {false, true, "A eats B;"},
      {false, true, "B eats A;"},
      {false, true, ""},
      {false, false, ""},
      {false, false, "A bites B;"},
      {false, false, "B bites A;"},
      {false, false, "A bites B;B bites A;"},
      {false, true, "A explodes;"},
      {false, true, "B explodes;"},
      {false, true, "A bites B;A explodes;"},
      {false, true, "B bites A;B explodes;"},
      {false, true, "A explodes;B explodes;"},
  };
  const int table[6][6] = {{0, 0, 2, 0, 0, 0},   {0, 4, 2, 6, 9, 11},   {1, 1, 3, 1, 1, 1},
                           {0, 5, 2, 7, 9, 11},  {0, 8, 2, 8, 12, 12},  {0, 10, 2, 10, 12, 12}};
  CombineEffects *effects = CombineEffects::getInstance();
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      const CombineEffect &effect = effects->get(a, b);
      int kind = table[a][b];
      SCOPED_TRACE("a " + std::to_string(a) + " b " + std::to_string(b));
      EXPECT_EQ(kind, effect.getKind());
      EXPECT_EQ(kinds[kind].none, effect.isNone());
      EXPECT_EQ(kinds[kind].disabled, effect.disablesContact());
      EntityPtr ea(new TestEntity(0, 0, 10, 100));
      EntityPtr eb(new TestEntity(5, 0, 10, 100));
      effect.apply(ea, eb);
      EXPECT_EQ(kinds[kind].outcome, outcome(*ea, *eb));
      // Eating marks the victim removed and dead.
      if (kind == 1)
        EXPECT_TRUE(eb->isRemoved() && eb->isDead() && eb->isBeingEaten());
      if (kind == 8)
        EXPECT_TRUE(ea->isRemoved() && ea->isDead());
    }
  }
  // Results outside the table mean no contact.
  EXPECT_TRUE(effects->get(6, 0).isNone());
  EXPECT_TRUE(effects->get(-1, 2).isNone());
  CombineEffects::deleteInstance();
  EXPECT_EQ(1, CombineEffects::getInstance()->get(2, 0).getKind());
}

TEST(ContactListener, RecordsCollapseOnlyConsecutiveRepeats) {
  EntityPtr a(new TestEntity(0, 0, 10, 100)), b(new TestEntity(0, 0, 10, 100)),
      c(new TestEntity(0, 0, 10, 100));
  boost::weak_ptr<Element> wa(a), wb(b), wc(c);
  ElementContactListener listener;
  listener.recordPair(wa, wb);
  listener.recordPair(wa, wb);
  listener.recordPair(wa, wc);
  EXPECT_EQ(2u, listener.pending().size());
  listener.recordPair(wa, wb);
  listener.recordPair(wb, wa); // the other order is another pair
  EXPECT_EQ(4u, listener.pending().size());

  // A pair recorded twice applies twice; pairs of gone elements are skipped.
  a->interactions[b.get()] = WorldEntity::Solid;
  b->interactions[a.get()] = WorldEntity::Bite;
  c.reset();
  listener.processContacts();
  EXPECT_EQ(3u, a->bitesTaken.size()); // (a, b) twice and (b, a) once
  EXPECT_TRUE(listener.pending().empty());

  // Expired references are not recorded at all.
  listener.recordPair(wa, wc);
  EXPECT_TRUE(listener.pending().empty());
}

namespace {

// Two round entities in an engine, A moving right into B.
struct Meeting {
  ElementEngine engine;
  EntityPtr a{new TestEntity(0, 0, 40, 100)};
  EntityPtr b{new TestEntity(60, 0, 40, 100)};

  Meeting(int resultA, int resultB) {
    g_gameStep = 0.016;
    g_gameStepFloat = 0.016f;
    a->interactions[b.get()] = resultA;
    b->interactions[a.get()] = resultB;
    Layer *layer = engine.addLayer();
    layer->addElement(a);
    layer->addElement(b);
    a->getBody()->SetLinearDamping(0);
    a->getBody()->SetLinearVelocity(b2Vec2(6.0f, 0.0f)); // 200 units a second
  }
  void run(int ticks) {
    for (int i = 0; i < ticks; ++i)
      engine.update(nullptr, 0);
  }
  bool passedThrough() const { return a->getX() > b->getX(); }
};

} // namespace

TEST(ContactFilter, PairsFromTheTableInARealWorld) {
  struct Case {
    int a, b;
    bool passes;        // A ends beyond B's centre
    const char *result; // outcome after the run
  } cases[] = {
      {0, 0, true, ""},                // never touch
      {0, 2, false, "B eats A;"},      // disabled contact, B eats A after the step
      {1, 1, false, ""},               // plain solid collision
      {2, 2, true, ""},                // both would eat: pass through, nobody eaten
      {3, 0, true, ""},                // no contact at all, so no bite
      {1, 3, false, "B bites A;"},     // solid and bitten after each touching step
      {4, 1, true, "A explodes;"},     // explodes on contact
      {5, 1, true, "A bites B;A explodes;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    Meeting m(c.a, c.b);
    m.run(40);
    std::string got = outcome(*m.a, *m.b);
    // Bites repeat per touching step; one mention is enough here.
    EXPECT_EQ(c.result, got);
    if (std::string(c.result).find("eats") == std::string::npos &&
        std::string(c.result).find("explodes") == std::string::npos)
      EXPECT_EQ(c.passes, m.passedThrough());
    EXPECT_FALSE(m.a->touchedBodyInsideStep);
    EXPECT_FALSE(m.b->touchedBodyInsideStep);
  }
}

TEST(ContactFilter, EatenVictimLosesItsBodyAfterTheStepAndOnlyOnce) {
  Meeting m(WorldEntity::Ignore, WorldEntity::Eat);
  m.run(40);
  EXPECT_EQ(1u, m.b->swallowed.size());
  EXPECT_EQ(nullptr, m.a->getBody());
  EXPECT_TRUE(m.a->isRemoved());
  EXPECT_EQ(1, m.engine.getWorld()->GetBodyCount());
  EXPECT_FALSE(m.a->touchedBodyInsideStep);
}

TEST(ContactFilter, WallPairsAreRecordedButNothingHappens) {
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  ElementEngine engine;
  Layer *layer = engine.addLayer();
  boost::shared_ptr<ElementWall> wall = squareWall(60, 0, 50);
  layer->addElement(wall);
  EntityPtr e(new TestEntity(0, 0, 40, 100));
  layer->addElement(e);
  e->getBody()->SetLinearVelocity(b2Vec2(3.0f, 0.0f));

  // The filter itself, with the wall on either side.
  ElementContactFilter filter;
  b2Fixture *wallFixture = wall->getBody()->GetFixtureList();
  b2Fixture *entityFixture = e->getBody()->GetFixtureList();
  EXPECT_TRUE(filter.ShouldCollide(wallFixture, entityFixture));
  EXPECT_TRUE(filter.ShouldCollide(entityFixture, wallFixture));
  wall->setWallType(ElementWall::GooOnly);
  EXPECT_FALSE(filter.ShouldCollide(wallFixture, entityFixture));
  EXPECT_FALSE(filter.ShouldCollide(entityFixture, wallFixture));
  wall->setWallType(ElementWall::Everything);

  // A body without a link never collides.
  BodyLink::detach(wall->getBody());
  EXPECT_FALSE(filter.ShouldCollide(wallFixture, entityFixture));
  BodyLink::attach(wall->getBody(), boost::weak_ptr<Element>(wall));

  // The pre-solve records the wall pair; processing does nothing with it.
  bool recorded = false;
  for (int i = 0; i < 40 && !recorded; ++i) {
    engine.getWorld()->Step(0.016f, 8, 3);
    recorded = !engine.getContactListener().pending().empty();
  }
  EXPECT_TRUE(recorded);
  engine.getContactListener().processContacts();
  EXPECT_EQ("", outcome(*e, *e));
  EXPECT_LT(e->getBody()->GetPosition().x * (1 / 0.03), 31.0);
}

TEST(BodyLinkTest, LinkForgetsItsElementWhenTheElementGoesFirst) {
  b2World world(b2Vec2(0.0f, 0.0f));
  b2BodyDef def;
  b2Body *first = world.CreateBody(&def);
  b2Body *second = world.CreateBody(&def);
  b2Body *spare = world.CreateBody(&def);
  boost::shared_ptr<ElementWall> wall = squareWall(0, 0, 10);
  BodyLink::attach(first, boost::weak_ptr<Element>(wall));
  BodyLink::attach(second, boost::weak_ptr<Element>(wall));
  EXPECT_EQ(wall.get(), BodyLink::element(first));
  EXPECT_EQ(wall.get(), BodyLink::element(second));

  // A copy of the element has no bodies: the originals still lead to it.
  {
    ElementWall copy(*wall);
    BodyLink::attach(spare, boost::weak_ptr<Element>());
  }
  EXPECT_EQ(wall.get(), BodyLink::element(first));
  EXPECT_EQ(nullptr, BodyLink::element(spare));

  // One link freed before the element, one left on a body that outlives it.
  BodyLink::destroyBody(&world, first);
  wall.reset();
  ASSERT_NE(nullptr, BodyLink::get(second));
  EXPECT_EQ(nullptr, BodyLink::element(second));
  EXPECT_TRUE(BodyLink::get(second)->expired());
  BodyLink::detach(second);
  BodyLink::detach(spare);
  EXPECT_EQ(nullptr, BodyLink::get(second));
}

TEST(BodyLinkTest, LinkTakenOffItsBodyWhileFreesAreHeldStaysReadable) {
  b2World world(b2Vec2(0.0f, 0.0f));
  b2BodyDef def;
  b2Body *body = world.CreateBody(&def);
  boost::shared_ptr<ElementWall> wall = squareWall(0, 0, 10);
  BodyLink::attach(body, boost::weak_ptr<Element>(wall));
  BodyLink::Link *link = BodyLink::link(body);

  // Holds nest: the link outlives its body until the outer one ends, and
  // still learns that its element went.
  BodyLink::holdFrees();
  BodyLink::holdFrees();
  BodyLink::detach(body);
  EXPECT_EQ(nullptr, BodyLink::link(body));
  BodyLink::releaseFrees();
  EXPECT_EQ(wall.get(), link->element);
  EXPECT_EQ(wall.get(), link->lock().get());
  wall.reset();
  EXPECT_EQ(nullptr, link->element);
  EXPECT_TRUE(link->expired());
  BodyLink::releaseFrees();
  // An unmatched release changes nothing.
  BodyLink::releaseFrees();
}

namespace {

// Takes its bites like any test entity, and then becomes prey to another.
struct BittenBecomesPrey : TestEntity {
  using TestEntity::TestEntity;
  TestEntity *hunter = nullptr;
  void takeBite(WorldEntity &biter) override {
    TestEntity::takeBite(biter);
    if (hunter)
      hunter->interactions[this] = WorldEntity::Eat;
  }
};

// A between B (right) and C (left), touching both, in a stepped engine.
// Pairs are then reported by calling the pre-solve in a chosen order, as
// Box2D would during a step.
struct Trio {
  ElementEngine engine;
  boost::shared_ptr<BittenBecomesPrey> a{new BittenBecomesPrey(0, 0, 40, 100)};
  EntityPtr b{new TestEntity(30, 0, 40, 100)};
  EntityPtr c{new TestEntity(-30, 0, 40, 100)};

  Trio() {
    g_gameStep = 0.016;
    g_gameStepFloat = 0.016f;
    Layer *layer = engine.addLayer();
    for (const EntityPtr &e : {EntityPtr(a), b, c}) {
      layer->addElement(e);
      e->getBody()->SetLinearDamping(0);
    }
    // Everybody solid: the step only collides.
    engine.update(nullptr, 0);
  }
  b2Contact *contactWith(const TestEntity &other) {
    for (b2Contact *contact = engine.getWorld()->GetContactList(); contact;
         contact = contact->GetNext()) {
      const b2Body *x = contact->GetFixtureA()->GetBody(), *y = contact->GetFixtureB()->GetBody();
      if ((x == a->getBody() && y == other.getBody()) || (y == a->getBody() && x == other.getBody()))
        return contact;
    }
    return nullptr;
  }
  void report(const TestEntity &other) {
    b2Contact *contact = contactWith(other);
    ASSERT_NE(nullptr, contact);
    engine.getContactListener().PreSolve(contact, nullptr);
  }
};

} // namespace

TEST(ContactListener, AnEarlierOutcomeChangesWhatALaterPairDoes) {
  Trio t;
  // B bites A; the bite makes A prey to C, whose pair only collided when
  // it was reported.
  t.b->interactions[t.a.get()] = WorldEntity::Bite;
  t.a->hunter = t.c.get();
  t.report(*t.b);
  t.report(*t.c);
  t.engine.getContactListener().processContacts();
  EXPECT_EQ(1u, t.a->bitesTaken.size());
  ASSERT_EQ(1u, t.c->swallowed.size());
  EXPECT_EQ(t.a, t.c->swallowed[0]);
}

TEST(ContactListener, APairStillAppliesAfterAnEarlierOutcomeTookItsBody) {
  Trio t;
  // C eats A (A's body goes), then B bites A, still alive as an element.
  t.c->interactions[t.a.get()] = WorldEntity::Eat;
  t.b->interactions[t.a.get()] = WorldEntity::Bite;
  t.report(*t.c);
  t.report(*t.b);
  t.engine.getContactListener().processContacts();
  EXPECT_EQ(nullptr, t.a->getBody());
  EXPECT_EQ(1u, t.c->swallowed.size());
  ASSERT_EQ(1u, t.a->bitesTaken.size());
  EXPECT_EQ(t.b.get(), t.a->bitesTaken[0]);
  // The next step runs with the link gone.
  t.engine.update(nullptr, 0);
}
