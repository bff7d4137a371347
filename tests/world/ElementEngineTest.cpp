// The element engine: the tick's order, the purge, update groups and camera
// views, drawing passes, shared decoration animations.
#include "gui/cheats/Cheats.h"
#include "gui/anim/Animation.h"
#include "gui/anim/AnimationDefs.h"
#include "world/decoration/ElementDecoration.h"
#include "world/engine/ElementEngine.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "tests/support/TestSupport.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/time/FrameTimer.h"
#include "world/camera/GameCamera.h"
#include "tests/support/world/CountingDebugDraw.h"
#include "tests/support/world/TestEntity.h"
#include "tests/support/world/WorldTestServices.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

using EntityPtr = boost::shared_ptr<TestEntity>;

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_gameStep = 0.016;
    g_gameStepFloat = 0.016f;
    WorldTestServices::reset();
    WorldTestServices::setViewportSize(200, 200);
  }
  void TearDown() override { WorldTestServices::reset(); }

  EntityPtr entity(const std::string &name, double x, double y, bool viewUpdated = false,
                   int layer = 0) {
    EntityPtr e(new TestEntity(x, y, 20, 400));
    e->name = name;
    e->journal = &journal;
    e->viewUpdated = viewUpdated;
    engine.addElement(e, layer);
    return e;
  }
  int count(const std::string &line) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), line));
  }
  void tick(const std::vector<const ViewCamera *> &cameras = {}) {
    engine.update(cameras.data(), static_cast<int>(cameras.size()));
  }

  // Outlives the engine, which notes removals.
  std::vector<std::string> journal;
  ElementEngine engine;
  Layer *layer = engine.addLayer();
};

// Image map "deco" (two cells, no picture) and the looping animations
// "spin" and "wave" over it, registered while the object lives.
class AnimationRegistry {
public:
  AnimationRegistry() {
    ImageMaps::destroy();
    AnimationDefs::destroy();
    testsupport::writeFile(dir.file("imagemaps.xml"), R"(<imagemaps><imagemap name="deco">
        <cell x1="0" y1="0" x2="8" y2="8"/><cell x1="8" y1="0" x2="16" y2="8"/>
        </imagemap></imagemaps>)");
    testsupport::writeFile(dir.file("animationdefs.xml"), R"(<animationdefs>
        <animationdef name="spin" imagemap="deco" looping="true"><frame cell="0"/><frame cell="1"/></animationdef>
        <animationdef name="wave" imagemap="deco" looping="true"><frame cell="1"/></animationdef>
        </animationdefs>)");
    ImageMaps::createInstance(dir.path() + "/");
    AnimationDefs::createInstance(dir.path() + "/");
  }
  ~AnimationRegistry() {
    AnimationDefs::destroy();
    ImageMaps::destroy();
  }
  // A decoration playing that animation (none for an empty name).
  static boost::shared_ptr<ElementDecoration> decoration(const std::string &animation) {
    auto d = boost::make_shared<ElementDecoration>();
    if (!animation.empty())
      d->setAnimation(animation);
    return d;
  }

private:
  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
};

} // namespace

