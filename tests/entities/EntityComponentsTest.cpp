/*
 * Exercises the parts an entity can carry: tint, goo sounds, turn blocking, ground contact, water
 * pull and the mass boost. Parts that only count time or choose sounds are driven by hand on a
 * bare probe without a body. Where contacts matter, the probes are added to a world so that they
 * overlap, one tick lets Box2D find the contacts, and then the part's own update is called
 * repeatedly while the world stands still. Most expected values follow from counting those updates
 * at 0.016 s apiece.
 */
#include "tests/entities/PlayTestSupport.h"

#include "entities/components/EntityColourModifier.h"
#include "entities/components/EntityOnGround.h"
#include "entities/components/GooSoundSet.h"
#include "entities/components/PushBooster.h"
#include "entities/controllers/EntityController.h"
#include "entities/controllers/ImpactTracker.h"
#include "gui/data/XmlDocument.h"
#include "world/level/Level.h"
#include "world/walls/ElementWall.h"

#include <gtest/gtest.h>

namespace {

constexpr double kScale = ShapeDefs::kPhysicsScale;

// --- colour modifier --------------------------------------------------------

TEST(ColourModifier, OneMealFadesInHoldsAndFadesOutWithin2Point5Seconds) {
  NormalStep step;
  EntityProbe eater, victim;
  eater.setArea(300);
  // The weight is three times the victim's share of the eater's area: 3 x 100 / 300 = 1. In the
  // next test an area of 200 gives 2 and an area of 3 gives 0.03.
  victim.setArea(100); // weight 1
  victim.setBaseColour(Colour(1, 0.5f, 1, 1));
  victim.setColour(Colour(1, 0.2f, 0, 1)); // drawn (1, 0.1, 0)
  EntityColourModifier m;
  m.addTint(eater, victim);
  ASSERT_EQ(m.getEntries().size(), 1u);
  EXPECT_DOUBLE_EQ(m.getEntries()[0].weight, 1.0);

  // The intensity rises over 0.15 s, stays at 1, then falls from 1.5 s on to reach 0 at 2.5 s. At
  // 0.08 s it is 0.533, so red is 0.7 + 0.3 x 0.533 = 0.86; at 2.0 s it is 0.5.
  struct Row {
    double age;
    double red; // grey 0.7 mixed toward 1.0 by the intensity
  } rows[] = {{0.016, 0.7 + 0.3 * 0.016 / 0.15},
              {0.08, 0.7 + 0.3 * 0.08 / 0.15},
              {0.16, 1.0},
              {1.0, 1.0},
              {1.488, 1.0},
              {2.0, 0.7 + 0.3 * 0.5},
              {2.4, 0.7 + 0.3 * 0.1},
              {2.496, 0.7 + 0.3 * 0.004}};
  double age = 0.0;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.age);
    // The small margin keeps rounding in the sum from adding one update too many. 1.0 is no
    // multiple of 0.016 and is checked at 1.008, which changes nothing while the intensity is
    // level.
    while (age < r.age - 1e-9) {
      m.update(eater);
      age += 0.016;
    }
    EXPECT_NEAR(m.getRed(), r.red, 1e-6);
    const double f = (m.getRed() - 0.7) / 0.3;
    EXPECT_NEAR(m.getGreen(), 0.7 + f * (0.1 - 0.7), 1e-6);
    EXPECT_NEAR(m.getBlue(), 0.7 - f * 0.7, 1e-6);
  }
  // Past 2.5 s the entry is gone and the tint is grey again.
  for (int i = 0; i < 3; ++i)
    m.update(eater);
  EXPECT_TRUE(m.getEntries().empty());
  EXPECT_DOUBLE_EQ(m.getRed(), 0.7);
}

