// What a player sees as each one-player level starts: once the start's zoom
// has settled over an idle goo, the first camera's view holds several things
// the goo may eat now and at least one thing to fear, and no danger starts
// close enough to the goo that a player who watches out could not keep
// away. Meals and dangers are told apart by the game's own rules: what the
// goo's rules eat, and what eats or bites the goo or carries a
// deadly-warning marker. Levels whose files are not in the assets folder
// are skipped.
#include <gtest/gtest.h>

#include "engine/platform/KRandom.h"
#include "engine/sdl/KMain.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/view/ViewTransform.h"
#include "screens/game/GameWindow.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/frontend/support/GooBot.h"
#include "tests/frontend/support/PlayedGame.h"
#include "tests/gui/UserFolderSandbox.h"
#include "world/camera/GameCamera.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/levels/LevelDefinitions.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeed = 4401;
// Things the goo may eat that the first view shows.
constexpr int kFewestMealsInView = 3;
// The least gap, in goo diameters, between the goo and a danger as the
// level starts: room for a player to see it and turn away.
constexpr double kSafeGapInGoos = 3.0;
// The start's zoom eases in over a few ticks; this only bounds a hang.
constexpr int kMostSettleTicks = 600;

std::vector<std::string> onePlayerLevels() {
  std::vector<std::string> ids;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels()})
    for (const auto &entry : *list)
      if (entry->numPlayers == 1 && !entry->deadly &&
          std::find(ids.begin(), ids.end(), entry->id) == ids.end())
        ids.push_back(entry->id);
  LevelDefinitions::deleteInstance();
  return ids;
}

// A thing to fear: the goo cannot eat it, and it eats or bites the goo or
// the game marks it as deadly.
bool isDanger(const ElementEntity &thing, const ElementEntity &goo) {
  if (goo.interactionResult(thing) == WorldEntity::Eat)
    return false;
  const int toGoo = thing.interactionResult(goo);
  return toGoo == WorldEntity::Eat || toGoo == WorldEntity::Bite ||
         toGoo == WorldEntity::BiteAndExplode || thing.isDeadly();
}

struct StartView {
  int meals = 0, dangers = 0;
  std::vector<std::string> others;                                // the rest of what the view shows
  double nearestDanger = std::numeric_limits<double>::infinity(); // edge gap, level units
  std::string nearestName;
  double gooDiameter = 0;
};

// The nearest danger to the goo anywhere in the part, by the gap between
// their edges.
void nearestDanger(GameWindow &game, StartView &view) {
  const ElementEntity *goo = game.getGoo(0);
  for (ElementEntity *thing : gameroad::thingsInPart(game))
    if (isDanger(*thing, *goo)) {
      const double gap = thing->edgeDistance(*goo);
      if (gap < view.nearestDanger) {
        view.nearestDanger = gap;
        view.nearestName = thing->getName();
      }
    }
}

// The meals and dangers inside the first camera's view.
void countInView(GameWindow &game, StartView &view) {
  const ElementEntity *goo = game.getGoo(0);
  int width = 0, height = 0;
  game.getPlayerViewSize(width, height);
  ViewTransform transform;
  transform.setup(*game.getCamera(0), 1.0, 1.0, 0, 0, width, height);
  for (ElementEntity *thing : gameroad::thingsInPart(game)) {
    const Point at = thing->getPosition();
    if (at.x < transform.getWorldLeft() || at.x > transform.getWorldRight() ||
        at.y < transform.getWorldTop() || at.y > transform.getWorldBottom())
      continue;
    if (thing->getEatenIndex() != -1 && goo->interactionResult(*thing) == WorldEntity::Eat)
      ++view.meals;
    else if (isDanger(*thing, *goo))
      ++view.dangers;
    else
      view.others.push_back(thing->getName() + " (area " + std::to_string(int(thing->getArea())) +
                            ")");
  }
}

class StartViewTest : public ::testing::Test, public PlayedGame {
protected:
  void SetUp() override { startUp(); }
  void TearDown() override { shutDown(); }
};

TEST_F(StartViewTest, EveryLevelStartsWithMealsAndADangerInViewAndTheDangerAtADistance) {
  ASSERT_NE(AppShell::startUp(""), nullptr);
  const std::string levels = AppFolders::getInstance()->getLevelsFolder();
  GameWindow *game = gameroad::gameWindow();
  ASSERT_NE(game, nullptr);
  IdleInput idle;
  std::printf("%-22s %6s %8s %20s %s\n", "level", "meals", "dangers", "nearest danger",
              "(gap / goo diameter)");
  int played = 0;
  for (const std::string &id : onePlayerLevels()) {
    if (!std::filesystem::exists(levels + "multilevels/" + id + ".xml"))
      continue;
    SCOPED_TRACE(id);
    KRandom::seed(kSeed);
    ASSERT_TRUE(game->startLevel(id, 1, 1, false));
    gameroad::showAlone("gamewindow");
    ElementEntity *goo = game->getGoo(0);
    ASSERT_NE(goo, nullptr);
    if (gameroad::thingsInLevel(*game) == 0)
      continue;
    ++played;
    StartView view;
    view.gooDiameter = goo->getDiagonal();
    // Where the dangers start, and any that comes closer while the zoom
    // settles.
    nearestDanger(*game, view);
    GameCamera *camera = game->getCamera(0);
    ASSERT_NE(camera, nullptr);
    int dangersSeen = 0;
    for (int tick = 0; tick < kMostSettleTicks && !(tick >= 3 && camera->isZoomSettled()); ++tick) {
      gameroad::playTick(*game, tick);
      nearestDanger(*game, view);
      // A hunter that goes for its food may walk out of the view as soon as
      // the play starts: it was seen all the same.
      StartView now;
      countInView(*game, now);
      dangersSeen = std::max(dangersSeen, now.dangers);
    }
    EXPECT_TRUE(camera->isZoomSettled());
    countInView(*game, view);
    view.dangers = std::max(view.dangers, dangersSeen);
    const double gapInGoos = view.nearestDanger / view.gooDiameter;
    std::printf("%-22s %6d %8d %10.0f (%5.1f)  %s\n", id.c_str(), view.meals, view.dangers,
                view.nearestDanger, gapInGoos, view.nearestName.c_str());
    if (view.meals < kFewestMealsInView || view.dangers < 1)
      for (const std::string &other : view.others)
        std::printf("%-22s   also in view: %s\n", "", other.c_str());
    EXPECT_GE(view.meals, kFewestMealsInView) << id << ": too few things to eat in the first view";
    EXPECT_GE(view.dangers, 1) << id << ": nothing to fear in the first view";
    EXPECT_GE(gapInGoos, kSafeGapInGoos)
        << id << ": " << view.nearestName << " starts too close to the goo";
  }
  EXPECT_GT(played, 0);
}

} // namespace
