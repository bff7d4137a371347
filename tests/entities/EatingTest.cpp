#include "tests/entities/PlayTestSupport.h"

#include "entities/components/EntityColourModifier.h"
#include "entities/components/GooSoundSet.h"
#include "entities/components/StomachMeter.h"
#include "entities/types/EntityAICategories.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Two or three round entities touching in a real world, one tick at a time.
class EatingTest : public ::testing::Test {
protected:
  EatingTest() { EntityAICategories::deleteInstance(); }
  ~EatingTest() override { EntityAICategories::deleteInstance(); }

  boost::shared_ptr<EntityProbe> entity(const char *name, double x, double width) {
    boost::shared_ptr<EntityProbe> e = roundProbe(x, 0, width);
    e->setName(name, true);
    return e;
  }

  NormalStep step;
  FakeSounds sounds{{"puff", "crunch", "ouch", "boom", "goodie1", "goohurt1"}, {}};
  PlayWindow window{&sounds};
  SmallWorld world;
};

TEST_F(EatingTest, EaterSwallowsASmallerEntityOverHalfASecond) {
  auto eater = entity("fish", 0, 40);
  auto victim = entity("shrimp", 25, 20);
  eater->addInteractionRuleAll(SizeSmaller, WorldEntity::Eat);
  victim->setEatenSound("crunch");
  world.add(eater);
  world.add(victim);
  ASSERT_TRUE(victim->getBody());
  const double victimArea = victim->getArea();
  const double eaterArea = eater->getArea();

  world.tick();
  // Eaten after the step: dead, removed, no body, in the eater's list.
  EXPECT_TRUE(victim->isDead());
  EXPECT_TRUE(victim->isRemoved());
  EXPECT_TRUE(victim->isBeingSwallowed());
  EXPECT_EQ(victim->getBody(), nullptr);
  EXPECT_EQ(world.physics().GetBodyCount(), 1);
  ASSERT_EQ(eater->getSwallowed().size(), 1u);
  EXPECT_EQ(eater->getSwallowed()[0], victim);
  EXPECT_EQ(sounds.effect("crunch")->plays.size(), 1u);
  // Not a grower: its area stays, but the display swells from 0 hold time.
  EXPECT_DOUBLE_EQ(eater->getArea(), eaterArea);
  EXPECT_LT(eater->sizing.holdTimer, 0.1);
  // A non-player's meal is neither booked nor puffed.
  EXPECT_TRUE(window.eaten.empty());
  EXPECT_TRUE(sounds.effect("puff")->plays.empty());

  // The victim shrinks toward the eater and is dropped after 0.5 s.
  world.tick(10);
  EXPECT_LT(victim->getArea(), victimArea * 0.8);
  EXPECT_GT(victim->getArea(), 0.0);
  const Point e = eater->getPosition(), v = victim->getPosition();
  EXPECT_LT(std::hypot(v.x - e.x, v.y - e.y), 25.0);
  world.tick(30);
  EXPECT_TRUE(eater->getSwallowed().empty());
  EXPECT_LT(victim->getArea(), victimArea * 0.01);
}

TEST_F(EatingTest, ThreeBodiesOneVictimIsEatenOnce) {
  // Two eaters touch the same victim in one step: the second eat finds it
  // dead and does nothing.
  auto left = entity("fish", -22, 40);
  auto right = entity("fish", 22, 40);
  auto victim = entity("shrimp", 0, 10);
  left->addInteractionRuleAll(SizeSmaller, WorldEntity::Eat);
  right->addInteractionRuleAll(SizeSmaller, WorldEntity::Eat);
  left->setGrowsByEating(true);
  right->setGrowsByEating(true);
  world.add(left);
  world.add(right);
  world.add(victim);
  const double before = left->getArea() + right->getArea();
  const double meal = victim->getArea() * window.levelRate;
  world.tick();
  EXPECT_TRUE(victim->isDead());
  EXPECT_EQ(left->getSwallowed().size() + right->getSwallowed().size(), 1u);
  EXPECT_NEAR(left->getArea() + right->getArea(), before + meal, 1e-9) << "only one eater grew";
}

