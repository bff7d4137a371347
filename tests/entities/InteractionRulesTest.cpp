/*
 * Checks how an entity decides what happens when it meets another one, and how large a share its
 * bite takes. Rules are added to an owner by type name or for all types, get type ids through a
 * lookup, and are then tried in order: the first whose type and size condition both fit gives the
 * result, and 1 is the answer when none fits. Deadly mode, switched on through a PlayWindow's
 * flag, changes both the bite share and the rules of entities copied while it is on.
 */
#include "tests/entities/PlayTestSupport.h"

#include "entities/types/EntityAICategories.h"

#include <gtest/gtest.h>

namespace {

// The type table is a singleton, so it is dropped before the probes get their names and again
// after each test; otherwise names entered by one test would still be there in the next. The
// probes are already constructed when the constructor body runs, so the reset only has to come
// before the setName calls.
class InteractionRulesTest : public ::testing::Test {
protected:
  InteractionRulesTest() {
    EntityAICategories::deleteInstance();
    ant.setName("ant", true);
    goo.setName("goo", true);
    rock.setName("rock", true);
  }
  ~InteractionRulesTest() override { EntityAICategories::deleteInstance(); }

  // Writes the area straight into the sizing data, so a case can use exact ratios such as 801 to
  // 100 without building a shape of that size.
  static void sized(EntityProbe &e, double area) { e.sizing.area = area; }