TEST(ColourModifier, WeightsMixColoursAndSmallMealsBarelyShow) {
  NormalStep step;
  EntityProbe eater, red, blue, crumb;
  eater.setArea(300);
  red.setArea(100);
  red.setBaseColour(Colour(1, 0, 0, 1));
  blue.setArea(200);
  blue.setBaseColour(Colour(0, 0, 1, 1));
  crumb.setArea(3); // weight 0.03
  crumb.setBaseColour(Colour(0, 0, 0, 1));
  EntityColourModifier two;
  two.addTint(eater, red);
  two.addTint(eater, blue);
  EntityColourModifier tiny;
  tiny.addTint(eater, crumb);
  // 20 updates are 0.32 s: past the fade-in and well before the fade-out.
  for (int i = 0; i < 20; ++i) {
    two.update(eater);
    tiny.update(eater);
  }
  // Weights 1 and 2: one third red, two thirds blue, fully mixed in.
  EXPECT_NEAR(two.getRed(), 1.0 / 3.0, 1e-9);
  EXPECT_NEAR(two.getBlue(), 2.0 / 3.0, 1e-9);
  EXPECT_NEAR(two.getGreen(), 0.0, 1e-9);
  // The weights add up to less than 1 here, so the mix is held to that sum: black at 0.03 leaves
  // 0.97 of the grey.
  EXPECT_NEAR(tiny.getRed(), 0.97 * 0.7, 1e-9);

  // Assign carries a flush over; a copied entity starts grey.
  EntityColourModifier carried;
  carried.assign(two);
  EXPECT_EQ(carried.getEntries().size(), 2u);
  EXPECT_DOUBLE_EQ(carried.getRed(), two.getRed());
  eater.createColourModifier();
  eater.getColourModifier()->assign(two);
  EntityProbe copy(eater);
  ASSERT_NE(copy.getColourModifier(), nullptr);
  EXPECT_NE(copy.getColourModifier(), eater.getColourModifier());
  EXPECT_TRUE(copy.getColourModifier()->getEntries().empty());
  EXPECT_DOUBLE_EQ(copy.getColourModifier()->getRed(), 0.7);
}

TEST(ColourModifier, EntityTakesTheTintIntoItsColourKeepingAlpha) {
  NormalStep step;
  EntityProbe goo;
  goo.setColour(Colour(1, 1, 1, 0.5f));
  goo.createColourModifier();
  goo.update();
  EXPECT_FLOAT_EQ(goo.getColour().r, 0.7f);
  EXPECT_FLOAT_EQ(goo.getColour().b, 0.7f);
  EXPECT_FLOAT_EQ(goo.getColour().a, 0.5f);
}

// --- goo sound set ----------------------------------------------------------