TEST_F(EatingTest, PlayerGrowsBooksTheMealAndPuffs) {
  Level level;
  level.setTriggerArea(1000000);
  auto goo = entity("goo", 0, 40);
  goo->setIsPlayer(true);
  goo->setLevel(&level);
  goo->setGrowsByEating(true);
  goo->createStomach();
  goo->createColourModifier();
  goo->addInteractionRuleAll(SizeSmaller, WorldEntity::Eat);
  window.goos.push_back(goo.get());
  auto victim = entity("shrimp", 25, 20);
  victim->setBaseColour(Colour(1, 0, 0, 1));
  world.add(goo);
  world.add(victim);
  const double a = goo->getArea(), v = victim->getArea();
  window.shared = 1.0;

  world.tick();
  ASSERT_TRUE(victim->isDead());
  // Player growth uses the rate for its size; the shared size grows by the
  // level rate.
  EXPECT_NEAR(goo->getArea(), a + v * window.sizeRate, 1e-9);
  EXPECT_NEAR(goo->getHeldArea(), a + v * window.sizeRate + v * 0.5, 1e-9);
  EXPECT_NEAR(window.shared, 1.0 + v * window.levelRate, 1e-9);
  ASSERT_EQ(window.eaten.size(), 1u);
  EXPECT_EQ(window.eaten[0], std::make_pair(0, std::string("shrimp")));
  ASSERT_EQ(sounds.effect("puff")->plays.size(), 1u);
  // 0.7 times the victim's own effect level, at its size.
  const double effectLevel =
      0.3 + 0.7 * std::min(std::max((std::sqrt(v) - 20.0) / 50.0, 0.0), 1.0);
  EXPECT_FLOAT_EQ(sounds.effect("puff")->plays[0], 0.7f * static_cast<float>(effectLevel));
  // In the stomach, less one tick's drain.
  EXPECT_NEAR(goo->getStomach()->getContent(), v - 0.55 * goo->getArea() * 0.016, 1e-9);
  // The meal tints the goo toward red.
  EXPECT_GT(goo->getColour().r, goo->getColour().g);
}

