// Every one-player level of the level table, played headless at full speed
// by the steering bot through the game's own start-up and update ticks
// (nothing drawn). Each level's time is reported against its medal times
// (or how far the goo grew); a level must be won within its time limit,
// in a fifth to a half of its gold time. And every deadly level is lost by
// a goo that does nothing, while no map level is lost by one in its first
// half minute. Levels whose files are not in the assets folder are skipped.
#include <gtest/gtest.h>

#include "engine/platform/KRandom.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "screens/game/GameWindow.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/frontend/support/GooBot.h"
#include "tests/frontend/support/PlayedGame.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "entities/store/EntitySpawn.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"
#include "screens/endlevel/FailureWindow.h"
#include "entities/controllers/GooInput.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The bot wins every generated level: one it cannot win within the limit
// is a fault of the level's content (switched off only while rebalancing).
constexpr bool kEveryLevelWinnable = true;

// The share of the gold time the bot's win falls in.
constexpr double kBandLow = 0.2;
constexpr double kBandHigh = 0.5;

// Start-up seeds the game's generator from the clock; the runs seed it
// again so that a level plays the same way every time.
constexpr uint32_t kSeed = 4401;

// A small passive thing of the lab.
const char kFood[] = "petridish";

struct LevelCase {
  std::string id;
  int gold, silver, bronze, limit;
};

std::vector<LevelCase> onePlayerLevels() {
  std::vector<LevelCase> cases;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels()})
    for (const auto &entry : *list)
      if (entry->numPlayers == 1 && !entry->deadly)
        cases.push_back({entry->id, entry->goldTime, entry->silverTime, entry->bronzeTime, entry->timeLimit});
  LevelDefinitions::deleteInstance();
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<LevelCase> &info) {
  std::string name;
  for (char c : info.param.id)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The game window's own verdicts.
bool won(GameWindow &game) { return game.isVictory(); }
bool lost(GameWindow &game) { return game.isFailureDecided(); }

// A tip holds the level until its button is clicked.
void dismissTip(GameWindow &game, int tick) {
  if (tick % 30 != 29 || game.getLevelTime() > 0.1)
    return;
  if (HGUI::Window *button = GameRun::findButton(&game, GameRun::text("continue")))
    GameRun::clickOn(button);
}

void PrintTo(const LevelCase &level, std::ostream *out) { *out << level.id; }

// What could have eaten or bitten the first goo where it ended: the names
// of things close by whose rules eat or bite it.
std::vector<std::string> dangersNear(GameWindow &game) {
  std::vector<std::string> names;
  ElementEntity *goo = game.getGoo(0);
  if (!goo)
    return names;
  for (ElementEntity *other : gameroad::thingsInPart(game)) {
    if (other->edgeDistance(*goo) > 2 * goo->getDiagonal())
      continue;
    const int result = other->interactionResult(*goo);
    if (result == WorldEntity::Eat || result == WorldEntity::Bite || result == WorldEntity::BiteAndExplode)
      names.push_back(other->getName());
  }
  return names;
}

// The played game, and the bot's play of a level.
class BotGame : public PlayedGame {
protected:
  // Runs ticks with the bot steering until the level is won or lost or
  // the ticks run out; true when won.
  bool play(GooBot &bot, GameWindow &game, int maxTicks, double &largest, bool &defeat) {
    largest = 0;
    defeat = false;
    for (int tick = 0; tick < maxTicks; ++tick) {
      // The events of the pass, as the frame loop pumps them (the tip's
      // button is clicked through them).
      if (KWindowSDL *window = KWindowSDL::getGraphicsWindow())
        window->processEvents();
      dismissTip(game, tick);
      bot.think(game);
      AppShell::runUpdateTick();
      for (const auto &goo : game.getGoos())
        if (goo)
          largest = std::max(largest, goo->getArea());
      if (won(game))
        return true;
      if ((defeat = lost(game)))
        return false;
    }
    return false;
  }
};

class EveryLevel : public ::testing::TestWithParam<LevelCase>, public BotGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }
};

