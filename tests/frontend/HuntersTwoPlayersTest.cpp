// Hunters come for the goos of two players who share one view as they come
// for a lone goo: with goos that do nothing, within a few seconds of play a
// hunter larger than the goos takes one of them as its target and closes on
// it. The snake pit is reached by the players' own road through the front
// end; one level of each era is then put on as the level select would.
#include <gtest/gtest.h>

#include "entities/controllers/EntityController.h"
#include "entities/entity/ElementEntity.h"
#include "gui/shell/AppShell.h"
#include "screens/game/GameWindow.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/frontend/support/GooBot.h"
#include "tests/frontend/support/PlayedGame.h"
#include "tests/gui/UserFolderSandbox.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

// Seconds of play a hunter by the starts takes to come for an idle goo is
// about two and a half; this leaves room.
constexpr double kSecondsToCome = 6.0;
// Nearer than it first stood by this much, in level units.
constexpr double kCloser = 50.0;
// A tick is one game step of 16 ms once the tip is clicked away; this only
// bounds a hang.
constexpr int kMostTicks = int(kSecondsToCome / 0.016) + 300;

// Watches the hunters of the part playing, tick by tick.
class HuntWatch {
public:
  // True once a hunter has a goo as its target and stands nearer the
  // nearest goo than it first did.
  bool comes(GameWindow &game) {
    ElementEntity *anyGoo = nullptr;
    for (int g = 0; g < game.getNumGoos() && !anyGoo; ++g)
      anyGoo = game.getGoo(g);
    if (!anyGoo)
      return false;
    for (ElementEntity *hunter : gameroad::huntersOf(game, *anyGoo)) {
      double gap = std::numeric_limits<double>::infinity();
      for (int g = 0; g < game.getNumGoos(); ++g)
        if (ElementEntity *goo = game.getGoo(g))
          gap = std::min(gap, hunter->edgeDistance(*goo));
      const double first = firstGap.emplace(hunter, gap).first->second;
      if (targetsAGoo(*hunter) && gap < first - kCloser)
        return true;
    }
    return false;
  }

private:
  static bool targetsAGoo(const ElementEntity &hunter) {
    for (int i = 0; i < hunter.getControllerCount(); ++i)
      if (hunter.getController(i) && hunter.getController(i)->getTarget() &&
          hunter.getController(i)->getTarget()->isPlayer())
        return true;
    return false;
  }
  std::map<const ElementEntity *, double> firstGap;
};

TEST(HuntersTwoPlayersRoad, InTheSnakePitAHunterComesForOneOfTwoIdleGoosInOneView) {
  UserFolderSandbox sandbox;
  GameRun run;
  IdleInput idle;
  gameroad::skipLogos(run);
  gameroad::playFromMenu(run, 2);
  gameroad::intoLevel(run, "egyptsnake1");
  gameroad::levelPlays(run, 2);
  gameroad::pastTheTip(run);
  auto watch = std::make_shared<HuntWatch>();
  bool came = false;
  int views = 0;
  run.waitFor(
      "a hunter comes",
      [watch, &came, &views] {
        GameWindow *game = gameroad::gameWindow();
        views = game->getNumViews();
        came = came || watch->comes(*game);
        return came || game->getLevelTime() > kSecondsToCome;
      },
      kMostTicks);
  run.screenshot("two_players_hunted.png");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_EQ(views, 1);
  EXPECT_TRUE(came) << "no hunter came for either goo in " << kSecondsToCome << " s";
}

class HuntersTwoPlayers : public ::testing::Test, public PlayedGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }
};

// One level of each era, with one goo and with two in one view.
TEST_F(HuntersTwoPlayers, AHunterComesForAnIdleGooWithOneOrTwoPlayersInEveryEra) {
  ASSERT_NE(AppShell::startUp(""), nullptr);
  GameWindow *game = gameroad::gameWindow();
  ASSERT_NE(game, nullptr);
  IdleInput idle;
  for (const char *level : {"lab2", "dinotrex1", "egyptpart1", "romeglad1", "japanninja1", "futurepart1"})
    for (int players : {1, 2}) {
      SCOPED_TRACE(std::string(level) + " with " + std::to_string(players) + " player(s)");
      ASSERT_TRUE(game->startLevel(level, 1, players, false));
      gameroad::showAlone("gamewindow");
      HuntWatch watch;
      bool came = false;
      for (int tick = 0; tick < kMostTicks && !came && game->getLevelTime() <= kSecondsToCome; ++tick) {
        gameroad::playTick(*game, tick);
        came = game->getLevelTime() > 0.1 && watch.comes(*game);
      }
      EXPECT_EQ(game->getNumViews(), 1);
      EXPECT_TRUE(came) << "no hunter came for a goo in " << kSecondsToCome << " s";
    }
}

} // namespace
