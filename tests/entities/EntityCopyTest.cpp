/*
 * Checks what becomes of an entity's state when it is copy constructed or cloned. A table pairs
 * field expressions with a rule and a function that prints the field as text, so values of
 * different types go through one loop. The fixture fills a source with values unlike the defaults;
 * the first test then places it in a level, copies it and holds the copy against the source or a
 * default entity, row by row. Sprite, water forces and shape set get checks of their own, since
 * there it matters whether the object is shared. The second test looks at clones of a definition
 * outside a level.
 */
#include "tests/entities/EntityTestSupport.h"

#include "entities/types/EntityAICategories.h"
#include "gui/anim/AnimationDef.h"
#include "gui/image/ImageMaps.h"
#include "gui/sprite/Sprite.h"
#include "world/level/Level.h"
#include "world/quadtree/QuadTree.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

namespace {

// Ints, bools and sizes reach this overload by conversion, so true prints as "1". Nine significant
// digits tell two different floats apart, but doubles that differ further down print alike. The
// longest result, such as -1.23456789e-308, has 16 characters and fits the buffer.
std::string text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}
// Point(1, 2) becomes "1,2", the form the sprite checks below compare with.
std::string text(const Point &p) { return text(p.x) + "," + text(p.y); }
std::string text(const Colour &c) {
  return text(c.r) + "," + text(c.g) + "," + text(c.b) + "," + text(c.a);
}
// The quotes let an empty string show up as "" in a failure message.
std::string text(const std::string &s) { return "\"" + s + "\""; }
// Prints the address, so pointer rows compare identity and not content, and two null pointers
// print alike. A const char * would land here too and not in the string overload, because that
// conversion ranks above building a std::string.
std::string text(const void *p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

enum Rule { Copied, Fresh };

// The group and name serve the failure trace alone; the loop in the test decides by rule and read.
// Because read returns text, numbers, colours, strings and pointers fit one table.
struct Field {
  const char *group;
  const char *name;
  Rule rule;
  std::function<std::string(const EntityProbe &)> read;
};

// The stringized expression becomes the row's name, so a failure says what was read, such as
// life.dead. It is pasted after "e." on a const EntityProbe, so it must begin with a member and
// can call const methods only. A comma outside parentheses would split it into two macro
// arguments.
#define FIELD(group, rule, expr)                                                                   \
  Field {                                                                                          \
    group, #expr, rule, [](const EntityProbe &e) { return text(e.expr); }                          \
  }

// Every field of the record with what a copy does with it: "copied" takes
// the source's value, "fresh" starts at the default whatever the source had.
const std::vector<Field> &fields() {
  // Built on the first call and kept for later ones. The waterForces.at(0) rows need an entity
  // with at least one water force. A new row also needs a source value unlike the default, set in
  // fillSource or in the first test, or that test stops at the row.
  static const std::vector<Field> table = {
      FIELD("identity", Copied, getPriority()),
      FIELD("identity", Copied, identity.name),
      FIELD("identity", Copied, identity.typeId),
      FIELD("identity", Copied, identity.displayName),
      FIELD("identity", Copied, identity.isLevelVariant),
      FIELD("identity", Copied, identity.eatenIndex),
      FIELD("identity", Copied, identity.isPlayer),
      FIELD("identity", Copied, identity.randomCatName),
      FIELD("look", Copied, position),
      FIELD("look", Copied, look.angle),
      FIELD("look", Copied, look.flipY),
      FIELD("look", Copied, look.clipLeft),
      FIELD("look", Copied, look.clipRight),
      FIELD("look", Copied, look.clipTop),
      FIELD("look", Copied, look.clipBottom),
      FIELD("look", Copied, look.colour),
      FIELD("look", Copied, look.baseColour),
      FIELD("look", Copied, look.shadowMinWidth),
      FIELD("look", Copied, look.shadowType),
      FIELD("look", Copied, look.shadowShape),
      FIELD("look", Copied, look.shadowSourceOffset),
      FIELD("look", Copied, look.shadowOffset),
      FIELD("look", Copied, look.shadowWidth),
      FIELD("look", Copied, look.shadowHeight),
      FIELD("look", Copied, look.shadowOpacity),
      FIELD("look", Copied, look.rollRadius),
      FIELD("look", Copied, look.fullDetail),
      FIELD("look", Copied, look.imageCell),
      FIELD("look", Copied, look.animation),
      FIELD("size", Copied, sizing.width),
      FIELD("size", Copied, sizing.height),
      FIELD("size", Copied, sizing.drawScale),
      FIELD("size", Copied, sizing.natWidth),
      FIELD("size", Copied, sizing.natHeight),
      FIELD("size", Copied, sizing.natDiameter),
      FIELD("size", Copied, sizing.diagonal),
      FIELD("size", Copied, sizing.aspectRatio),
      FIELD("size", Copied, sizing.coverage),
      FIELD("size", Copied, sizing.coverageFixed),
      FIELD("size", Copied, sizing.area),
      FIELD("size", Copied, sizing.displayArea),
      FIELD("size", Copied, sizing.initialArea),
      FIELD("size", Copied, sizing.heldArea),
      FIELD("size", Copied, sizing.holdTimer),
      FIELD("size", Copied, sizing.sizeRatio),
      FIELD("size", Copied, sizing.biteStrength),
      FIELD("motion", Copied, motion.isStatic),
      FIELD("motion", Copied, motion.linearDamping),
      FIELD("motion", Copied, motion.angularDamping),
      FIELD("motion", Copied, motion.initialVelocity),
      FIELD("motion", Copied, motion.initialAngularVelocity),
      FIELD("motion", Copied, motion.passesEdgeWalls),
      FIELD("motion", Copied, motion.waddle),
      FIELD("motion", Copied, motion.waddleSwing),
      FIELD("motion", Copied, motion.underWater),
      FIELD("motion", Copied, motion.swimmer),
      FIELD("motion", Copied, motion.steerByHeading),
      FIELD("motion", Copied, motion.turnLikeVehicle),
      FIELD("motion", Copied, motion.turningRadius),
      FIELD("motion", Copied, motion.maxTurnSpeed),
      FIELD("motion", Copied, motion.turnAcceleration),
      FIELD("motion", Copied, motion.smoothTurning),
      FIELD("motion", Copied, motion.flipTurn),
      FIELD("motion", Copied, motion.turnsAround),
      FIELD("motion", Copied, waterForces.size()),
      FIELD("motion", Copied, waterForces.at(0).atCentreOfMass),
      FIELD("motion", Copied, waterForces.at(0).offset),
      FIELD("motion", Copied, waterForces.at(0).forceAbove),
      FIELD("motion", Copied, waterForces.at(0).forceBelow),
      FIELD("behaviour", Copied, behaviour.transitionLevels),
      FIELD("behaviour", Copied, behaviour.special),
      FIELD("behaviour", Copied, behaviour.growsByEating),
      FIELD("behaviour", Copied, behaviour.alwaysDeadly),
      FIELD("behaviour", Copied, behaviour.neverEatsGoo),
      FIELD("behaviour", Copied, behaviour.activeIsFirst),
      FIELD("life", Copied, life.removed),
      FIELD("life", Copied, life.beingSwallowed),
      FIELD("life", Copied, life.dead),
      FIELD("life", Copied, life.justAdded),
      FIELD("life", Copied, life.swallowTime),
      FIELD("life", Copied, life.swallowDuration),
      FIELD("life", Copied, life.swallowBurstDone),
      FIELD("life", Copied, life.swallowStart),
      FIELD("life", Copied, life.swallowOffset),
      FIELD("life", Copied, life.swallowStartArea),
      FIELD("life", Copied, life.outsideTime),
      FIELD("life", Copied, life.sinceBite),
      FIELD("life", Copied, life.hasLifetime),
      FIELD("life", Copied, life.lifetime),
      FIELD("life", Copied, life.age),
      FIELD("life", Copied, life.biteCurve.fraction1),
      FIELD("life", Copied, life.biteCurve.ratio1),
      FIELD("life", Copied, life.biteCurve.fraction2),
      FIELD("life", Copied, life.biteCurve.ratio2),
      FIELD("life", Copied, life.fieryExplosion),
      FIELD("life", Copied, life.spawned),
      FIELD("sounds", Copied, sounds.eatenSound),
      FIELD("sounds", Copied, sounds.explodeSound),
      FIELD("sounds", Copied, sounds.shootSound),
      FIELD("sounds", Copied, sounds.bittenSound),
      FIELD("sounds", Copied, sounds.loopSound),
      FIELD("sounds", Copied, sounds.loopSoundFirst),
      // A copy never plays on its source's mixer channels.
      FIELD("sounds", Fresh, loopChannel),
      FIELD("sounds", Fresh, loopChannelFirst),
      FIELD("level", Fresh, body),
      FIELD("level", Fresh, world.get()),
      FIELD("level", Fresh, self.lock().get()),
      FIELD("level", Fresh, level),
      FIELD("level", Fresh, getQuadNode()),
      FIELD("level", Fresh, eater.lock().get()),
      FIELD("level", Fresh, swallowed.size()),
      FIELD("level", Fresh, carriedFromPreviousPart),
  };
  return table;
}

class EntityCopy : public ::testing::Test {
protected:
  // The categories are dropped before and after each test, so neither test starts with ones left
  // by another.
  void SetUp() override { EntityAICategories::deleteInstance(); }
  void TearDown() override { EntityAICategories::deleteInstance(); }

  // A source whose every field differs from the default, in a level with a
  // body, an eater, a victim and two loop channels.
  void fillSource(EntityProbe &s) {
    // The groups follow the order of the table. Level, body, eater, victim and loop channels are
    // not set here but in the first test, so the clone test can use the same values on an entity
    // that is in no level. Some rows, such as sizing.diagonal and life.hasLifetime, have no line
    // of their own and must change through the other setters or the calls the test makes later.
    s.setPriority(5);
    s.setName("crab_base", true);
    s.identity.displayName = "Crab";
    s.setIsLevelVariant(true);
    s.setEatenIndex(7);
    s.setIsPlayer(true);
    s.setRandomCatName(true);
    s.setPosition(Point(30, 40));
    s.setAngle(33);
    s.setFlipY(true);
    // Four different numbers, so a copy that mixed up two edges would show.
    s.look.clipLeft = 1;
    s.look.clipRight = 2;
    s.look.clipTop = 3;
    s.look.clipBottom = 4;
    s.setColour(Colour(0.5f, 0.25f, 0.75f, 0.5f));
    s.setBaseColour(Colour(0.1f, 0.2f, 0.3f, 0.4f));
    s.look.shadowMinWidth = 12;
    s.setShadowType(2);
    // The entity gets the address of a fixture member, and the row compares that address: the copy
    // must point at the same cell.
    s.setShadowShape(&shadowCell);
    s.setShadowSourceOffset(Point(0.1, 0.2));
    s.setShadowOffset(Point(0.3, 0.4));
    s.setShadowWidth(1.5);
    s.setShadowHeight(0.5);
    s.setShadowOpacity(0.6);
    s.setRollRadius(0.7);
    s.setFullDetail(true);
    s.look.imageCell = &imageCell;
    s.look.animation = &animation;
    // The sprite has no row in the table, because a copy gets its own and the address would match
    // neither rule. The first test checks it after the loop, starting from this position.
    s.sprite.reset(new Sprite());
    s.sprite->setPosition(Point(1, 2));
    s.sprite->setSize(33);

    s.setNatWidth(80);
    s.setNatHeight(40);
    s.setNatDiameter(90);
    s.setAspectRatio(0.5);
    s.setCoverageFixed(0.7);
    s.setArea(300);
    s.setDisplayArea(320);
    s.setInitialArea(250);
    s.sizing.heldArea = 340;
    s.sizing.holdTimer = 0.5;
    s.setSizeRatio(6);
    s.setBiteStrength(2.5f);

    s.setStatic(true);
    s.setLinearDamping(1);
    s.setAngularDamping(2);
    s.setInitialVelocityX(3);
    s.setInitialVelocityY(4);
    s.setInitialAngularVelocity(45);
    // Here false is the value that differs from the default, as it is for smoothTurning and
    // activeIsFirst further down.
    s.setPassesEdgeWalls(false);
    s.setWaddle(true);
    s.motion.waddleSwing = true;
    s.motion.underWater = true;
    s.setSwimmer(true);
    s.setSteerByHeading(true);
    s.setTurnLikeVehicle(true);
    s.setTurningRadius(2.5);
    s.setMaxTurnSpeed(90);
    s.setTurnAcceleration(200);
    s.setSmoothTurning(false);
    s.setFlipTurn(true);
    s.setTurnsAround(true);
    WaterForce force;
    force.atCentreOfMass = true;
    force.offset = Point(0.25, -0.5);
    force.forceAbove = 100;
    force.forceBelow = 50;
    s.addWaterForce(force);
    // With this second, default force the source has two against the one given to the defaults in
    // the first test, so the waterForces.size() row differs as well. The rows at index 0 read the
    // force filled in above.
    s.addWaterForce(WaterForce());

    s.setTransitionLevels(3);
    s.setSpecial(2);
    s.setGrowsByEating(true);
    s.setAlwaysDeadly(true);
    s.behaviour.neverEatsGoo = true;
    s.behaviour.activeIsFirst = false;

    // The life rows are Copied, so a copy of a removed, dead or half swallowed entity is in that
    // state too. Its eater starts fresh, however: such a copy is being swallowed with no eater
    // set.
    s.setRemoved(true);
    s.life.beingSwallowed = true;
    s.life.dead = true;
    s.life.justAdded = true;
    s.life.swallowTime = 0.2;
    s.life.swallowDuration = 0.75;
    s.life.swallowBurstDone = true;
    s.life.swallowStart = Point(5, 6);
    s.life.swallowOffset = Point(7, 8);
    s.life.swallowStartArea = 77;
    s.life.outsideTime = 1.5;
    s.life.sinceBite = 0.25;
    s.setLifetime(6);
    s.life.age = 2;
    s.life.biteCurve = BiteCurve{0.025, 0.1, 0.005, 0.02};
    s.setFieryExplosion(true);
    s.setSpawned(true);

    s.setEatenSound("crunch");
    s.setExplodeSound("boom");
    s.setShootSound("zap");
    s.setBittenSound("ouch");
    s.setLoopSound("hum");
    s.setLoopSoundFirst("buzz");
  }

  // The names are those fillSource gives the entity. "hum" and "buzz" stand in the second list
  // because the first test looks them up with loop().
  FakeSounds sounds{{"crunch", "boom", "zap", "ouch"}, {"hum", "buzz"}};
  CellRef shadowCell{nullptr, 1};
  CellRef imageCell{nullptr, 2};
  AnimationDef animation;
};

TEST_F(EntityCopy, EachFieldIsCopiedOrStartsFresh) {
  // Level, world and tree are declared before the source and therefore outlive its pointer, which
  // goes first when the test ends.
  Level level;
  boost::shared_ptr<b2World> world(new b2World(b2Vec2(0, 0)));
  std::unique_ptr<QuadTree> tree(QuadTree::createRoot());

  boost::shared_ptr<EntityProbe> source = boost::make_shared<EntityProbe>();
  fillSource(*source);
  source->getShapeSet()->shapes.push_back(boost::make_shared<ShapeDefCircle>());
  source->setLevel(&level);
  source->setWorld(world, source);
  source->setWidth(60);
  source->refresh();
  source->createBody();
  tree->insert(source);
  // The local pointer keeps the eater alive. The eater row reads through lock(), which would give
  // null if nothing else owned the entity, and the row would then equal the default.
  boost::shared_ptr<EntityProbe> theEater = boost::make_shared<EntityProbe>();
  source->eater = theEater;
  source->swallowed.push_back(boost::make_shared<EntityProbe>());
  source->setCarriedFromPreviousPart(true);
  // The entity and the fake sounds are told the same thing: the source holds channel 3 of "hum"
  // and channel 5 of "buzz".
  source->loopChannel = 3;
  source->loopChannelFirst = 5;
  sounds.loop("hum")->holders[3] = source.get();
  sounds.loop("buzz")->holders[5] = source.get();
  ASSERT_NE(source->getBody(), nullptr);
  ASSERT_NE(source->getQuadNode(), nullptr);

  // The water-force rows read the first force, so the defaults get one.
  EntityProbe defaults;
  defaults.addWaterForce(WaterForce());
  // Copied last, when the source has its body, quad node and channels, so that the Fresh rows have
  // something they must not pass on.
  const EntityProbe copy(*source);
  for (const Field &f : fields()) {
    SCOPED_TRACE(std::string(f.group) + ": " + f.name);
    // A field still at its default would pass under both rules, so the source is first held
    // against the defaults. For loopChannel the source reads "3" and the copy must read "-1" like
    // the defaults. A row that does not differ ends the test, whereas a wrong copy is reported and
    // the loop goes on.
    const std::string was = f.read(*source);
    ASSERT_NE(was, f.read(defaults)) << "the source must differ from the default";
    EXPECT_EQ(f.read(copy), f.rule == Copied ? was : f.read(defaults));
  }

  // Cloned: a sprite of its own, alike to begin with.
  ASSERT_NE(copy.getSprite(), nullptr);
  EXPECT_NE(copy.getSprite(), source->getSprite());
  EXPECT_EQ(text(copy.getSprite()->getPosition()), "1,2");
  // Moving the copy's sprite shows that the two share no position behind their different
  // addresses.
  copy.getSprite()->setPosition(Point(9, 9));
  EXPECT_EQ(text(source->getSprite()->getPosition()), "1,2");
  // A copy has its own water forces, too.
  EntityProbe variant(*source);
  variant.waterForces[0].forceAbove = 1;
  EXPECT_EQ(source->waterForces[0].forceAbove, 100);

  // Shared: the physics shapes.
  EXPECT_EQ(copy.getShapeSet(), source->getShapeSet());

  // The source leaves the tree while both still exist; its pointer, declared later, would
  // otherwise go first.
  tree->remove(source.get());
}

TEST_F(EntityCopy, CloneIsAnEntityOfItsOwnWithTheSameDefinition) {
  boost::shared_ptr<EntityProbe> definition = boost::make_shared<EntityProbe>();
  fillSource(*definition);
  // The two ways to clone return different pointer types, a general element and an entity, so the
  // kind is checked on the first and the entity's values on the second.
  ElementPtr element = definition->clone();
  ElementEntityPtr clone = definition->cloneInto();
  ASSERT_TRUE(element && clone);
  EXPECT_NE(element.get(), definition.get());
  EXPECT_EQ(element->getKind(), Element::KindEntity);
  EXPECT_EQ(clone->getName(), "crab_base");
  EXPECT_EQ(clone->getTypeId(), definition->getTypeId());
  EXPECT_EQ(clone->getArea(), 300);
  // The same shape set and not an equal one: shapes added to it through the definition are seen by
  // the clone as well.
  EXPECT_EQ(clone->getShapeSet(), definition->getShapeSet());
  // The clone has the loop sounds' names from fillSource, yet starts on no channel of its own.
  EXPECT_EQ(clone->getLoopChannel(), -1);
}

} // namespace
