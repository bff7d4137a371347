// The emitter in a small world: its cadence with a seeded generator, the
// cap on live copies, how copies vary, the rotating draw priority, the
// safety distance from a goo, and slots freed by dead copies.
#include "tests/entities/LevelPlaySupport.h"

#include "engine/platform/KRandom.h"
#include "entities/emitter/EntityEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs an emitter inside a whole level, either by ticking the level so that the emitter's own
// timer decides, or by calling emit() directly when only the copies matter. KRandom's state is not
// part of the fixture, so a test that relies on its draws seeds it first.
class Emitter : public ::testing::Test {
protected:
  // A template fish with an emitter of the given settings, put in the level.
  boost::shared_ptr<EntityProbe> source(const EntityEmitter &settings) {
    auto fish = named("fish", 0, 0, 20);
    fish->setPriority(10);
    boost::shared_ptr<EntityEmitter> emitter(new EntityEmitter(settings));
    fish->setEmitter(emitter);
    return play.add(fish);
  }
  LevelInPlay play;
};

TEST_F(Emitter, EmitsAtItsCadenceUpToItsMaximum) {
  KRandom::seed(1234);
  EntityEmitter settings;
  settings.emitMinPeriod = 1.0;
  settings.emitMaxPeriod = 1.0;
  settings.maxEntities = 3;
  auto fish = source(settings);
  EXPECT_EQ(nullptr, fish->getBody()) << "the template takes no part in the world";
  EXPECT_TRUE(fish->hasEmitter());

  std::vector<int> emittedAt;
  size_t copies = 0;
  // 600 ticks of 0.016 s are 9.6 s, time for about nine emissions at one per period, so a missing
  // cap would show.
  for (int i = 0; i < 600; ++i) {
    play.tick();
    const size_t now = play.entitiesNamed("fish").size() - 1;
    if (now != copies)
      emittedAt.push_back(i);
    copies = now;
  }
  ASSERT_EQ(3u, emittedAt.size()) << "never more than the maximum alive";
  EXPECT_LE(emittedAt[0], 63) << "the first after a random part of one period";
  // 62 ticks make 0.992 s, still short of the period; 63 make 1.008 s, so the gaps are 63 ticks.
  EXPECT_EQ(63, emittedAt[1] - emittedAt[0]) << "then one per period";
  EXPECT_EQ(63, emittedAt[2] - emittedAt[1]);
  EXPECT_EQ(3, fish->getEmitter()->getEmittedCount());

  // The same seed gives the same first emission.
  LevelInPlay again;
  // Seeded again just before the twin is made, in the same order as above. A draw slipped in
  // between could shift the sequence and the first emission with it.
  KRandom::seed(1234);
  auto twin = named("fish", 0, 0, 20);
  twin->setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter(settings)));
  again.add(twin);
  int first = -1;
  for (int i = 0; i < 80 && first < 0; ++i) {
    again.tick();
    if (twin->getEmitter()->getEmittedCount() > 0)
      first = i;
  }
  EXPECT_EQ(emittedAt[0], first);
}

TEST_F(Emitter, AnEmitterAskingEveryTickIsHeldToItsMaximum) {
  EntityEmitter settings;
  settings.emitMinPeriod = 0.0;
  // The maximum period lies below the minimum. Such a range must still end in copies up to the
  // cap, not in a stuck or runaway emitter.
  settings.emitMaxPeriod = -5.0;
  settings.maxEntities = 4;
  auto fish = source(settings);
  play.tick(50);
  EXPECT_EQ(4u, play.entitiesNamed("fish").size() - 1);

  EntityEmitter none;
  // A maximum of 0 means no copies at all, not an unlimited number: after 30 s the template is
  // still alone.
  none.maxEntities = 0;
  LevelInPlay other;
  auto idle = named("fish", 0, 0, 20);
  idle->setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter(none)));
  other.add(idle);
  other.run(30.0);
  EXPECT_EQ(1u, other.entitiesNamed("fish").size());
}

TEST_F(Emitter, CopiesVaryWithinTheirRangesAndAreNoEmitters) {
  KRandom::seed(99);
  EntityEmitter settings;
  settings.minSizeMult = 0.5;
  settings.maxSizeMult = 2.0;
  settings.emitWidth = 100.0;
  settings.emitHeight = 40.0;
  settings.redRange = 0.3;
  settings.opacityRange = 0.5;
  // This range is the full spread around 0: 60 gives -30 to 30. redRange counts to each side
  // instead: 0.5 with 0.3 gives 0.2 to 0.8.
  settings.initialAngularVelRange = 60.0;
  settings.maxEntities = 100;
  auto fish = source(settings);
  fish->setColour(Colour(0.5f, 1.0f, 1.0f, 0.8f));
  bool someSmaller = false, someLarger = false;
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(fish->getEmitter()->emit());
  for (const ElementEntityPtr &copy : fish->getEmitter()->getEmitted()) {
    EXPECT_FALSE(copy->hasEmitter());
    EXPECT_TRUE(copy->isFreshSpawn());
    EXPECT_EQ(&play.level, copy->getLevel());
    EXPECT_GE(copy->getWidth(), 10.0 - 1e-9);
    EXPECT_LE(copy->getWidth(), 40.0 + 1e-9);
    // The bounds alone would also accept copies of one single size, so at least one clearly small
    // and one clearly large copy is required.
    someSmaller = someSmaller || copy->getWidth() < 15.0;
    someLarger = someLarger || copy->getWidth() > 30.0;
    EXPECT_NEAR(copy->widthToArea(copy->getWidth()), copy->getArea(), 1e-6) << "area follows";
    EXPECT_GE(copy->getColour().r, 0.2f - 1e-6f);
    EXPECT_LE(copy->getColour().r, 0.8f + 1e-6f);
    EXPECT_EQ(1.0f, copy->getColour().g) << "clamped to 1";
    EXPECT_LE(std::fabs(copy->getInitialAngularVelocity()), 30.0);
    EXPECT_EQ(0, play.engine().findLayerIndex(copy.get()));
  }
  EXPECT_TRUE(someSmaller && someLarger);
}

