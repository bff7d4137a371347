/*
 * Checks the controllers that steer entities, from a single one up to its written form. A lone
 * controller is tested for its affect rules, settings, phases and timing; then an entity holding
 * several must pick one to steer; finally a controller is written as XML for a level, parsed again
 * and compared. ProbeController makes the choice predictable by reporting a priority set by the
 * test and counting the calls it gets. Rules name entity types, so the tests of doesAffect first
 * add rules, then resolve the type names, then set an owner whose area is the yardstick for size
 * conditions.
 */
#include "tests/entities/PlayTestSupport.h"

#include "entities/controllers/ControllerAttack.h"
#include "entities/controllers/ControllerAvoid.h"
#include "entities/controllers/ControllerEvade.h"
#include "entities/controllers/EntityController.h"
#include "entities/types/EntityAICategories.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

// Reports the priority a test gives it and counts what the owner asks.
class ProbeController : public EntityController {
public:
  explicit ProbeController(double current = 0.0) : current(current) {}
  double getCurrentPriority() const override { return current; }
  void chooseTarget(const EntityController *) override { ++choices; }
  void steer() override { ++steers; }
  int getKind() const override { return MoveDirection; }
  EntityControllerPtr clone() const override {
    // The copy constructor takes the priority and both counters along, so a clone does not start
    // counting from zero.
    return EntityControllerPtr(new ProbeController(*this));
  }
  // Public and mutable, so a test can change the urgency between two choices.
  double current;
  int choices = 0;
  int steers = 0;
};

// The first flag is set before the probe reaches an entity, because adding a first controller
// makes it active straight away.
boost::shared_ptr<ProbeController> probe(double current, bool first = false) {
  boost::shared_ptr<ProbeController> c(new ProbeController(current));
  c->setFirst(first);
  return c;
}

class ControllerBase : public ::testing::Test {
protected:
  // The categories are a singleton, deleted before and after each test so that nothing carries
  // over. The names given here are the ones the rules refer to.
  ControllerBase() {
    EntityAICategories::deleteInstance();
    goo.setName("goo", true);
    candy.setName("candy", true);
    owner.setName("rat", true);
  }
  ~ControllerBase() override { EntityAICategories::deleteInstance(); }

  NormalStep step;
  EntityProbe owner, goo, candy;
};