TEST(GooSoundSet, WhichSoundMayCutOffWhich) {
  struct Case {
    const char *name;
    const char *playingBefore; // nullptr: none
    const char *call;
    bool plays;
    const char *stopped; // nullptr: none
  } cases[] = {
      {"hurt while dying is ignored", "goodie1", "hurt", false, nullptr},
      {"hurt while hurt is ignored", "goohurt1", "hurt", false, nullptr},
      {"hurt silences yum", "gooyumyum1", "hurt", true, "gooyumyum1"},
      {"die while hurt plays and stops hurt", "goohurt1", "die", true, "goohurt1"},
      {"die silences yum", "gooyumyum1", "die", true, "gooyumyum1"},
      {"yum during victory is ignored", "goovictory1", "yum", false, nullptr},
      {"yum while dying is ignored", "goodie1", "yum", false, nullptr},
      {"yum silences hurt", "goohurt1", "yum", true, "goohurt1"},
      {"victory silences yum", "gooyumyum1", "victory", true, "gooyumyum1"},
      {"victory silences hurt", "goohurt1", "victory", true, "goohurt1"},
  };
  const std::map<std::string, std::string> soundOf = {
      {"hurt", "goohurt1"}, {"die", "goodie1"}, {"yum", "gooyumyum1"}, {"victory", "goovictory1"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // New sounds for each case, so the counters start at 0. They must exist before loadPlayer1(),
    // which looks the effects up by name.
    FakeSounds sounds{{"goodie1", "goohurt1", "goovictory1", "gooyumyum1"}, {}};
    EntityProbe goo;
    GooSoundSet set;
    set.loadPlayer1(&goo);
    // Only the flag is raised, so plays still counts just the call under test.
    if (c.playingBefore)
      sounds.effect(c.playingBefore)->playing = true;
    const std::string call = c.call;
    if (call == "hurt")
      set.playHurt();
    else if (call == "die")
      set.playDie();
    else if (call == "yum")
      set.playYum();
    else
      set.playVictory();
    FakeEffect *played = sounds.effect(soundOf.at(call));
    EXPECT_EQ(played->plays.size(), c.plays ? 1u : 0u);
    for (auto &entry : sounds.effects) {
      // c.stopped is tested first because comparing a std::string with a null pointer is
      // undefined.
      const bool shouldStop = c.stopped && entry.first == c.stopped;
      EXPECT_EQ(entry.second->stops, shouldStop ? 1 : 0) << entry.first;
    }
  }
}

TEST(GooSoundSet, PlayersHaveTheirOwnSoundsAndAnEmptySetIsSilent) {
  FakeSounds sounds{{"goodie1", "goodie2", "goovictory2", "goohurt2"}, {}};
  EntityProbe goo;
  GooSoundSet second;
  second.loadPlayer2(&goo);
  EXPECT_EQ(second.getDieSound(), sounds.effect("goodie2"));
  EXPECT_EQ(second.getHurtSound(), sounds.effect("goohurt2"));
  // A name the table lacks leaves the slot empty, and it plays nothing.
  EXPECT_EQ(second.getYumSound(), nullptr);
  second.playYum();
  second.playVictory();
  EXPECT_EQ(sounds.effect("goovictory2")->plays, std::vector<float>{1.0f});
  EXPECT_EQ(sounds.effect("goovictory2")->pans, std::vector<float>{0.0f});

  // A cloned goo gets a set of its own that nobody loaded.
  goo.createSoundSet();
  goo.getSoundSet()->loadPlayer1(&goo);
  EntityProbe clone(goo);
  ASSERT_NE(clone.getSoundSet(), nullptr);
  EXPECT_EQ(clone.getSoundSet()->getOwner(), nullptr);
  // If the clone shared the set or its effects, goodie1 would be heard here.
  clone.getSoundSet()->playDie();
  EXPECT_TRUE(sounds.effect("goodie1")->plays.empty());
  goo.getSoundSet()->clear();
  goo.getSoundSet()->playDie();
  EXPECT_TRUE(sounds.effect("goodie1")->plays.empty());
}

// --- impact tracker ---------------------------------------------------------

class ImpactTest : public ::testing::Test {
protected:
  // Turns hard (or not) against the other for that many seconds.
  void press(ElementEntity &e, double seconds, double turn) {
    // The world is not ticked in here, so the contact made earlier holds for the whole press. The
    // number of updates rounds up: 0.2 s takes 13 updates, or 0.208 s.
    for (double t = 0.0; t < seconds - 1e-9; t += 0.016) {
      e.getImpactTracker()->noteTurn(turn, 0.0);
      e.getImpactTracker()->update(e);
    }
  }
  boost::shared_ptr<EntityProbe> pressedAgainst(const boost::shared_ptr<EntityProbe> &other) {
    auto e = world.add(roundProbe(0, 0, 40));
    e->createImpactTracker();
    world.add(other);
    world.tick();
    e->getImpactTracker()->update(*e); // the tick's own update
    return e;
  }

  NormalStep step;
  SmallWorld world;
};

TEST_F(ImpactTest, HardTurningAgainstAnotherEntityForTwoSecondsBlocksForOne) {
  auto e = pressedAgainst(roundProbe(36, 0, 40));
  ImpactTracker &tracker = *e->getImpactTracker();
  ASSERT_FALSE(tracker.isBlocked());
  press(*e, 2.1, 15);
  EXPECT_FALSE(tracker.isBlocked()) << "15 degrees never counts";
  // Time spent turning hard adds up over the calls: 1.904 s is short of 2 s, and 0.208 s more
  // makes 2.112 s. Had the 15 degrees counted, the tracker would be blocked already.
  press(*e, 1.9, 25);
  EXPECT_FALSE(tracker.isBlocked());
  press(*e, 0.2, 25);
  EXPECT_TRUE(tracker.isBlocked());
  // Released: blocked for the rest of the second, then free.
  press(*e, 0.9, 0);
  EXPECT_TRUE(tracker.isBlocked());
  press(*e, 0.15, 0);
  EXPECT_FALSE(tracker.isBlocked());
}

TEST_F(ImpactTest, WallsAndTheGooNeverBlock) {
  auto goo = roundProbe(36, 0, 40);
  goo->setIsPlayer(true);
  auto e = pressedAgainst(goo);
  boost::shared_ptr<ElementWall> wall(new ElementWall());
  wall->setPosition(Point(-39, 0));
  wall->setWidth(40);
  wall->setHeight(40);
  boost::shared_ptr<ShapeDefConPoly> square(new ShapeDefConPoly());
  // A unit square around the origin, stretched by the wall's width and height of 40, so that its
  // right face at -19 overlaps e by 1.
  for (Point p : {Point(-0.5, -0.5), Point(0.5, -0.5), Point(0.5, 0.5), Point(-0.5, 0.5)})
    square->addVertex(p, false);
  wall->getShapes().shapes.push_back(square);
  world.add(wall);
  world.tick();
  // Both contacts must be there, or the missing block below would prove nothing.
  ASSERT_TRUE(e->isTouching(*goo));
  ASSERT_EQ(e->countStaticContacts(), 1);
  press(*e, 3.0, 90);
  EXPECT_FALSE(e->getImpactTracker()->isBlocked());
}

TEST(ImpactTracker, AvoidFlagBlocksForItsOwnTickOnly) {
  NormalStep step;
  EntityProbe e;
  ImpactTracker tracker;
  // The tracker stands alone here: with no body and no world only the raised flag can block, and
  // the next update clears it.
  tracker.update(e);
  EXPECT_FALSE(tracker.isBlocked());
  tracker.raiseAvoidFlag();
  EXPECT_TRUE(tracker.isBlocked());
  tracker.update(e);
  EXPECT_FALSE(tracker.isBlocked());
}

// --- on ground, water, push booster -------------------------------------

void readProperties(Level &level, bool sideScroll) {
  XmlDocument doc;
  // The water line goes to y = 0, so a positive y is under water.
  doc.parse(std::string("<level sidescroll=\"") + (sideScroll ? "true" : "false") +
            "\" waterlevel=\"0\"/>");
  XmlElement root = doc.getRootElement();
  level.readXml(root);
}

TEST(EntityOnGround, GroundBelowCountsOnlyInSideScrollingLevels) {
  NormalStep step;
  for (bool sideScroll : {true, false}) {
    SCOPED_TRACE(sideScroll);
    SmallWorld world;
    Level level;
    readProperties(level, sideScroll);
    auto goo = roundProbe(0, 0, 40);
    goo->setLevel(&level);
    goo->createOnGround();
    world.add(goo);
    // Floor below; a wall to the side, whose contact is not ground.
    world.add(boxProbe(0, 39, 100, 40));
    world.add(boxProbe(-39, 0, 40, 20));
    world.tick();
    // Both contacts exist in either kind of level, so a false flag comes from the level's setting
    // and not from a missing floor.
    ASSERT_EQ(goo->countStaticContacts(), 2);
    EntityOnGround &ground = *goo->getOnGround();
    EXPECT_EQ(ground.getFlag(), sideScroll);
    EXPECT_EQ(ground.isOnGround(), sideScroll);
    if (!sideScroll)
      continue;
    EXPECT_NEAR(ground.getNormal().x, 0, 0.05);
    EXPECT_NEAR(ground.getNormal().y, -1, 0.05);
    // Lifted off: still on the ground for 0.1 s.
    goo->getBody()->SetTransform(b2Vec2(0, -3.0f), 0);
    // Six updates are 0.096 s, inside the 0.1 s; the seventh makes 0.112 s and ends it.
    for (int i = 0; i < 6; ++i)
      ground.update(*goo);
    EXPECT_FALSE(ground.getFlag());
    EXPECT_TRUE(ground.isOnGround());
    ground.update(*goo);
    EXPECT_FALSE(ground.isOnGround());
  }
}

TEST(WaterForce, PullsDownAboveTheWaterLineAtFullStrengthFromTenUnits) {
  NormalStep step;
  struct Case {
    // The pull depends on the height of the centre over the line, divided by 10 and capped at 1:
    // -5 gives 0.5. At -10 the circle still dips 10 below the line and yet gets the full pull.
    double y;
    double strength; // of 3500 x 0.03 per unit mass
  } cases[] = {{-50, 1.0}, {-10, 1.0}, {-5, 0.5}, {20, 0.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.y);
    SmallWorld world;
    Level level;
    readProperties(level, true);
    auto e = roundProbe(0, c.y, 40);
    e->setLevel(&level);
    e->addWaterForceAt(true, Point(), 3500, 0);
    world.add(e);
    e->update();
    world.physics().Step(0.016f, 8, 3);
    // Full strength gives 3500 x 0.03 x 0.016 = 1.68 m/s after one step. The strength is per unit
    // mass, so the size of the circle does not enter.
    const double expected = c.strength * 3500 * kScale * 0.016;
    // Below the line the damping is 2; above it 0.
    EXPECT_NEAR(e->getBody()->GetLinearVelocity().y, expected, expected * 0.001 + 1e-6);
    EXPECT_FLOAT_EQ(e->getBody()->GetLinearDamping(), c.y > 0 ? 2.0f : 0.0f);
  }
}

// Targets one entity.
class TargetingController : public EntityController {
public:
  // The target is not owned and must outlive the controller and its clones. Null matches no real
  // entity, which serves the case without an attacker.
  explicit TargetingController(const ElementEntity *target) : target(target) { setFirst(true); }
  bool isTargeting(const ElementEntity *e) const override { return e == target; }
  int getKind() const override { return Attack; }
  EntityControllerPtr clone() const override {
    return EntityControllerPtr(new TargetingController(*this));
  }
  const ElementEntity *target;
};

TEST(PushBooster, HeavierWhilePushingAnAttackerAndHeldByAnother) {
  NormalStep step;
  struct Case {
    const char *name;
    // The limit is 60 / base, held between 1 and 10; -1 asks the test to work it out. Width 40 has
    // a base of 1.13, so 53 is cut to 10. Width 168 has 19.95 and gets 3.01. Width 300 has 63.6
    // and stays at 1.
    double width;
    bool attacked, held;
    double finalFactor;
  } cases[] = {
      {"pushing and held: up to 10", 40, true, true, 10.0},
      {"base mass about 20: up to 60 / base", 168, true, true, -1},
      {"base mass of 60 or more: never raised", 300, true, true, 1.0},
      {"not held: nothing", 40, true, false, 1.0},
      {"the other does not target it: nothing", 40, false, true, 1.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SmallWorld world;
    auto goo = roundProbe(0, 0, c.width);
    goo->createPushBooster();
    world.add(goo);
    const double r = c.width / 2;
    auto attacker = world.add(roundProbe(r + 18, 0, 40));
    attacker->addController(
        EntityControllerPtr(new TargetingController(c.attacked ? goo.get() : nullptr)));
    if (c.held)
      world.add(roundProbe(-r - 18, 0, 40));
    world.tick();
    PushBooster &booster = *goo->getPushBooster();
    const double base = booster.getBaseMass();
    EXPECT_NEAR(base, 3.14159265 * r * kScale * r * kScale, base * 1e-4);
    // 400 updates are 6.4 s, enough for the factor to settle at its final value.
    for (int i = 0; i < 400; ++i)
      booster.update(*goo);
    const double expected = c.finalFactor < 0 ? 60.0 / base : c.finalFactor;
    EXPECT_NEAR(booster.getMassFactor(), expected, 1e-6);
    EXPECT_NEAR(goo->getBody()->GetMass(), base * expected, base * expected * 1e-5);
    // A body rebuilt at another size takes its new mass as the base.
    goo->setWidth(c.width * 1.1);
    goo->refresh();
    // The boost of the old body must not be counted into the new base: going from width 40 to 44
    // raises it by 1.21, from 1.13 to 1.37.
    EXPECT_NEAR(booster.getBaseMass(), goo->getBody()->GetMass(), 1e-6);
  }
}

} // namespace