TEST_F(Emitter, DrawPriorityRotatesThroughItsRange) {
  struct Case {
    // The offset steps from 0 to the range, both ends included, then starts over: 3 gives four
    // values, -2 counts down through three, and 0 stays put.
    int range;
    std::vector<int> offsets;
  } cases[] = {{3, {0, 1, 2, 3, 0, 1}}, {-2, {0, -1, -2, 0, -1}}, {0, {0, 0, 0}}};
  for (const Case &c : cases) {
    EntityEmitter settings;
    settings.priorityRange = c.range;
    settings.maxEntities = 100;
    LevelInPlay level;
    auto fish = named("fish", 0, 0, 20);
    fish->setPriority(10);
    fish->setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter(settings)));
    level.add(fish);
    std::vector<int> got;
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      ASSERT_TRUE(fish->getEmitter()->emit());
      got.push_back(fish->getEmitter()->getEmitted().back()->getPriority() - 10);
    }
    EXPECT_EQ(c.offsets, got) << "range " << c.range;
  }
}

TEST_F(Emitter, ADeadlyEmitterWaitsUntilTheGooIsFarEnough) {
  EntityEmitter settings;
  settings.emitMinPeriod = 0.0;
  settings.emitMaxPeriod = 0.0;
  // The goo stands only in the window's list, not in the level. The distance is between the edges:
  // 200 - 20 - 10 = 170 is too near.
  auto goo = named("goo", 200, 0, 40);
  play.window.goos.push_back(goo.get());
  auto fish = named("fish", 0, 0, 20);
  fish->setAlwaysDeadly(true);
  fish->setEmitter(boost::shared_ptr<EntityEmitter>(new EntityEmitter(settings)));
  play.add(fish);
  play.tick(30);
  EXPECT_EQ(0, fish->getEmitter()->getEmittedCount()) << "refused next to the goo";
  goo->setPosition(Point(400, 0)); // 400 - 20 - 10 = 370 apart
  play.tick();
  EXPECT_EQ(1, fish->getEmitter()->getEmittedCount()) << "at once";
}

TEST_F(Emitter, ADeadCopyFreesItsSlotAtTheNextPurge) {
  EntityEmitter settings;
  settings.emitMinPeriod = 0.0;
  settings.emitMaxPeriod = 0.0;
  settings.maxEntities = 2;
  settings.emitWidth = 400.0; // apart, so that they do not push each other
  auto fish = source(settings);
  play.tick(5);
  ASSERT_EQ(2, fish->getEmitter()->getEmittedCount());
  fish->getEmitter()->getEmitted()[0]->explode();
  play.run(3.1);
  // The count is 2 before and after the purge, so it cannot show the exchange by itself; the dead
  // copy being gone from the list does.
  EXPECT_EQ(2, fish->getEmitter()->getEmittedCount()) << "purged and replaced";
  EXPECT_FALSE(fish->getEmitter()->getEmitted()[0]->isDead());
  EXPECT_FALSE(fish->getEmitter()->getEmitted()[1]->isDead());
}

TEST_F(Emitter, ACopiedEmitterBelongsToTheCopyAndHasEmittedNothing) {
  EntityEmitter settings;
  settings.maxEntities = 7;
  settings.emitMinPeriod = 0.0;
  settings.emitMaxPeriod = 0.0;
  auto fish = source(settings);
  play.tick(3);
  ASSERT_GT(fish->getEmitter()->getEmittedCount(), 0);
  // The copy needs an emitter of its own, with the settings but without the emitted list. A shared
  // one would have the wrong owner and count the template's copies against the cap.
  ElementEntityPtr copy = fish->cloneInto();
  ASSERT_TRUE(copy->getEmitter());
  EXPECT_NE(fish->getEmitter(), copy->getEmitter());
  EXPECT_EQ(copy.get(), copy->getEmitter()->getOwner());
  EXPECT_EQ(0, copy->getEmitter()->getEmittedCount());
  EXPECT_EQ(7, copy->getEmitter()->maxEntities);
  copy->releaseLinks();
  EXPECT_FALSE(copy->hasEmitter());
}

} // namespace