  EntityProbe ant, goo, rock;
};

struct RuleCall {
  const char *type; // nullptr: an all-rule
  int condition;
  int result;
};

// Adds the rules in the order listed, which matters because each addition finds its place among
// the rules already there. The last argument is false, so none of these rules is a bite that
// deadly mode turns into eating.
void addRules(EntityProbe &owner, const std::vector<RuleCall> &calls) {
  for (const RuleCall &call : calls) {
    if (call.type)
      owner.addInteractionRule(call.type, call.condition, call.result, false);
    else
      owner.addInteractionRuleAll(call.condition, call.result);
  }
}

// The order rules end up in, whatever order they were added in.
TEST_F(InteractionRulesTest, RulesAreKeptInDecisionOrder) {
  // The results serve only as labels here. In the last case, ant 2 gives {2}, rock 1 goes to the
  // front for {1, 2}, ant 3 does too for {3, 1, 2}, and the ant catch-all 5 passes the leading ant
  // rule but stops at rock, giving {3, 5, 1, 2}; the ant rule behind rock is not looked for.
  struct Case {
    const char *name;
    std::vector<RuleCall> calls;
    std::vector<int> resultsInOrder;
  } cases[] = {
      {"size rule goes ahead of its type's catch-all",
       {{"ant", SizeAll, 1}, {"ant", SizeSmaller, 2}},
       {2, 1}},
      {"catch-all goes behind the size rule of its type",
       {{"ant", SizeSmaller, 2}, {"ant", SizeAll, 1}},
       {2, 1}},
      {"named rules stay ahead of all-rules",
       {{nullptr, SizeSmaller, 2}, {"ant", SizeAll, 3}},
       {3, 2}},
      {"all-rule with condition all goes to the very end",
       {{nullptr, SizeAll, 1}, {nullptr, SizeSmaller, 2}, {"rock", SizeLarger, 4}},
       {4, 2, 1}},
      {"other all-rules go in front of the existing all-rules",
       {{nullptr, SizeSmaller, 2}, {nullptr, SizeLarger, 3}},
       {3, 2}},
      {"a new named rule goes to the front",
       {{"ant", SizeAll, 1}, {"rock", SizeSmaller, 2}, {"goo", SizeLarger, 3}},
       {3, 2, 1}},
      {"catch-all goes behind only the leading run of its name",
       {{"ant", SizeSmaller, 2}, {"rock", SizeAll, 1}, {"ant", SizeLarger, 3}, {"ant", SizeAll, 5}},
       {3, 5, 1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe owner;
    addRules(owner, c.calls);
    // No type ids have been resolved at this point: the order depends on names and conditions
    // alone.
    std::vector<int> results;
    for (const InteractionRule &rule : owner.getInteractionRules().getRules())
      results.push_back(rule.result);
    EXPECT_EQ(results, c.resultsInOrder);
  }
}

TEST_F(InteractionRulesTest, DecisionBySizeTypeAndTheStaticGate) {
  // An expected 0 means passing through, and it needs everything at once: the other is static and
  // no player, the owner is neither static nor a player, and the owner's area is more than 8 times
  // the other's. With 100 against it, 801 passes and 800 does not. When the gate stays shut, the
  // rules decide, even at 10000 to 100.
  struct Case {
    const char *name;
    std::vector<RuleCall> calls;
    double ownerArea;
    const char *otherType; // "ant" or "rock"
    double otherArea;
    bool ownerPlayer, ownerStatic, otherStatic, otherPlayer;
    int expected;
  } cases[] = {
      {"no rule: solid", {}, 100, "ant", 50, false, false, false, false, 1},
      {"smaller eaten", {{nullptr, SizeSmaller, 2}}, 100, "ant", 50, false, false, false, false, 2},
      {"equal size is not smaller: solid",
       {{nullptr, SizeSmaller, 2}},
       100,
       "ant",
       100,
       false,
       false,
       false,
       false,
       1},
      {"smallerequal takes the equal",
       {{nullptr, SizeSmallerEqual, 2}},
       100,
       "ant",
       100,
       false,
       false,
       false,
       false,
       2},
      {"larger", {{nullptr, SizeLarger, 3}}, 100, "ant", 101, false, false, false, false, 3},
      {"none never applies",
       {{nullptr, SizeNone, 2}},
       100,
       "ant",
       1,
       false,
       false,
       false,
       false,
       1},
      {"rule for another type does not apply",
       {{"rock", SizeAll, 4}},
       100,
       "ant",
       1,
       false,
       false,
       false,
       false,
       1},
      {"rule for the type applies",
       {{"ant", SizeAll, 4}},
       100,
       "ant",
       1,
       false,
       false,
       false,
       false,
       4},
      {"size rule before catch-all (added later)",
       {{"ant", SizeAll, 1}, {"ant", SizeSmaller, 2}},
       100,
       "ant",
       50,
       false,
       false,
       false,
       false,
       2},
      {"larger ant falls through to the catch-all",
       {{"ant", SizeAll, 1}, {"ant", SizeSmaller, 2}},
       100,
       "ant",
       150,
       false,
       false,
       false,
       false,
       1},
      {"more than 8 times a static thing: passes through",
       {{nullptr, SizeAll, 2}},
       801,
       "rock",
       100,
       false,
       false,
       true,
       false,
       0},
      {"exactly 8 times: the rules decide",
       {{nullptr, SizeAll, 2}},
       800,
       "rock",
       100,
       false,
       false,
       true,
       false,
       2},
      {"a player never passes through",
       {{nullptr, SizeAll, 2}},
       10000,
       "rock",
       100,
       true,
       false,
       true,
       false,
       2},
      {"nor does anything through a static player",
       {{nullptr, SizeAll, 2}},
       10000,
       "rock",
       100,
       false,
       false,
       true,
       true,
       2},
      {"a static owner does not pass through",
       {{nullptr, SizeAll, 2}},
       10000,
       "rock",
       100,
       false,
       true,
       true,
       false,
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe owner;
    addRules(owner, c.calls);
    // Comes after the last rule is added, since rules are entered by name and matched by type id.
    owner.resolveRuleTypeIds(typeTableLookup());
    // The ant and rock probes live through the whole loop, so area, static and player flags are
    // all set again for each case; a rock left static by one case would otherwise change the next.
    EntityProbe &other = std::string(c.otherType) == "ant" ? ant : rock;
    sized(owner, c.ownerArea);
    sized(other, c.otherArea);
    owner.setIsPlayer(c.ownerPlayer);
    owner.setStatic(c.ownerStatic);
    other.setStatic(c.otherStatic);
    other.setIsPlayer(c.otherPlayer);
    // Both ways of asking must agree, the static gate included.
    EXPECT_EQ(owner.interactionResult(other), c.expected);
    EXPECT_EQ(owner.getInteractionResult(other), c.expected);
  }
}

// A name the type table doesn't know resolves to -1, which matches no entity. Even with a
// condition that takes every size, the rule is passed over and the answer falls back to 1, not the
// rule's 2.
TEST_F(InteractionRulesTest, UnregisteredNameNeverApplies) {
  EntityProbe owner;
  owner.addInteractionRule("unicorn", SizeAll, 2, false);
  owner.resolveRuleTypeIds(typeTableLookup());
  EXPECT_EQ(owner.getInteractionRules().getRules()[0].typeId, -1);
  EXPECT_EQ(owner.interactionResult(ant), 1);
}

TEST_F(InteractionRulesTest, BiteCurve) {
  PlayWindow window;
  // The curve maps biter area over victim area to the share taken, and stays flat beyond its two
  // end points. For 6 against 100 the ratio 0.06 lies halfway between 0.02 and 0.1, so the share
  // is halfway between 0.005 and 0.025, which is 0.015.
  struct Case {
    const char *name;
    double biterArea, victimArea;
    double expected;
  } cases[] = {
      {"one tenth takes 2.5 %", 10, 100, 0.025},
      {"one fiftieth takes 0.5 %", 2, 100, 0.005},
      {"one hundredth takes 0.5 %", 1, 100, 0.005},
      {"larger than the first point: 2.5 %", 90, 100, 0.025},
      {"between: along the line", 6, 100, 0.015},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe biter;
    biter.setBiteCurvePoint1(0.025, 0.1);
    biter.setBiteCurvePoint2(0.005, 0.02);
    sized(biter, c.biterArea);
    EXPECT_NEAR(biter.biteFraction(c.victimArea), c.expected, 1e-12);
    // The amount is an area, not a share: 10 biting 100 takes 2.5.
    EXPECT_NEAR(ElementEntity::biteAmount(biter, c.victimArea), c.expected * c.victimArea, 1e-9);
  }
  // The bite strength multiplies the biter's area.
  EntityProbe strong;
  strong.setBiteCurvePoint1(0.025, 0.1);
  strong.setBiteCurvePoint2(0.005, 0.02);
  // An area of 2 counts as 10, so the ratio against 100 rises from 0.02 to 0.1 and reaches the
  // first point.
  strong.setBiteStrength(5.0f);
  sized(strong, 2);
  EXPECT_NEAR(strong.biteFraction(100), 0.025, 1e-12);
  // One fraction sets both points: the same share at every ratio.
  EntityProbe flat;
  flat.setBiteFraction(0.1);
  sized(flat, 1);
  EXPECT_NEAR(flat.biteFraction(1000), 0.1, 1e-12);
  sized(flat, 1000);
  EXPECT_NEAR(flat.biteFraction(1), 0.1, 1e-12);
  // Deadly mode bites five times as much.
  window.deadly = true;
  // The mode is read when the bite is worked out: flat was set up before the flag changed, and its
  // 0.1 still becomes 0.5.
  EXPECT_NEAR(flat.biteFraction(1), 0.5, 1e-12);
}

// The ant rule is added last and so stands first; index 1 is the flagged goo rule in every check
// below.
TEST_F(InteractionRulesTest, DeadlyCopyTurnsFlaggedBitesIntoEating) {
  EntityProbe definition;
  definition.addInteractionRule("goo", SizeSmaller, 3, true);
  definition.addInteractionRule("ant", SizeSmaller, 3, false);
  {
    EntityProbe calm(definition);
    EXPECT_EQ(calm.getInteractionRules().getRules()[0].result, 3);
    EXPECT_EQ(calm.getInteractionRules().getRules()[1].result, 3);
  }
  PlayWindow window;
  window.deadly = true;
  // The change happens during copying, so the flag has to be set before this line.
  EntityProbe deadly(definition);
  // The rules are the copy's own; only the flagged bite became eating.
  std::vector<int> results;
  for (const InteractionRule &rule : deadly.getInteractionRules().getRules())
    results.push_back(rule.result);
  EXPECT_EQ(results, (std::vector<int>{3, 2}));
  EXPECT_EQ(definition.getInteractionRules().getRules()[1].result, 3);
}

TEST_F(InteractionRulesTest, NeverEatsGooAndIsDeadly) {
  const int gooId = goo.getTypeId();
  // The flag is worked out from the rules without comparing areas. A rule that eats smaller things
  // clears it, because the goo might be smaller, while eating only larger things or merely biting
  // (3) leaves it set.
  struct Case {
    const char *name;
    std::vector<RuleCall> calls;
    bool neverEatsGoo;
  } cases[] = {
      {"no rule", {}, true},
      {"eats all smaller", {{nullptr, SizeSmaller, 2}}, false},
      {"eats larger only", {{nullptr, SizeLarger, 2}}, true},
      {"goo rule decides before the all-rule", {{nullptr, SizeAll, 2}, {"goo", SizeAll, 1}}, true},
      {"rule for another type is passed over", {{"ant", SizeAll, 1}, {nullptr, SizeAll, 2}}, false},
      {"bites the goo", {{"goo", SizeSmallerEqual, 3}}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe owner;
    addRules(owner, c.calls);
    owner.resolveRuleTypeIds(typeTableLookup());
    // Needs the resolved ids, because the goo is identified here by its type id.
    owner.refreshGooInteractionFlag(gooId);
    EXPECT_EQ(owner.getNeverEatsGoo(), c.neverEatsGoo);
  }

  PlayWindow window;
  EntityProbe hunter;
  hunter.addInteractionRule("goo", SizeSmaller, 2, false);
  hunter.resolveRuleTypeIds(typeTableLookup());
  hunter.refreshGooInteractionFlag(gooId);
  sized(hunter, 100);
  sized(goo, 50);
  // No goo in play: no threat.
  EXPECT_FALSE(hunter.isDeadly());
  // The window gets a plain pointer to the fixture's goo, so resizing that probe below changes
  // what the hunter is measured against.
  window.goos.push_back(&goo);
  EXPECT_TRUE(hunter.isDeadly());
  sized(goo, 200);
  EXPECT_FALSE(hunter.isDeadly());
  hunter.setAlwaysDeadly(true);
  EXPECT_TRUE(hunter.isDeadly());
  // Turning the override off and making the goo edible again restores the state that was deadly
  // before, so being static is the only thing left to explain the false.
  hunter.setAlwaysDeadly(false);
  sized(goo, 50);
  hunter.setStatic(true);
  EXPECT_FALSE(hunter.isDeadly());
}

} // namespace