TEST_F(ControllerBase, AffectRulesDecideInTheirOrder) {
  struct Case {
    const char *name;
    // A function rather than a list of rules, because the order of the add calls is part of what
    // is tested.
    std::function<void(EntityController &)> rules;
    const char *other;
    double otherArea;
    bool expected;
  } cases[] = {
      {"no rules affect nothing", [](EntityController &) {}, "goo", 1, false},
      {"conditioned rule first, smaller goo",
       [](EntityController &c) {
         // The conditioned rule is asked before the plain one although it is added later: 50 is
         // smaller than the owner's 100, so goo is affected.
         c.addDontAffect("goo");
         c.addAffect("goo", SizeSmaller);
       },
       "goo", 50, true},
      {"larger goo falls through to the plain rule",
       [](EntityController &c) {
         // 150 is not smaller than 100, so the conditioned rule does not apply and the plain rule
         // refuses goo.
         c.addDontAffect("goo");
         c.addAffect("goo", SizeSmaller);
       },
       "goo", 150, false},
      {"dontaffect a type, affect all the rest: the type",
       [](EntityController &c) {
         // A rule naming a type is asked before one for all types, so candy is refused before the
         // general rule is reached.
         c.addDontAffect("candy");
         c.addAffectAll(SizeAll);
       },
       "candy", 1, false},
      {"dontaffect a type, affect all the rest: another",
       [](EntityController &c) {
         c.addDontAffect("candy");
         c.addAffectAll(SizeAll);
       },
       "goo", 1, true},
      {"all-rule with condition all added first still ends up last",
       [](EntityController &c) {
         // The unconditioned rule for all would accept anything, so it has to come after the
         // conditioned one. At 500 against 100 the larger-than rule matches first and refuses.
         c.addAffectAll(SizeAll);
         c.addDontAffectAll(SizeLarger);
       },
       "goo", 500, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boost::shared_ptr<ProbeController> controller = probe(1);
    c.rules(*controller);
    // Runs after the case has added its rules, since it turns the type names they hold into types.
    controller->resolveRuleTypes(typeTableLookup());
    controller->setOwner(&owner);
    owner.setArea(100);
    EntityProbe &other = std::string(c.other) == "goo" ? goo : candy;
    other.setArea(c.otherArea);
    EXPECT_EQ(controller->doesAffect(other), c.expected);
  }
}

TEST_F(ControllerBase, MobileAttackerIgnoresAMuchSmallerStaticThing) {
  boost::shared_ptr<ProbeController> c = probe(1);
  c->addAffect("candy");
  c->resolveRuleTypes(typeTableLookup());
  c->setOwner(&owner);
  owner.setArea(900);
  // 100 is a ninth of the owner's 900 and is ignored, while 113, just over an eighth, is accepted.
  // The limit lies between the two, and the candy is static in both checks.
  candy.setArea(100);
  candy.setStatic(true);
  EXPECT_FALSE(c->doesAffect(candy));
  candy.setArea(113);
  EXPECT_TRUE(c->doesAffect(candy));
}

TEST_F(ControllerBase, NegativeSettingsAreIgnoredExceptSpeed) {
  ProbeController c;
  c.setPriority(0.5);
  // The rejected value leaves the earlier 0.5 in place instead of resetting or clamping it.
  c.setPriority(-1);
  c.setAffectDist(-3);
  c.setFirstAffectDist(-3);
  c.setFirstPriority(-2);
  c.setSpeed(-1);
  EXPECT_EQ(c.getPriority(), 0.5);
  // No valid distance was ever set, so this is the default.
  EXPECT_EQ(c.getAffectDist(nullptr), 0.0);
  EXPECT_EQ(c.getSpeed(), -1.0);
}

TEST_F(ControllerBase, AffectDistanceFollowsThePhaseAndTheActiveOne) {
  ProbeController c;
  c.setAffectDist(100);
  c.setFirstAffectDist(300);
  c.setActiveAffectDist(true, 200);
  c.setPriority(1);
  c.setFirstPriority(2);
  EXPECT_EQ(c.getAffectDist(nullptr), 100);
  // The argument is the active controller. Passing the controller itself selects the active
  // distance, 200, over the plain 100.
  EXPECT_EQ(c.getAffectDist(&c), 200);
  c.setFirst(true);
  // The first argument says that a first phase is running. For a first controller the first
  // distance, 300, then outranks even the active 200, and the first priority replaces the plain
  // one.
  c.think(true, nullptr);
  EXPECT_EQ(c.getAffectDist(&c), 300);
  EXPECT_EQ(c.getPriority(), 2);
}

TEST_F(ControllerBase, ThinksEveryPeriodAndSitsOutAFirstPhaseWithoutFirstPriority) {
  ProbeController c;
  // Twelve thinks must not yet choose and the thirteenth must, which fits steps of 1/60 s, twelve
  // of which add up to 0.2 s. Another step length would change these counts.
  for (int i = 0; i < 12; ++i)
    c.think(false, nullptr);
  EXPECT_EQ(c.choices, 0) << "a fresh controller first chooses after 0.2 s";
  c.think(false, nullptr);
  EXPECT_EQ(c.choices, 1);
  // The period is checked as a range, 0.05 either side of 0.2, not as one value.
  EXPECT_GE(c.getUpdatePeriod(), 0.15);
  EXPECT_LE(c.getUpdatePeriod(), 0.25);
  // In another controller's first phase, without a first priority: nothing.
  const double timer = c.getThinkTimer();
  // Forty thinks would be enough for several periods. The unchanged timer shows that time stands
  // still meanwhile, so no overdue choice builds up.
  for (int i = 0; i < 40; ++i)
    c.think(true, nullptr);
  EXPECT_EQ(c.choices, 1);
  EXPECT_EQ(c.getThinkTimer(), timer);
  // A new period makes the next think choose at once.
  c.setUpdatePeriod(1, 2);
  c.think(false, nullptr);
  EXPECT_EQ(c.choices, 2);
}

TEST_F(ControllerBase, TheMostUrgentControllerSteersTheEarliestOnATie) {
  struct Case {
    const char *name;
    std::vector<double> priorities;
    // An index into priorities, which is also the order in which the controllers are added.
    int steering; // -1: none
  } cases[] = {
      {"one controller steers at priority 0", {0}, 0},
      {"two at 0: nobody", {0, 0}, -1},
      {"equal priorities: the first added", {0.5, 0.5}, 0},
      {"the highest", {0.2, 0.7, 0.4}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe e;
    std::vector<boost::shared_ptr<ProbeController>> list;
    for (double p : c.priorities) {
      list.push_back(probe(p));
      e.addController(list.back());
    }
    // chooseController both picks a controller and lets it steer. Three rounds show that the pick
    // is stable: the winner counts 3 and the others 0, so a tie does not alternate.
    for (int tick = 0; tick < 3; ++tick)
      e.chooseController();
    for (size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(list[i]->steers, static_cast<int>(i) == c.steering ? 3 : 0) << i;
    // When nobody steers there is no active controller either, as with two controllers at priority
    // 0.
    EXPECT_EQ(e.getActiveController().get(),
              c.steering < 0 ? nullptr : list[static_cast<size_t>(c.steering)].get());
  }
}

TEST_F(ControllerBase, FirstControllerIsActiveFromTheStartAndCopiesFollow) {
  EntityProbe e;
  auto wander = probe(0.5);
  // Added second, yet active at once because of its first flag, before any call to
  // chooseController.
  auto hunt = probe(0.7, true);
  e.addController(wander);
  e.addController(hunt);
  EXPECT_EQ(e.getActiveController(), hunt);
  EXPECT_TRUE(e.isInFirstPhase());
  EXPECT_EQ(hunt->getOwner(), &e);

  // A copy gets clones, owned by it, the clone of the active one active.
  EntityProbe copy(e);
  ASSERT_EQ(copy.getControllerCount(), 2);
  // Sharing the controller would leave it with one owner for two entities, so the copy must hold a
  // different object.
  EXPECT_NE(copy.getController(1), hunt);
  EXPECT_EQ(copy.getActiveController(), copy.getController(1));
  EXPECT_EQ(copy.getController(0)->getOwner(), &copy);

  // The first one wins while it is the more urgent; once it drops to 0
  // the other takes over and the first phase ends.
  e.chooseController();
  EXPECT_EQ(e.getActiveController(), hunt);
  // With hunt at 0, wander's 0.5 is the higher priority.
  hunt->current = 0;
  e.chooseController();
  EXPECT_EQ(e.getActiveController(), wander);
  EXPECT_FALSE(e.isInFirstPhase());

  // A dead entity has no active controller; release drops them all.
  e.life.dead = true;
  e.chooseController();
  EXPECT_EQ(e.getActiveController(), nullptr);
  copy.releaseLinks();
  EXPECT_EQ(copy.getControllerCount(), 0);
}

// What a written controller gives when its text is parsed again.
struct ReadBack {
  std::vector<double> settings;   // updateperiod, speed, accel, affectdist,
                                  // firstaffectdist, priority, firstpriority
  std::vector<std::string> rules; // "affect greygoo smaller", "dontaffect all all"
};

// Sends the controller through real XML text and a second document, so the comparison covers
// formatting and parsing too.
ReadBack writeAndRead(EntityController &controller, const std::string &levelName) {
  XmlElement written("controller");
  controller.writeXml(written, levelName);
  XmlDocument out;
  out.setRootElement(written);
  XmlDocument in;
  in.parse(out.toText());
  XmlElement root = in.getRootElement();
  ReadBack back;
  // The order matters: settings is compared by position with the expected values.
  for (const char *name : {"updateperiod", "speed", "accel", "affectdist", "firstaffectdist",
                           "priority", "firstpriority"}) {
    double value = -1.0;
    // The attribute getters return true on failure, so false here means that the attribute was
    // found.
    EXPECT_FALSE(root.getDoubleAttribute(name, &value)) << name << " missing";
    back.settings.push_back(value);
  }
  // The root element keeps the position among its children. nextChild moves it on and gives an
  // invalid element after the last one.
  for (XmlElement rule = root.nextChild(); rule.isValid(); rule = root.nextChild()) {
    bool all = false;
    std::string typeName = "all", condition;
    // The return value is ignored because the attribute may be absent, which leaves all at false.
    rule.getBoolAttribute("all", &all);
    // True from the getter means that no entitydef was found, so equality demands exactly one of
    // the two attributes. For a rule about all types, typeName keeps its initial "all".
    EXPECT_EQ(all, rule.getStringAttribute("entitydef", &typeName)) << "all, or a type";
    EXPECT_FALSE(rule.getStringAttribute("condition", &condition));
    back.rules.push_back(rule.getName() + " " + typeName + " " + condition);
  }
  return back;
}

EntityControllerPtr controllerOfKind(int kind) {
  switch (kind) {
  case EntityController::Attack:
    return EntityControllerPtr(new ControllerAttack());
  case EntityController::Avoid:
    return EntityControllerPtr(new ControllerAvoid());
  case EntityController::Evade:
    return EntityControllerPtr(new ControllerEvade());
  default:
    // Other kinds get a probe, which reports MoveDirection.
    return EntityControllerPtr(new ProbeController());
  }
}

// Speed 3, accel 12 and three rules of its own, one of them naming
// "bambiraptor_base"; a few owners of a few levels were written otherwise.
TEST_F(ControllerBase, AWrittenControllerReadsBackWithItsLevelsNamesAndSpeeds) {
  const std::vector<std::string> none,
      birch = {"affect tree_birch all"},
      candies = {"dontaffect candy_pink all",   "dontaffect candy_purple all",
                 "dontaffect candy_orange all", "dontaffect candy_yellow all",
                 "dontaffect candy_brown all",  "dontaffect candy_blue all",
                 "dontaffect candy_green all",  "dontaffect candy_red all"};
  struct Case {
    const char *name;
    int kind;
    const char *owner, *level;
    double speed, accel;
    const char *bambiraptor; // as written
    // A reference, so the lists it names are declared before the table and must outlive it.
    const std::vector<std::string> &extra;
  } cases[] = {
      {"its own values elsewhere", EntityController::Attack, "bambiraptor_dino1", "dino1", 3, 12,
       "bambiraptor_base", none},
      {"an attacker of dino4", EntityController::Attack, "bambiraptor_dino1", "dino4", 1, 4,
       "bambiraptor_dino1", none},
      {"another kind there", EntityController::Evade, "bambiraptor_dino1", "dino4", 0.9, 3.8,
       "bambiraptor_dino1", none},
      {"a frog's evader", EntityController::Evade, "frog_lab1", "lab2a", 0.8, 3.6,
       "bambiraptor_base", none},
      {"a frog's other controller", EntityController::MoveDirection, "frog_lab1", "lab2a", 0.5, 2,
       "bambiraptor_base", none},
      {"a lab rat's avoider gains the candies", EntityController::Avoid, "rat_lab1", "lab1b", 3, 12,
       "bambiraptor_base", candies},
      {"a lab rat's attacker does not", EntityController::Attack, "rat_lab1", "lab1b", 3, 12,
       "bambiraptor_base", none},
      {"a tyrannosaurus's avoider", EntityController::Avoid, "tyrannosaurus_dino2", "dinotrex1a",
       0.65, 2.4, "bambiraptor_base", birch},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EntityProbe holder;
    holder.setName(c.owner, false);
    EntityControllerPtr controller = controllerOfKind(c.kind);
    // The written values depend on the owner's name as well as the level, so the controller needs
    // its owner before it is written.
    holder.addController(controller);
    // Equal bounds leave one possible period, so the written value can be compared with 0.3.
    controller->setUpdatePeriod(0.3, 0.3);
    controller->setSpeed(3);
    controller->setAccel(12);
    controller->setAffectDist(150);
    controller->setFirstAffectDist(250.5);
    controller->setPriority(0.7);
    controller->setFirstPriority(0.125);
    // The three rules are added in the reverse of their expected written order: conditioned type
    // rule, plain type rule, then the rule for all.
    controller->addAffectAll(SizeLargerEqual);
    controller->addDontAffect("bambiraptor_base");
    controller->addAffect("goo", SizeSmaller);

    const ReadBack back = writeAndRead(*controller, c.level);
    // Same order as the attribute names in writeAndRead. The level and owner change just the speed
    // and acceleration.
    const std::vector<double> settings = {0.3, c.speed, c.accel, 150, 250.5, 0.7, 0.125};
    ASSERT_EQ(back.settings.size(), settings.size());
    for (size_t i = 0; i < settings.size(); ++i)
      EXPECT_NEAR(back.settings[i], settings[i], 1e-6) << i;
    std::vector<std::string> rules = {"affect greygoo smaller",
                                      std::string("dontaffect ") + c.bambiraptor + " all",
                                      "affect all largerequal"};
    // The extra rules follow the controller's own, even the one for all types.
    rules.insert(rules.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(back.rules, rules);
    EXPECT_EQ(controller->getSpeed(), 3) << "the controller keeps its own";
    // Writing changes the controller's rule list but not its speed. The lab rat's avoider ends
    // with 3 + 8 = 11 rules.
    EXPECT_EQ(controller->getRules().size(), rules.size()) << "extra rules join its own";
  }
}

TEST_F(ControllerBase, WrittenTypeNamesFollowTheLevel) {
  struct Case {
    const char *level;
    const char *typeName;
    const char *written;
  } cases[] = {{"lab1c", "rat_base", "rat_lab1"},
               {"lab1b", "rat_base", "rat_base"},
               {"dino3", "shrew_base", "cimolestes_dino1"},
               {"dino4", "shrew_base", "cimolestes_dino2"},
               {"dino6", "styracosaurus_base", "styracosaurus_dino1"},
               {"egypt1", "goo", "greygoo"},
               {"egypt1", "candy_red", "candy_red"}};
  for (const Case &c : cases) {
    // This controller has no owner, so the name translation must work from the level alone:
    // rat_base becomes rat_lab1 in lab1c but stays as it is in lab1b.
    ProbeController controller;
    controller.addDontAffect(c.typeName, SizeSmallerEqual);
    const ReadBack back = writeAndRead(controller, c.level);
    // Comparing the whole list also shows that no extra rule was added.
    EXPECT_EQ(back.rules,
              std::vector<std::string>{std::string("dontaffect ") + c.written + " smallerequal"})
        << c.level << " " << c.typeName;
  }
}

} // namespace