TEST_P(EveryLevel, TheBotWinsItWithinItsTimeLimit) {
  const LevelCase &level = GetParam();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  KRandom::seed(kSeed);
  const std::string levels = AppFolders::getInstance()->getLevelsFolder();
  if (!std::filesystem::exists(levels + "multilevels/" + level.id + ".xml") &&
      !std::filesystem::exists(levels + level.id + ".xml"))
    GTEST_SKIP() << level.id << " is not among the generated levels";

  GameWindow *game = gameroad::gameWindow();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->startLevel(level.id, 0, 1, false)) << level.id;
  gameroad::showAlone("gamewindow");
  if (gameroad::thingsInLevel(*game) == 0)
    GTEST_SKIP() << level.id << " holds nothing to eat yet";

  GooBot bot;
  // The limit, and a little over it to tell "late" from "never".
  const int budget = int((level.limit * 1.25) / 0.016);
  double largest = 0;
  bool defeat = false;
  const bool victory = play(bot, *game, budget, largest, defeat);
  const double seconds = game->getLevelTime();
  Level *part = game->getCurrentPart();
  const int partIndex = game->getMultiLevel() ? game->getMultiLevel()->getCurrentPartIndex() : 0;
  const int parts = game->getMultiLevel() ? game->getMultiLevel()->getNumParts() : 0;
  const char *medal = seconds <= level.gold ? "gold" : seconds <= level.silver ? "silver"
                                                 : seconds <= level.bronze   ? "bronze"
                                                                             : "none";
  std::printf("%-16s %s in %6.1f s = %.2f of gold (gold %d, silver %d, bronze %d, limit %d) medal %s; part %d/%d, "
              "largest goo %.0f of %.0f; targets %d, given up %d\n",
              level.id.c_str(), victory ? "won " : defeat ? "lost" : "open", seconds, seconds / level.gold,
              level.gold, level.silver,
              level.bronze, level.limit, victory ? medal : "-", partIndex + 1, parts, largest,
              part ? part->getTriggerArea() : 0.0, bot.getTargetsChosen(), bot.getTargetsGivenUp());
  if (defeat)
    for (const std::string &name : dangersNear(*game))
      std::printf("%-16s the goo went near %s\n", level.id.c_str(), name.c_str());
  RecordProperty("seconds", std::to_string(seconds));
  // The level plays; whether the bot wins it is reported above and fails
  // the test unless switched off.
  EXPECT_GT(seconds, 1.0) << level.id << ": the level never ran";
  if (kEveryLevelWinnable) {
    EXPECT_FALSE(defeat) << level.id << ": the goo was eaten";
    EXPECT_TRUE(victory) << level.id << ": not won within " << budget << " ticks";
    EXPECT_LE(seconds, level.limit) << level.id;
    // The bot plays quicker than a person: its win falls well inside the
    // gold time, so that a good player can reach gold too, and yet the
    // level is no walk-over.
    if (victory) {
      EXPECT_GE(seconds, kBandLow * level.gold) << level.id << ": over too soon for its medal times";
      EXPECT_LE(seconds, kBandHigh * level.gold) << level.id << ": too long for its gold time";
    }
  }
}

// The bot itself, on the first level emptied and with small things put
// around the goo: it eats them and the goo grows.
class GooBotTest : public ::testing::Test, public BotGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }
};

TEST_F(GooBotTest, EatsTheSmallerThingsAroundTheGoo) {
  ASSERT_NE(AppShell::startUp(""), nullptr);
  KRandom::seed(kSeed);
  GameWindow *game = gameroad::gameWindow();
  ASSERT_TRUE(game->startLevel("lab2", 0, 1, false));
  gameroad::showAlone("gamewindow");
  ElementEntity *goo = game->getGoo(0);
  ASSERT_NE(goo, nullptr);
  const double start = goo->getArea();
  // The level's own inhabitants go first: nothing else to eat or fear.
  std::vector<ElementPtr> residents;
  game->getCurrentPart()->getElementEngine()->collectEntities(residents);
  for (const ElementPtr &element : residents)
    if (auto *resident = dynamic_cast<ElementEntity *>(element.get()))
      if (!resident->isPlayer())
        resident->explode();
  std::vector<ElementEntityPtr> food;
  for (int i = 0; i < 10; ++i) {
    SpawnPlacement at;
    at.layer = 1;
    at.width = 0.4 * goo->getDiagonal();
    // A loose spiral around the goo, nearer than anything else to eat.
    const double angle = i * 2.4, radius = 70 + 12 * i;
    at.position = Point(goo->getX() + radius * std::cos(angle), goo->getY() + radius * std::sin(angle));
    food.push_back(spawnEntity(kFood, game->getCurrentPart(), at));
    ASSERT_TRUE(food.back()) << kFood;
  }
  ASSERT_EQ(goo->getInteractionResult(*food.front()), WorldEntity::Eat);
  // No victory ends the meal.
  game->getCurrentPart()->setTriggerArea(1e9);
  GooBot bot;
  double largest = 0;
  bool defeat = false;
  play(bot, *game, int(30 / 0.016), largest, defeat);
  int eaten = 0;
  for (const ElementEntityPtr &thing : food)
    eaten += thing->isDead();
  EXPECT_GE(eaten, 8);
  EXPECT_GE(bot.getTargetsChosen(), 5);
  // The goo grows by what it eats where the game window gives a growth rate.
  if (game->growthRateForSize(start) > 0)
    EXPECT_GT(largest, start);
}

