// Every one-player level of the level table, played headless at full speed
// by the steering bot through the game's own start-up and update ticks
// (nothing drawn). A level must be won within its time limit; each level's
// time is reported against its medal times. Levels whose files are not in
// the assets folder are skipped.
#include <gtest/gtest.h>

#include "engine/sdl/KMain.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "screens/game/GameWindow.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/support/frontend/GameRoad.h"
#include "tests/support/frontend/GooBot.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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

// Won: the last part's size reached (or its count of special objects).
bool won(GameWindow &game) {
  MultiLevel *levels = game.getMultiLevel();
  Level *part = game.getCurrentPart();
  if (!levels || !part || levels->hasNextPart())
    return false;
  for (const auto &goo : game.getGoos())
    if (goo && !goo->isDead() && part->getTriggerArea() > 0 && goo->getArea() >= part->getTriggerArea())
      return true;
  return false;
}

bool lost(GameWindow &game) {
  for (const auto &goo : game.getGoos())
    if (goo && !goo->isDead())
      return false;
  return true;
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {
protected:
  void SetUp() override {
    Options::destroyInstance();
    DisplayModes::destroyInstance();
    AppShell::resetSwitches();
    Manager::resetBootProgress();
    Composition::install();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (Manager::peekInstance())
      AppShell::shutDown();
    KMain::shutDownSdl();
    Options::destroyInstance();
    DisplayModes::destroyInstance();
  }
  UserFolderSandbox sandbox;
};

TEST_P(EveryLevel, TheBotWinsItWithinItsTimeLimit) {
  const LevelCase &level = GetParam();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  const std::string levels = AppFolders::getInstance()->getLevelsFolder();
  if (!std::filesystem::exists(levels + "multilevels/" + level.id + ".xml") &&
      !std::filesystem::exists(levels + level.id + ".xml"))
    GTEST_SKIP() << level.id << " is not among the generated levels";

  GameWindow *game = gameroad::gameWindow();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->startLevel(level.id, 0, 1, false)) << level.id;
  gameroad::showAlone("gamewindow");

  GooBot bot;
  // The limit, and a little over it to tell "late" from "never".
  const int budget = int((level.limit * 1.25) / 0.016);
  int ticks = 0;
  double largest = 0;
  bool victory = false, defeat = false;
  while (ticks < budget) {
    bot.think(*game);
    AppShell::runUpdateTick();
    ++ticks;
    for (const auto &goo : game->getGoos())
      if (goo)
        largest = std::max(largest, goo->getArea());
    if ((victory = won(*game)) || (defeat = lost(*game)))
      break;
  }
  const double seconds = game->getLevelTime();
  Level *part = game->getCurrentPart();
  const int partIndex = game->getMultiLevel() ? game->getMultiLevel()->getCurrentPartIndex() : 0;
  const int parts = game->getMultiLevel() ? game->getMultiLevel()->getNumParts() : 0;
  const char *medal = seconds <= level.gold ? "gold" : seconds <= level.silver ? "silver"
                                                 : seconds <= level.bronze   ? "bronze"
                                                                             : "none";
  std::printf("%-16s %s in %6.1f s (gold %d, silver %d, bronze %d, limit %d) medal %s; part %d/%d, "
              "largest goo %.0f of %.0f; targets %d, given up %d\n",
              level.id.c_str(), victory ? "won " : defeat ? "lost" : "open", seconds, level.gold, level.silver,
              level.bronze, level.limit, victory ? medal : "-", partIndex + 1, parts, largest,
              part ? part->getTriggerArea() : 0.0, bot.getTargetsChosen(), bot.getTargetsGivenUp());
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_FALSE(defeat) << level.id << ": the goo was eaten";
  EXPECT_TRUE(victory) << level.id << ": not won within " << ticks << " ticks";
  EXPECT_LE(seconds, level.limit) << level.id;
}

INSTANTIATE_TEST_SUITE_P(OnePlayer, EveryLevel, ::testing::ValuesIn(onePlayerLevels()), caseName);

} // namespace
