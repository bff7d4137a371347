// The dangers of the levels on the player's road through the front end: a
// goo that sits still in a deadly level is eaten and the failure window
// tells why; and one level of each era played for a while by the steering
// bot, its hunters about, left as screenshots in the test output.
#include <gtest/gtest.h>

#include "entities/entity/ElementEntity.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/game/GameWindow.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/frontend/support/GooBot.h"
#include "tests/gui/UserFolderSandbox.h"

#include <memory>
#include <string>

namespace {

using namespace gameroad;

FailureWindow *failureWindow() { return top<FailureWindow>("failurewindow"); }

// A level of the map whose cat eats a smaller goo in every mode.
const char kMapLevelWithEater[] = "lab3";

// From the logos into a level with one goo, past its tip.
void intoPlayingLevel(GameRun &run, const std::string &level, bool deadly) {
  skipLogos(run);
  playFromMenu(run, 1);
  intoLevel(run, level, deadly);
  levelPlays(run, 1, 1500);
  pastTheTip(run);
}

TEST(DangerRoad, AGooThatSitsStillInADeadlyLevelIsEatenAndTheFailureWindowSaysSo) {
  UserFolderSandbox sandbox;
  GameRun run;
  intoPlayingLevel(run, "dinotrex1", true);
  // Nothing is pressed from here on.
  bool deadly = false, eaten = false;
  run.waitFor(
      "the goo is eaten",
      [&] {
        GameWindow *game = gameWindow();
        deadly = game->isDeadly();
        ElementEntity *goo = game->getGoo(0);
        eaten = eaten || !goo || goo->isDead();
        return game->isFailureDecided();
      },
      int(60 / 0.016));
  run.waitShown("failurewindow", 600);
  run.screenshot("road_failure_window.png");
  std::string reason;
  run.act("read the reason", [&] { reason = failureWindow()->getReasonText(); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_TRUE(deadly);
  EXPECT_TRUE(eaten);
  EXPECT_EQ(reason, GameRun::text("failureeaten"));
}

// On the map, out of deadly mode, a goo that drives at what eats it is
// eaten too: the main path can be lost.
TEST(DangerRoad, AGooThatDrivesAtAnEaterOnTheMapIsEatenAndTheFailureWindowSaysSo) {
  UserFolderSandbox sandbox;
  GameRun run;
  intoPlayingLevel(run, kMapLevelWithEater, false);
  auto careless = std::make_shared<EaterSeeker>();
  bool deadly = true, eaterSeen = false;
  run.waitFor(
      "the goo is eaten",
      [careless, &deadly, &eaterSeen] {
        GameWindow *game = gameWindow();
        deadly = game->isDeadly();
        eaterSeen = careless->think(*game) || eaterSeen;
        return game->isFailureDecided();
      },
      int(60 / 0.016));
  run.waitShown("failurewindow", 600);
  run.screenshot("road_failure_window_map.png");
  std::string reason;
  run.act("read the reason", [&] { reason = failureWindow()->getReasonText(); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_FALSE(deadly);
  EXPECT_TRUE(eaterSeen);
  EXPECT_EQ(reason, GameRun::text("failureeaten"));
}

struct EraLevel {
  const char *era;
  const char *level;
};

class EraInPlay : public ::testing::TestWithParam<EraLevel> {};

// Eight seconds of the bot's play, then the frame as the player sees it;
// the level holds hunters that are larger than the goo, and the goo lives.
TEST_P(EraInPlay, TheBotPlaysTheLevelAmongItsHunters) {
  UserFolderSandbox sandbox;
  GameRun run;
  intoPlayingLevel(run, GetParam().level, false);
  auto bot = std::make_shared<GooBot>();
  int hunters = 0;
  run.waitFor(
      "eight seconds of play",
      [bot, &hunters] {
        GameWindow *game = gameWindow();
        if (game->getLevelTime() > 8.0 || game->isFailureDecided())
          return true;
        bot->think(*game);
        if (hunters == 0 && game->getGoo(0))
          hunters = int(huntersOf(*game, *game->getGoo(0)).size());
        return false;
      },
      int(20 / 0.016));
  run.screenshot(std::string("play_") + GetParam().era + ".png");
  bool alive = false;
  run.act("the goo lives", [&alive] { alive = !gameWindow()->isFailureDecided(); });
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_TRUE(alive);
  EXPECT_GT(hunters, 0) << "nothing larger in " << GetParam().level << " bites or eats the goo";
}

std::string eraName(const ::testing::TestParamInfo<EraLevel> &info) { return info.param.era; }

INSTANTIATE_TEST_SUITE_P(OneLevelPerEra, EraInPlay,
                         ::testing::Values(EraLevel{"lab", "lab1"}, EraLevel{"dino", "dinotrex1"},
                                           EraLevel{"egypt", "egyptsnake1"}, EraLevel{"rome", "romeglad1"},
                                           EraLevel{"japan", "japanninja1"}, EraLevel{"future", "futuretank1"}),
                         eraName);

} // namespace
