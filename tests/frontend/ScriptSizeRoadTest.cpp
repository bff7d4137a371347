// The developer console's size functions on a real level: a factor that
// takes the goo beyond what the physics can hold must leave the game
// running, the goo in one piece and the level playable.
#include <gtest/gtest.h>

#include "entities/entity/ElementEntity.h"
#include "screens/game/GameWindow.h"
#include "services/script/ScriptManager.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace gameroad;

class ScriptSizeRoad : public ::testing::TestWithParam<const char *> {};

TEST_P(ScriptSizeRoad, AnAbsurdFactorLeavesTheGooWholeAndTheLevelRunning) {
  UserFolderSandbox sandbox;
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 1);
  intoLevel(run, "lab2", false);
  levelPlays(run, 1, 1500);
  pastTheTip(run);
  double before = 0, after = 0;
  bool ran = false;
  run.act("grow the goo", [&] {
    before = gameWindow()->getGoo(0)->getArea();
    lua_State *L = ScriptManager::getInstance()->getState();
    ran = luaL_dostring(L, GetParam()) == LUA_OK;
  });
  run.waitTicks(240);
  run.act("read the goo", [&] {
    ElementEntity *goo = gameWindow()->getGoo(0);
    after = goo ? goo->getArea() : -1;
  });
  EXPECT_EQ(run.run(), 0);
  std::printf("%s: goo area %g -> %g\n", GetParam(), before, after);
  EXPECT_EQ(run.failure(), "");
  EXPECT_TRUE(ran);
  EXPECT_TRUE(std::isfinite(after) && after > 0) << after << " from " << before;
}

INSTANTIATE_TEST_SUITE_P(Factors, ScriptSizeRoad,
                         ::testing::Values("mult(1e30)", "mult(1e300)", "mult(1e-300)",
                                           "for i = 1, 40 do bigger() end"));

} // namespace