TEST_F(EngineTest, OneTickStepsThenResolvesContactsThenPurgesThenUpdatesThenAnimates) {
  // A at rest is eaten by B moving onto it; C is already removed and goes
  // in the first tick's purge; D moves and is updated after the step.
  EntityPtr a = entity("A", 15, 0);
  EntityPtr b = entity("B", 0, 0);
  EntityPtr c = entity("C", 500, 500);
  EntityPtr d = entity("D", -500, 0);
  a->interactions[b.get()] = WorldEntity::Ignore;
  b->interactions[a.get()] = WorldEntity::Eat;
  c->removed = true;
  d->getBody()->SetLinearDamping(0);
  d->getBody()->SetLinearVelocity(b2Vec2(3.0f, 0.0f)); // 100 units a second
  double seenX = 0;
  d->onUpdate = [&](TestEntity &self) { seenX = self.getX(); };
  AnimationRegistry animations;
  auto decoration = AnimationRegistry::decoration("spin");
  engine.addElement(decoration, 0);
  engine.prepareAll(false);

  g_gameStep = 0.02;
  g_gameStepFloat = 0.02f;
  tick();
  // The step used the game step: D moved 100 x 0.02 units before its update.
  EXPECT_NEAR(-498.0, seenX, 1e-3);
  // Within the purge and the updates the order is the quadtree's.
  ASSERT_EQ(5u, journal.size());
  EXPECT_EQ("eaten A", journal[0]);
  std::vector<std::string> removed(journal.begin() + 1, journal.begin() + 3);
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ((std::vector<std::string>{"removed A", "removed C"}), removed);
  std::vector<std::string> updates(journal.begin() + 3, journal.begin() + 5);
  std::sort(updates.begin(), updates.end());
  EXPECT_EQ((std::vector<std::string>{"update B", "update D"}), updates);
  // The shared animation advanced by one game step after the updates.
  EXPECT_DOUBLE_EQ(0.02, decoration->getSprite()->getAnimation()->getTime());
  // A, eaten in the step, was not updated in the same tick.
  EXPECT_EQ(0, a->updateCalls);
  EXPECT_TRUE(a->isRemoved());
  EXPECT_EQ(0.0, engine.getPurgeTimer()); // the first tick purged and restarted it
}

TEST_F(EngineTest, PurgeRunsFirstTickThenEveryTenSecondsOfGameStep) {
  EntityPtr a = entity("A", 0, 0);
  tick();
  EXPECT_EQ(0.0, engine.getPurgeTimer());
  a->removed = true;
  int ticks = 0;
  while (a->removedCalls == 0 && ticks < 2000) {
    tick();
    ++ticks;
  }
  // 10 s at 0.016 s per tick, give or take the rounding of the sum.
  EXPECT_GE(ticks, 625);
  EXPECT_LE(ticks, 626);
  EXPECT_EQ(-1, engine.findLayerIndex(a.get()));
}

TEST_F(EngineTest, EatenVictimMovedAfterThePurgeTouchesNoFreedNode) {
  // The victim sits alone in its own small node, far from the eater, so the
  // purge prunes that node; the eater then keeps pulling the victim.
  EntityPtr eater = entity("eater", 0, 0);
  EntityPtr victim = entity("victim", 3000, 3000);
  tick();
  eater->eat(victim, eater);
  ASSERT_TRUE(victim->isRemoved());
  QuadTree *oldNode = victim->getQuadNode();
  ASSERT_NE(nullptr, oldNode);
  ASSERT_NE(nullptr, oldNode->getParent());
  engine.purgeRemoved();
  EXPECT_EQ(nullptr, victim->getQuadNode());
  for (int i = 0; i < 3; ++i)
    tick();
  EXPECT_LT(victim->getX(), 3000.0); // still pulled in, through no node
  EXPECT_EQ(nullptr, victim->getQuadNode());

  // Moving a removed element never re-files it, even with a live node.
  EntityPtr other = entity("other", 100, 100);
  other->removed = true;
  QuadTree *node = other->getQuadNode();
  other->setPosition(Point(9000, 9000));
  EXPECT_EQ(node, other->getQuadNode());
}

TEST_F(EngineTest, MovingEntitiesAreRefiledFromTheirLayersRoot) {
  EntityPtr a = entity("A", 0, 0);
  QuadTree *before = a->getQuadNode();
  a->setPosition(Point(10000, -10000));
  EXPECT_NE(before, a->getQuadNode());
  EXPECT_TRUE(a->getQuadNode()->fits(*a));
  EXPECT_EQ(0, engine.findLayerIndex(a.get()));
}

// Always means wherever the entity has gone, past any rectangle the
// engine could pick.
TEST_F(EngineTest, AlwaysUpdatedEntitiesUpdateHoweverFarAway) {
  EntityPtr here = entity("here", 0, 0);
  EntityPtr far = entity("far", 3e6, -2e6);
  tick();
  tick();
  EXPECT_EQ(2, here->updateCalls);
  EXPECT_EQ(2, far->updateCalls);
}

