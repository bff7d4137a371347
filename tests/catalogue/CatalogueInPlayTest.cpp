// Every definition of the catalogue in play: a copy larger and a copy
// smaller than a goo, in a small world with real physics, for 100 ticks.
// Nothing may crash, trip Box2D or leave a position that is not a number.
#include "tests/catalogue/BuiltCatalogue.h"
#include "tests/entities/PlayTestSupport.h"

#include "catalogue/Catalogue.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's store this time: projectiles are spawned from it.
class CatalogueInPlay : public BuiltCatalogue {
protected:
  static void SetUpTestSuite() {
    forget();
    ElementEntityDefs::setBuilders(Catalogue::builders());
    ElementEntityDefs *store = ElementEntityDefs::getInstance();
    // The tests have no intersections file: every base gets a round body
    // (its copies share the shape set).
    for (const auto &entry : store->getDefinitions()) {
      ElementEntity &d = *entry.second;
      if (d.getShapeSet() && d.getShapeSet()->shapes.empty()) {
        boost::shared_ptr<ShapeDefCircle> circle = boost::make_shared<ShapeDefCircle>();
        circle->setRadius(0.5);
        d.getShapeSet()->shapes.push_back(circle);
      }
      d.setNatWidth(50);
      d.setNatDiameter(50);
    }
  }
  static void TearDownTestSuite() {
    forget();
    ElementEntityDefs::setBuilders({});
  }
};

// A level part of one layer with the goo and the definition's copies.
class Arena {
public:
  Arena() {
    std::unique_ptr<ElementEngine> e(new ElementEngine());
    e->addLayer();
    level.setElementEngine(std::move(e));
  }
  ~Arena() { level.setElementEngine(nullptr); }
  ElementEntityPtr add(const std::string &name, double x, double y, double width) {
    const ElementEntity *definition = ElementEntityDefs::getInstance()->get(name);
    if (!definition)
      return ElementEntityPtr();
    ElementEntityPtr e = definition->cloneInto();
    e->setLevel(&level);
    e->setWidth(width);
    e->setAreaFromWidth();
    e->setPosition(Point(x, y));
    e->refreshGooInteractionFlag(gooTypeId);
    e->prepare(false);
    level.getElementEngine()->addElement(e, 0);
    return e;
  }
  // Every entity now in the level whose position is not finite.
  std::vector<std::string> lost() {
    std::vector<ElementPtr> list;
    level.getElementEngine()->collectEntities(list);
    std::vector<std::string> out;
    for (const ElementPtr &e : list)
      if (!std::isfinite(e->getX()) || !std::isfinite(e->getY()))
        if (ElementEntityPtr entity = boost::dynamic_pointer_cast<ElementEntity>(e))
          out.push_back(entity->getName());
    return out;
  }

  NormalStep step;
  PlayWindow window;
  Level level;
};

TEST_F(CatalogueInPlay, EveryDefinitionPlaysAHundredTicksBesideAGoo) {
  const ElementEntityDefs *store = ElementEntityDefs::getInstance();
  ASSERT_EQ(423u, store->getCount());
  size_t bodies = 0, moved = 0, eaten = 0;
  for (const auto &entry : store->getDefinitions()) {
    SCOPED_TRACE(entry.first);
    Arena arena;
    ElementEntityPtr goo = arena.add("goo", 0, 0, 40);
    ASSERT_TRUE(goo);
    arena.window.goos.push_back(goo.get());
    ElementEntityPtr larger = arena.add(entry.first, 45, 4, 60);
    ElementEntityPtr smaller = arena.add(entry.first, -24, -2, 12);
    ASSERT_TRUE(larger && smaller);
    bodies += larger->getBody() != nullptr;
    for (int tick = 0; tick < 100; ++tick) {
      arena.level.getElementEngine()->update(nullptr, 0);
      const std::vector<std::string> lost = arena.lost();
      ASSERT_TRUE(lost.empty()) << lost.front() << " at tick " << tick;
    }
    moved += std::hypot(larger->getX() - 45, larger->getY() - 4) > 1.0;
    eaten += smaller->isRemoved();
  }
  // The copies took part: they have bodies, the goo swallows nearly every
  // smaller one it touches, and most larger ones are pushed or steer away.
  EXPECT_GT(bodies, 400u);
  EXPECT_GT(eaten, 400u);
  EXPECT_GT(moved, 200u);
}

} // namespace