INSTANTIATE_TEST_SUITE_P(OnePlayer, EveryLevel, ::testing::ValuesIn(onePlayerLevels()), caseName);

// --- a goo that does nothing -------------------------------------------------------

// Every deadly level of the table, played by one goo.
std::vector<LevelCase> deadlyLevels() {
  std::vector<LevelCase> cases;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels()})
    for (const auto &entry : *list)
      if (entry->numPlayers == 1 && entry->deadly)
        cases.push_back({entry->id, entry->goldTime, entry->silverTime, entry->bronzeTime, entry->timeLimit});
  LevelDefinitions::deleteInstance();
  return cases;
}

// The era a level id belongs to, by the start of its name.
std::string eraOf(const std::string &id) {
  for (const char *era : {"lab", "dino", "egypt", "rome", "japan", "future"})
    if (id.compare(0, std::char_traits<char>::length(era), era) == 0)
      return era;
  if (id.compare(0, 4, "bone") == 0 || id.compare(0, 4, "worm") == 0 || id.compare(0, 4, "ant_") == 0)
    return "dino";
  return "";
}

TEST(IdleGooLevels, TheDeadlyLevelsCoverEveryEra) {
  std::set<std::string> eras;
  for (const LevelCase &level : deadlyLevels())
    eras.insert(eraOf(level.id));
  EXPECT_EQ(eras, (std::set<std::string>{"lab", "dino", "egypt", "rome", "japan", "future"}));
}

class IdleGoo : public ::testing::TestWithParam<LevelCase>, public BotGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }

  // Starts the level in that mode with one goo, of which nothing is
  // pressed, and runs ticks until the level is lost or won, its clock
  // reaches `until` or the ticks run out. game stays null where the level
  // does not start (the test skipped or failed).
  void waitIn(const LevelCase &level, bool deadly, double until, int maxTicks, GameWindow *&game) {
    game = nullptr;
    ASSERT_NE(AppShell::startUp(""), nullptr);
    KRandom::seed(kSeed);
    const std::string levels = AppFolders::getInstance()->getLevelsFolder();
    if (!std::filesystem::exists(levels + "multilevels/" + level.id + ".xml"))
      GTEST_SKIP() << level.id << " is not among the generated levels";
    GameWindow *window = gameroad::gameWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->startLevel(level.id, 1, 1, deadly)) << level.id;
    gameroad::showAlone("gamewindow");
    ASSERT_EQ(window->isDeadly(), deadly);
    IdleInput idle;
    for (int tick = 0; tick < maxTicks && window->getLevelTime() < until && !window->isFailureDecided() &&
                       !window->isVictory();
         ++tick) {
      if (KWindowSDL *sdl = KWindowSDL::getGraphicsWindow())
        sdl->processEvents();
      dismissTip(*window, tick);
      AppShell::runUpdateTick();
    }
    game = window;
  }
};

// Nothing is pressed: the level's hunters find the goo, and in deadly mode
// their bite eats it; the game window decides the failure.
TEST_P(IdleGoo, AGooThatDoesNothingIsEatenInTheDeadlyLevel) {
  const LevelCase &level = GetParam();
  GameWindow *game = nullptr;
  waitIn(level, true, 1e9, int(60 / 0.016), game);
  if (!game)
    return;
  std::printf("%-16s %s after %.1f s of doing nothing\n", level.id.c_str(),
              game->isFailureDecided() ? "lost" : "still alive", game->getLevelTime());
  EXPECT_TRUE(game->isFailureDecided()) << level.id << ": a goo that does nothing lives on";
  EXPECT_EQ(game->getFailureReasonCode(), int(FailureWindow::Eaten)) << level.id;
  EXPECT_FALSE(game->isVictory()) << level.id;
}

INSTANTIATE_TEST_SUITE_P(Deadly, IdleGoo, ::testing::ValuesIn(deadlyLevels()), caseName);

// --- the main path can be lost ---------------------------------------------------

// The one-player levels of the level-select map, in the map's order.
std::vector<LevelCase> mapLevels() {
  std::vector<LevelCase> cases;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto &entry : table->getMapLevels())
    if (entry->numPlayers == 1 && !entry->deadly)
      cases.push_back({entry->id, entry->goldTime, entry->silverTime, entry->bronzeTime, entry->timeLimit});
  LevelDefinitions::deleteInstance();
  return cases;
}