TEST_F(EngineTest, ViewUpdatedEntitiesUpdateOnlyInsideAViewAndOnceForTwoViews) {
  EntityPtr always = entity("always", 5000, 5000);
  EntityPtr near = entity("near", 50, 0, true);
  EntityPtr far = entity("far", 3000, 0, true);
  GameCamera first, second, elsewhere;
  second.setPosition(Point(40, 10));
  elsewhere.setPosition(Point(3000, 0));

  tick(); // no camera: only the always-updated
  EXPECT_EQ(1, always->updateCalls);
  EXPECT_EQ(0, near->updateCalls);

  tick({&first}); // one camera over 200 x 200 around the origin
  EXPECT_EQ(1, near->updateCalls);
  EXPECT_EQ(0, far->updateCalls);

  tick({&first, &second}); // both see near: once
  EXPECT_EQ(2, near->updateCalls);
  EXPECT_EQ(0, far->updateCalls);

  tick({&first, &elsewhere, &second});
  EXPECT_EQ(3, near->updateCalls);
  EXPECT_EQ(1, far->updateCalls);
  EXPECT_EQ(4, always->updateCalls);
}

TEST_F(EngineTest, ManyViewsOfManyEntitiesUpdateEachOnceInPriorityOrder) {
  std::vector<EntityPtr> all;
  for (int i = 0; i < 300; ++i) {
    all.push_back(entity("e" + std::to_string(i), (i % 20) * 5.0, (i / 20) * 5.0, true));
    all.back()->setPriority(i % 7);
  }
  std::vector<GameCamera> cameras(4);
  std::vector<const ViewCamera *> views;
  for (auto &c : cameras)
    views.push_back(&c);
  std::vector<int> order;
  for (auto &e : all)
    e->onUpdate = [&order](TestEntity &self) { order.push_back(self.getPriority()); };
  tick(views);
  for (auto &e : all)
    EXPECT_EQ(1, e->updateCalls);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST_F(EngineTest, AddElementTellsItAndBadLayersAreRefused) {
  EntityPtr a = entity("A", 0, 0);
  EXPECT_EQ(1, a->addedCalls);
  EXPECT_NE(nullptr, a->getBody());
  LogCapture log;
  EntityPtr stray(new TestEntity(0, 0, 10, 10));
  engine.addElement(stray, 3);
  engine.addElement(stray, -1);
  EXPECT_EQ(2, log.count("no layer"));
  EXPECT_EQ(-1, engine.findLayerIndex(stray.get()));
  Layer *second = engine.addLayer();
  (void)second;
  engine.addElement(stray, 1);
  EXPECT_EQ(1, engine.findLayerIndex(stray.get()));

  std::vector<ElementPtr> entities;
  engine.collectEntities(entities);
  EXPECT_EQ(2u, entities.size());
  auto wall = boost::make_shared<BoxElement>(0, 0, 10);
  engine.addElement(wall, 0);
  engine.resetEntities();
  EXPECT_EQ(1, a->resetCalls);
  EXPECT_EQ(0, wall->resetCalls);
}

TEST_F(EngineTest, PhysicsShapesFlagSwitchesTheDrawerAndEachPassDrawsItsLayers) {
  std::vector<std::string> log;
  struct Drawn : BoxElement {
    Drawn(std::vector<std::string> *l, const char *n) : BoxElement(0, 0, 10) {
      journal = l;
      name = n;
    }
    void drawBody(const ViewTransform &) override { journal->push_back(name); }
    void onRemoved() override {}
  };
  Layer *upper = engine.addLayer();
  XmlDocument doc;
  doc.parse("<layer drawabove=\"true\"/>");
  XmlElement attrs = doc.getRootElement();
  upper->readXml(attrs, nullptr);
  layer->addElement(boost::make_shared<Drawn>(&log, "below"));
  upper->addElement(boost::make_shared<Drawn>(&log, "above"));
  entity("A", 0, 0);
  GameCamera camera;
  CountingDebugDraw overlay;
  engine.setDebugDraw(&overlay);

  engine.drawLayersBelow(camera, 0, 0, 200, 200);
  EXPECT_EQ(std::vector<std::string>{"below"}, log);
  EXPECT_EQ(0, overlay.shapeCalls);
  EXPECT_EQ(nullptr, engine.getDebugDraw().getView());

  // The body overlay follows the physics-shapes flag, not debug drawing.
  Cheats::getInstance()->setDebugDrawing(true);
  tick();
  EXPECT_EQ(0u, engine.getDebugDraw().GetFlags());
  Cheats::getInstance()->setDebugDrawing(false);
  Cheats::getInstance()->setPhysicsShapes(true);
  tick();
  EXPECT_EQ(b2Draw::e_shapeBit, engine.getDebugDraw().GetFlags());
  engine.drawLayersAbove(camera, 0, 0, 200, 200);
  EXPECT_EQ((std::vector<std::string>{"below", "above"}), log);
  EXPECT_GT(overlay.shapeCalls, 0);

  Cheats::getInstance()->setPhysicsShapes(false);
  tick();
  EXPECT_EQ(0u, engine.getDebugDraw().GetFlags());
  engine.setDebugDraw(nullptr);
}

TEST_F(EngineTest, QuadtreeOutlinesFollowTheirFlag) {
  struct Outlines : WorldDrawSink {
    int rects = 0;
    void drawRect(const ViewTransform *, double, double, double, double, double r, double,
                  double, double a) override {
      ++rects;
      EXPECT_EQ(1.0, r);
      EXPECT_EQ(0.3, a);
    }
  } sink;
  WorldDraw::setSink(&sink);
  entity("A", 0, 0);
  GameCamera camera;
  engine.drawLayersBelow(camera, 0, 0, 200, 200);
  EXPECT_EQ(0, sink.rects);
  Cheats::getInstance()->setQuadTreeOutlines(true);
  engine.drawLayersBelow(camera, 0, 0, 200, 200);
  WorldDraw::setSink(nullptr);
  // The roots of the three trees and the nodes down to the entity.
  EXPECT_GT(sink.rects, 3);
}

TEST_F(EngineTest, DecorationsShowingOneAnimationShareOneSprite) {
  AnimationRegistry animations;
  auto spin1 = AnimationRegistry::decoration("spin");
  auto spin2 = AnimationRegistry::decoration("spin");
  auto wave = AnimationRegistry::decoration("wave");
  auto still = AnimationRegistry::decoration("");
  still->setSprite(new Sprite()); // a picture without animation
  for (auto &d : {spin1, spin2, wave, still})
    engine.addElement(d, 0);

  // Raw loading shares nothing.
  engine.prepareAll(true);
  EXPECT_TRUE(engine.getSharedAnimations().empty());
  EXPECT_NE(spin1->getSprite(), spin2->getSprite());

  engine.prepareAll(false);
  EXPECT_EQ(spin1->getSprite(), spin2->getSprite());
  EXPECT_TRUE(spin1->isSpriteShared());
  EXPECT_TRUE(spin2->isSpriteShared());
  EXPECT_TRUE(wave->isSpriteShared());
  EXPECT_FALSE(still->isSpriteShared());
  ASSERT_EQ(2u, engine.getSharedAnimations().size());
  EXPECT_EQ(engine.getSharedAnimations().at("spin").get(), spin1->getSprite());
  engine.prepareAll(false); // again: nothing more to share
  EXPECT_EQ(2u, engine.getSharedAnimations().size());

  // Each shared animation advances once per tick, however many show it.
  g_gameStep = 0.02;
  tick();
  EXPECT_DOUBLE_EQ(0.02, spin1->getSprite()->getAnimation()->getTime());
  EXPECT_DOUBLE_EQ(0.02, wave->getSprite()->getAnimation()->getTime());

  // A clone shares the engine's sprite, and a decoration leaving the layer
  // leaves the sprite to the engine (ASan checks both).
  ElementPtr copy = spin1->clone();
  EXPECT_EQ(static_cast<ElementDecoration *>(copy.get())->getSprite(), spin1->getSprite());
}

TEST(EngineLifetime, EntitiesOutlivingTheEngineKeepAWorkingWorld) {
  EntityPtr kept(new TestEntity(0, 0, 20, 100));
  {
    ElementEngine engine;
    engine.addLayer();
    engine.addElement(kept, 0);
    ASSERT_NE(nullptr, kept->getBody());
  }
  // The world lives on through the entity's reference; the body goes with it.
  kept->destroyBody();
  EXPECT_EQ(nullptr, kept->getBody());
}