TEST_F(EatingTest, GrowthIsCappedByTheTriggerAreaOnlyWhenThereIsOne) {
  struct Case {
    const char *name;
    double trigger;
    double eaterArea;
    double expected; // -1: uncapped
  } cases[] = {
      {"cap at 1.25 x trigger", 1000, 1200, 1250},
      {"no goal (0): no cap", 0, 1200, -1},
      {"an area already past the cap is kept", 1000, 1300, 1300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Level level;
    level.setTriggerArea(c.trigger);
    EntityProbe eater, victim;
    eater.setLevel(&level);
    eater.setGrowsByEating(true);
    eater.setArea(c.eaterArea);
    victim.setArea(400);
    boost::shared_ptr<EntityProbe> v(new EntityProbe(victim));
    boost::shared_ptr<EntityProbe> e(new EntityProbe(eater));
    e->setLevel(&level);
    e->eat(v, e);
    const double uncapped = c.eaterArea + 400 * window.levelRate;
    EXPECT_DOUBLE_EQ(e->getArea(), c.expected < 0 ? uncapped : c.expected);
  }
}

TEST_F(EatingTest, BiteTakesItsShareOncePerInterval) {
  auto biter = entity("shark", 0, 40);
  auto victim = entity("whale", 36, 40);
  biter->addInteractionRuleAll(SizeAll, WorldEntity::Bite);
  biter->setBiteFraction(0.1);
  victim->setBittenSound("ouch");
  victim->setInitialArea(victim->getArea() * 0.85);
  world.add(biter);
  world.add(victim);
  const double a = victim->getArea();

  world.tick();
  EXPECT_FALSE(victim->isDead());
  EXPECT_NEAR(victim->getArea(), a * 0.9, 1e-9);
  EXPECT_EQ(sounds.effect("ouch")->plays.size(), 1u);
  // Still touching: nothing more for 1.5 s.
  world.tick(20);
  EXPECT_NEAR(victim->getArea(), a * 0.9, 1e-9);
  EXPECT_EQ(sounds.effect("ouch")->plays.size(), 1u);
  // Next bite after the interval, but never below the initial area.
  victim->life.sinceBite = 2.0;
  world.tick();
  EXPECT_NEAR(victim->getArea(), a * 0.85, 1e-9);
}

TEST_F(EatingTest, BittenPlayerUsesItsSoundSetAndLosesSharedSize) {
  auto biter = entity("shark", 0, 40);
  auto goo = entity("goo", 36, 40);
  goo->setIsPlayer(true);
  goo->createSoundSet();
  goo->getSoundSet()->loadPlayer1(goo.get());
  goo->setBittenSound("ouch");
  window.goos.push_back(goo.get());
  biter->addInteractionRuleAll(SizeAll, WorldEntity::Bite);
  biter->setBiteFraction(0.2);
  world.add(biter);
  world.add(goo);
  window.shared = 10.0;
  world.tick();
  EXPECT_EQ(sounds.effect("goohurt1")->plays.size(), 1u);
  EXPECT_TRUE(sounds.effect("ouch")->plays.empty());
  EXPECT_NEAR(window.shared, 8.0, 1e-9);
}

TEST_F(EatingTest, ExplodingEntityGoesAtOnceAndOnlyOnce) {
  auto mine = entity("mine", 0, 30);
  auto ship = entity("ship", 30, 40);
  mine->addInteractionRuleAll(SizeAll, WorldEntity::Explode);
  mine->setExplodeSound("boom");
  world.add(mine);
  world.add(ship);
  world.tick();
  EXPECT_TRUE(mine->isDead());
  EXPECT_TRUE(mine->isRemoved());
  EXPECT_EQ(mine->getBody(), nullptr);
  EXPECT_FALSE(ship->isDead());
  EXPECT_EQ(sounds.effect("boom")->plays.size(), 1u);
  mine->explode();
  EXPECT_EQ(sounds.effect("boom")->plays.size(), 1u);
  // A victim being swallowed does not explode either.
  auto swallowed = entity("mine", 300, 10);
  swallowed->life.beingSwallowed = true;
  swallowed->explode();
  EXPECT_FALSE(swallowed->isDead());
}

TEST_F(EatingTest, EatenGooPlaysItsDieSound) {
  auto shark = entity("shark", 0, 60);
  auto goo = entity("goo", 0, 20);
  goo->setIsPlayer(true);
  goo->createSoundSet();
  goo->getSoundSet()->loadPlayer1(goo.get());
  goo->setEatenSound("crunch");
  boost::shared_ptr<EntityProbe> s = shark;
  s->eat(goo, s);
  EXPECT_EQ(sounds.effect("goodie1")->plays.size(), 1u);
  EXPECT_TRUE(sounds.effect("crunch")->plays.empty());
}

TEST(StomachMeter, YumOnlyOnceInTenSeconds) {
  NormalStep step;
  FakeSounds sounds{{"gooyumyum1"}, {}};
  EntityProbe owner, victim;
  owner.setArea(100);
  victim.setArea(300);
  owner.createStomach();
  owner.createSoundSet();
  owner.getSoundSet()->loadPlayer1(&owner);
  StomachMeter &stomach = *owner.getStomach();

  // Three times its own area: yum, content emptied.
  stomach.add(victim);
  stomach.update(owner);
  EXPECT_EQ(sounds.effect("gooyumyum1")->plays.size(), 1u);
  EXPECT_DOUBLE_EQ(stomach.getContent(), 0.0);
  // Again within 10 s: no yum, the content is cut to 1.5 x the area and
  // drains by 0.55 x the area per second.
  sounds.effect("gooyumyum1")->playing = false;
  stomach.add(victim);
  stomach.update(owner);
  EXPECT_EQ(sounds.effect("gooyumyum1")->plays.size(), 1u);
  EXPECT_NEAR(stomach.getContent(), 150 - 0.55 * 100 * 0.016, 1e-9);
  // After 10 s it fires again.
  for (int i = 0; i < 630; ++i)
    stomach.update(owner);
  EXPECT_DOUBLE_EQ(stomach.getContent(), 0.0);
  stomach.add(victim);
  stomach.update(owner);
  EXPECT_EQ(sounds.effect("gooyumyum1")->plays.size(), 2u);
  // A dead owner never burps.
  owner.life.dead = true;
  for (int i = 0; i < 700; ++i)
    stomach.update(owner);
  stomach.add(victim);
  stomach.update(owner);
  EXPECT_EQ(sounds.effect("gooyumyum1")->plays.size(), 2u);
}

} // namespace