// What is left that the waiting goo could eat, by name.
std::vector<std::string> smallerThanTheGoo(GameWindow &game) {
  std::vector<std::string> names;
  ElementEntity *goo = game.getGoo(0);
  if (!goo)
    return names;
  for (ElementEntity *other : gameroad::thingsInPart(game))
    if (other->getArea() <= goo->getArea())
      names.push_back(other->getName());
  return names;
}

class EraLoss : public ::testing::TestWithParam<std::string>, public BotGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }
};

// In normal mode a careless goo reaches the failure window in at least two
// map levels of every era: one that drives at the nearest thing that eats
// it, or, where nothing does, one that waits while others eat its meals.
TEST_P(EraLoss, TwoMapLevelsOfTheEraCanBeLostInNormalMode) {
  const std::string era = GetParam();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  const std::string levels = AppFolders::getInstance()->getLevelsFolder();
  GameWindow *game = gameroad::gameWindow();
  ASSERT_NE(game, nullptr);
  std::vector<std::string> lostIn;
  for (const LevelCase &level : mapLevels()) {
    if (eraOf(level.id) != era || lostIn.size() >= 2)
      continue;
    if (!std::filesystem::exists(levels + "multilevels/" + level.id + ".xml"))
      continue;
    KRandom::seed(kSeed);
    ASSERT_TRUE(game->startLevel(level.id, 1, 1, false)) << level.id;
    gameroad::showAlone("gamewindow");
    ASSERT_FALSE(game->isDeadly());
    // Where nothing eats the goo it waits: what eats its meals may leave
    // it nothing smaller.
    EaterSeeker careless;
    const int budget = int(150 / 0.016);
    bool eaterSeen = false;
    for (int tick = 0; tick < budget && !game->isFailureDecided() && !game->isVictory(); ++tick) {
      if (KWindowSDL *window = KWindowSDL::getGraphicsWindow())
        window->processEvents();
      dismissTip(*game, tick);
      eaterSeen = careless.think(*game) || eaterSeen;
      AppShell::runUpdateTick();
    }
    std::printf("%-16s %s after %.1f s %s\n", level.id.c_str(), game->isFailureDecided() ? "lost" : "still alive",
                game->getLevelTime(), eaterSeen ? "of driving at what eats the goo" : "of waiting");
    if (!game->isFailureDecided() && !eaterSeen)
      for (const std::string &name : smallerThanTheGoo(*game))
        std::printf("%-16s still there: %s\n", level.id.c_str(), name.c_str());
    if (game->isFailureDecided()) {
      if (eaterSeen)
        EXPECT_EQ(game->getFailureReasonCode(), int(FailureWindow::Eaten)) << level.id;
      lostIn.push_back(level.id);
    }
  }
  EXPECT_GE(lostIn.size(), 2u) << "the " << era << " levels of the map cannot be lost";
}

// A new player is still finding the keys: on the map, a goo that does
// nothing keeps its level for the first half minute of the level clock,
// whatever the rivals eat and whatever bites it meanwhile (it may still
// lose later, above).
constexpr double kGraceSeconds = 30.0;

class WaitingGoo : public IdleGoo {};

TEST_P(WaitingGoo, IsNotLostInTheLevelsFirstHalfMinute) {
  const LevelCase &level = GetParam();
  GameWindow *game = nullptr;
  // The tip holds the clock for a few ticks; the bound only ends a level
  // whose clock never runs.
  waitIn(level, false, kGraceSeconds, int((kGraceSeconds + 10) / 0.016), game);
  if (!game)
    return;
  if (!game->isFailureDecided()) {
    EXPECT_GE(game->getLevelTime(), kGraceSeconds) << level.id << ": the level clock never reached the grace time";
    return;
  }
  for (const std::string &name : dangersNear(*game))
    std::printf("%-16s the goo lay near %s\n", level.id.c_str(), name.c_str());
  for (const std::string &name : smallerThanTheGoo(*game))
    std::printf("%-16s still there: %s\n", level.id.c_str(), name.c_str());
  ADD_FAILURE() << level.id << ": a goo that waits lost after " << game->getLevelTime() << " s (reason "
                << game->getFailureReasonCode() << ")";
}

INSTANTIATE_TEST_SUITE_P(MapLevels, WaitingGoo, ::testing::ValuesIn(mapLevels()), caseName);

INSTANTIATE_TEST_SUITE_P(MapLevels, EraLoss, ::testing::Values("lab", "dino", "egypt", "rome", "japan", "future"),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace

