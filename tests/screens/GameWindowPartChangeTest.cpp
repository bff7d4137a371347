// What the entities rely on when the game window moves play into the next
// part of a level: the goo's tint in progress goes on, the things carried
// over are marked as carried, and a carried thing's particles are made
// where it is, during the part change and after it; what the old goo is
// still digesting bursts where it is seen, in the new part's frame.
#include "entities/components/EntityColourModifier.h"
#include "gui/particles/ParticleEngine.h"
#include "tests/screens/GameWindowFixture.h"

#include <vector>

namespace {

using namespace gamewindowtest;

std::vector<ElementEntityPtr> partEntities(Level &part) {
  std::vector<ElementPtr> all;
  part.getElementEngine()->collectEntities(all);
  std::vector<ElementEntityPtr> entities;
  for (const ElementPtr &element : all)
    if (ElementEntityPtr entity = boost::dynamic_pointer_cast<ElementEntity>(element))
      if (!entity->isPlayer())
        entities.push_back(entity);
  return entities;
}

TEST_F(GameWindowPartSwitch, TheGoosTintInProgressGoesOnInTheNextPart) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  GameWindow::GooPtr old = game->getGoos()[0];
  ASSERT_NE(old->getColourModifier(), nullptr);
  // A red meal half the goo's size, a second ago.
  ElementEntityPtr meal;
  for (const ElementEntityPtr &entity : partEntities(*game->getCurrentPart()))
    meal = meal ? meal : entity;
  ASSERT_TRUE(meal);
  meal->setBaseColour(Colour(1, 0, 0, 1));
  meal->setColour(Colour(1, 1, 1, 1));
  meal->setArea(old->getArea() / 2);
  old->getColourModifier()->addTint(*old, *meal);
  for (int i = 0; i < 60; ++i)
    old->getColourModifier()->update(*old);
  const EntityColourModifier before = *old->getColourModifier();
  ASSERT_GT(before.getRed(), EntityColourModifier::kRest + 0.05);

  game->switchSubLevel(0.0, true, false, Point(), true);

  GameWindow::GooPtr goo = game->getGoos()[0];
  ASSERT_NE(goo, old);
  EntityColourModifier *tint = goo->getColourModifier();
  ASSERT_NE(tint, nullptr);
  EXPECT_DOUBLE_EQ(tint->getRed(), before.getRed());
  EXPECT_DOUBLE_EQ(tint->getGreen(), before.getGreen());
  ASSERT_EQ(tint->getEntries().size(), before.getEntries().size());
  EXPECT_DOUBLE_EQ(tint->getEntries()[0].age, before.getEntries()[0].age);
  // A tick on, the new goo is still flushed red rather than grey.
  game->playStep();
  EXPECT_GT(goo->getColourModifier()->getRed(), EntityColourModifier::kRest + 0.05);
}

TEST_F(GameWindowPartSwitch, CarriedThingsAreMarkedAndTheirParticlesStayWithThem) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  Level *first = game->getCurrentPart();
  Level *second = game->getMultiLevel()->getPart(1);
  const size_t alreadyThere = partEntities(*second).size();
  // Three things go one part on, the rest stay; the goo is still digesting
  // one of those that stay.
  GameWindow::GooPtr goo = game->getGoos()[0];
  int carried = 0;
  ElementEntityPtr meal;
  for (const ElementEntityPtr &entity : partEntities(*first)) {
    const bool goes = !entity->hasEmitter() && !entity->isDead() && carried < 3;
    entity->setTransitionLevels(goes ? 1 : 0);
    carried += goes;
    if (!goes && !meal && !entity->hasEmitter() && !entity->isDead())
      meal = entity;
  }
  ASSERT_EQ(carried, 3);
  ASSERT_TRUE(meal);
  goo->eat(meal, goo);
  ASSERT_EQ(goo->getSwallowed().size(), 1u);

  game->switchSubLevel(0.0, true, false, Point(), true);
  MultiLevel *level = game->getMultiLevel();
  ASSERT_TRUE(level->isTransitioning());
  ASSERT_EQ(game->getCarriedEaten().size(), 1u);

  std::vector<ElementEntityPtr> marked;
  for (const ElementEntityPtr &entity : partEntities(*second))
    if (entity->isCarriedFromPreviousPart())
      marked.push_back(entity);
  EXPECT_EQ(partEntities(*second).size(), alreadyThere + 3);
  ASSERT_EQ(marked.size(), 3u) << "the clones carried over are marked, and only they";
  for (const ElementEntityPtr &entity : marked)
    EXPECT_EQ(entity->getTransitionLevels(), 0);

  // Each burst's particles start where the player sees the thing: a clone
  // lives in the new part's frame from the start, the meal in the old
  // part's until the change ends.
  ParticleEngine *particles = game->getParticles();
  auto burstsAt = [&](ElementEntity &thing, const Point &seen) {
    particles->clear();
    thing.burst();
    ASSERT_GT(particles->getActiveCount(), 0u);
    for (const Particle *p : particles->getActive())
      EXPECT_LT(distance(p->position, seen), 1e-6)
          << "at (" << p->position.x << ", " << p->position.y << "), seen at (" << seen.x << ", "
          << seen.y << "), " << thing.getWidth() << " wide";
  };
  for (const bool changing : {true, false}) {
    SCOPED_TRACE(changing ? "during the part change" : "after it");
    if (!changing)
      level->endTransition();
    ASSERT_EQ(level->isTransitioning(), changing);
    for (const ElementEntityPtr &thing : marked) {
      burstsAt(*thing, thing->getPosition());
      EXPECT_TRUE(thing->isCarriedFromPreviousPart()) << "still marked";
    }
    if (changing)
      burstsAt(*meal, level->positionFromPreviousPart(meal->getPosition()));
  }
}

} // namespace
