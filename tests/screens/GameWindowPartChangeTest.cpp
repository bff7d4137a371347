// What the entities rely on when the game window moves play into the next
// part of a level: the goo's tint in progress goes on, the things carried
// over are marked as carried, and a carried thing's particles are made
// where it is once the part change is over.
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
  // Three things go one part on, the rest stay.
  int carried = 0;
  for (const ElementEntityPtr &entity : partEntities(*first)) {
    const bool goes = !entity->hasEmitter() && !entity->isDead() && carried < 3;
    entity->setTransitionLevels(goes ? 1 : 0);
    carried += goes;
  }
  ASSERT_EQ(carried, 3);

  game->switchSubLevel(0.0, true, false, Point(), true);

  std::vector<ElementEntityPtr> marked;
  for (const ElementEntityPtr &entity : partEntities(*second))
    if (entity->isCarriedFromPreviousPart())
      marked.push_back(entity);
  EXPECT_EQ(partEntities(*second).size(), alreadyThere + 3);
  ASSERT_EQ(marked.size(), 3u) << "the clones carried over are marked, and only they";
  for (const ElementEntityPtr &entity : marked)
    EXPECT_EQ(entity->getTransitionLevels(), 0);

  // Once the part change is over the carried thing is wholly in the new
  // part: its burst starts where it is, not converted a second time.
  game->getMultiLevel()->endTransition();
  ParticleEngine *particles = game->getParticles();
  particles->clear();
  const ElementEntityPtr &thing = marked.front();
  thing->burst();
  ASSERT_GT(particles->getActiveCount(), 0u);
  for (const Particle *p : particles->getActive())
    EXPECT_LT(distance(p->position, thing->getPosition()), 1e-6)
        << "at (" << p->position.x << ", " << p->position.y << "), the thing at (" << thing->getPosition().x
        << ", " << thing->getPosition().y << ")";
}

} // namespace
