// Every level of the level table as the build generated it, read by the
// game's own readers through the game window: each loads with its parts,
// entities, pictures and sounds and without a complaint in the log, offers
// a goo start for each player count it is played with, can be won by a
// slow, steady player inside a bound past its bronze time (also in the game
// window's own play), and names script functions that the generated scripts
// define and that show a tip, open comics or choose songs. A contact sheet
// of every level's first part is left in the test output.
#include "tests/screens/GameWindowFixture.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ChunkedImage.h"
#include "gui/image/ImageMaps.h"
#include "screens/game/GameWindow.h"
#include "services/audio/MusicSystem.h"
#include "services/script/ScriptManager.h"
#include "world/camera/GameCamera.h"
#include "world/decoration/ElementDecoration.h"
#include "world/goostart/ElementGooStart.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"
#include "world/path/PathList.h"

#include <SDL_mixer.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

namespace {

using gamewindowtest::assetsFolder;
using gamewindowtest::levelsFolder;

// One way a level is started: its name as the level select asks for it,
// the mode and the number of players.
struct LevelStart {
  std::string name;
  int mode;
  int players;
  int bronzeTime; // the smallest of the table's entries for it
};

// Every (id, players) of the table, timed, and the casual stand-ins the
// untimed mode reads instead.
std::vector<LevelStart> levelStarts() {
  std::vector<LevelStart> starts;
  std::map<std::pair<std::string, int>, size_t> seen;
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const LevelDefinitions::List *list :
       {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
        &table->getTwoPlayerBonusLevels()})
    for (const auto &def : *list) {
      auto key = std::make_pair(def->id, def->numPlayers);
      auto it = seen.find(key);
      if (it == seen.end()) {
        seen[key] = starts.size();
        starts.push_back({def->id, 1, def->numPlayers, def->bronzeTime});
      } else {
        starts[it->second].bronzeTime = std::min(starts[it->second].bronzeTime, def->bronzeTime);
      }
    }
  for (const char *casual : {"romelionfish1", "romerat1", "romeglad1", "japanmouse1", "egyptcow1"})
    starts.push_back({casual, 0, 1, table->find(casual, 1, false)->bronzeTime});
  LevelDefinitions::deleteInstance();
  return starts;
}

// Log lines that tell of something the content lacks or the reader threw
// away.
bool complains(const std::string &line) {
  // The heads-up widgets' own pictures are not the levels' business.
  if (line.compare(0, 9, "Graphic: ") == 0)
    return false;
  static const std::regex bad("no entity definition|skipped|ignored|missing|no cell|not found|"
                              "no image|cannot|failed|left out",
                              std::regex::icase);
  return std::regex_search(line, bad);
}

std::vector<ElementEntity *> entitiesOf(const Level &part) {
  std::vector<ElementPtr> all;
  part.getElementEngine()->collectEntities(all);
  std::vector<ElementEntity *> out;
  for (const ElementPtr &e : all)
    if (auto *entity = dynamic_cast<ElementEntity *>(e.get()))
      if (!entity->isPlayer())
        out.push_back(entity);
  return out;
}

std::vector<ElementDecoration *> decorationsOf(const Level &part) {
  std::vector<ElementPtr> all;
  for (int i = 0; i < part.getElementEngine()->getNumLayers(); ++i)
    part.getElementEngine()->getLayer(i)->collectDecorations(-1e7, -1e7, 1e7, 1e7, all);
  std::vector<ElementDecoration *> out;
  for (const ElementPtr &e : all)
    out.push_back(static_cast<ElementDecoration *>(e.get()));
  return out;
}

// A steady player always goes for the largest thing the goo may eat,
// gliding there at half the slowest top speed a goo has (level units a
// second) and taking half a second to swallow it.
const double kCruiseSpeed = 250.0;
const double kSwallowSeconds = 0.5;
// Such a slow player still wins inside this share of the bronze time. The
// generator lays out no level it needs over 1.6 times its smallest bronze
// time for; on the levels as the game reads them it takes up to 4 % longer
// today, and 1.8 leaves room for retuned content. How the lengths fit the
// medal times is the level bot's test.
const double kSlowShareOfBronze = 1.8;

// Seconds such a player needs to grow from the start area to the part's
// trigger, eating with the part's growth rate; -1 when the food runs out.
double secondsToTrigger(const Level &part, Point at, double startArea) {
  std::vector<ElementEntity *> food;
  for (ElementEntity *e : entitiesOf(part))
    if (e->getEatenIndex() != -1)
      food.push_back(e);
  double area = startArea, seconds = 0;
  while (area < part.getTriggerArea()) {
    // The largest, and of the largest the nearest.
    auto best = food.end();
    double bestDistance = 0;
    for (auto it = food.begin(); it != food.end(); ++it) {
      const double a = (*it)->getArea(), d = std::hypot((*it)->getX() - at.x, (*it)->getY() - at.y);
      if (a < area && (best == food.end() || a > (*best)->getArea() || (a == (*best)->getArea() && d < bestDistance))) {
        best = it;
        bestDistance = d;
      }
    }
    if (best == food.end())
      return -1;
    seconds += bestDistance / kCruiseSpeed + kSwallowSeconds;
    at = (*best)->getPosition();
    area += (*best)->getArea() * part.getGrowthRate();
    food.erase(best);
  }
  return seconds;
}

class GeneratedLevelsTest : public gamewindowtest::GameWindowTest {
protected:
  void SetUp() override {
    gamewindowtest::GameWindowTest::SetUp();
    // The level's sounds and music load only with the mixer open, as in
    // the game; a sound that does not load is then the content's fault.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048), 0) << Mix_GetError();
    screen(kWidth, kHeight, false, false);
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(assetsFolder() + "strings.xml"));
    StringTable::getInstance()->load(strings);
    // Built once, before the log is watched: the catalogue's own notes are
    // not the levels' business.
    ElementEntityDefs::getInstance();
  }
  void TearDown() override {
    game.reset();
    Mix_CloseAudio();
    StringTable::destroy();
    gamewindowtest::GameWindowTest::TearDown();
  }

  bool start(const LevelStart &s) {
    game.reset(new GameWindow());
    game->setLevelsFolder(levelsFolder());
    return game->startLevel(s.name, s.mode, s.players, false);
  }

  static constexpr int kWidth = 1024, kHeight = 768;
};

TEST_F(GeneratedLevelsTest, EveryLevelLoadsWholeWithStartsForItsPlayersAndCanBeWon) {
  const std::vector<LevelStart> starts = levelStarts();
  ASSERT_GE(starts.size(), 75u + 5u);
  std::set<std::string> ids;
  for (const LevelStart &s : starts) {
    SCOPED_TRACE(s.name + (s.players == 2 ? " (two players)" : "") + (s.mode == 0 ? " (casual)" : ""));
    ids.insert(s.name);
    LogCapture log;
    ASSERT_TRUE(start(s));
    for (const std::string &line : log.lines)
      EXPECT_FALSE(complains(line)) << line;

    MultiLevel *multi = game->getMultiLevel();
    ASSERT_NE(multi, nullptr);
    ASSERT_GE(multi->getNumParts(), 1);
    EXPECT_EQ(multi->getVictoryType(), 0);
    ASSERT_EQ(game->getGoos().size(), size_t(s.players));
    for (const auto &goo : game->getGoos())
      ASSERT_TRUE(goo);
    const double startArea = game->getGoos()[0]->getArea();

    double seconds = 0;
    for (int p = 0; p < multi->getNumParts(); ++p) {
      SCOPED_TRACE("part " + std::to_string(p));
      Level *part = multi->getPart(p);
      ASSERT_NE(part, nullptr);
      ASSERT_GE(part->getElementEngine()->getNumLayers(), 3);
      // A start for each player count, flagged as a part switch looks for.
      const auto &gooStarts = part->getGooStarts();
      ASSERT_GE(gooStarts.size(), size_t(s.players));
      auto flagged = [&gooStarts](bool (ElementGooStart::*flag)() const) {
        return std::any_of(gooStarts.begin(), gooStarts.end(),
                           [flag](const boost::shared_ptr<ElementGooStart> &g) { return ((*g).*flag)(); });
      };
      EXPECT_TRUE(flagged(&ElementGooStart::isSinglePlayer));
      if (s.players == 2) {
        EXPECT_TRUE(flagged(&ElementGooStart::isMultiplayer1));
        EXPECT_TRUE(flagged(&ElementGooStart::isMultiplayer2));
      }
      // Everything shows a picture, and moving things ride the part's path.
      for (ElementDecoration *d : decorationsOf(*part))
        EXPECT_NE(d->getSprite(), nullptr) << d->getDebugName();
      const std::vector<ElementEntity *> entities = entitiesOf(*part);
      EXPECT_GE(entities.size(), 20u);
      EXPECT_GE(part->getPaths().size(), 1);
      // Each has a body to bump into and be eaten by.
      for (ElementEntity *e : entities) {
        EXPECT_NE(e->getEatenIndex(), -1) << e->getName();
        EXPECT_GT(e->getArea(), 0.0) << e->getName();
        EXPECT_GT(e->getRadius(), 0.0) << e->getName();
        EXPECT_NE(e->getBody(), nullptr) << e->getName();
      }
      // A still meal never lies up against a larger creature, which would
      // bite the goo that comes for it.
      for (ElementEntity *meal : entities)
        for (ElementEntity *creature : entities)
          if (meal->isStatic() && !creature->isStatic() && !creature->getPathFollowSettings() &&
              creature->getArea() > meal->getArea())
            EXPECT_GT(std::hypot(meal->getX() - creature->getX(), meal->getY() - creature->getY()),
                      meal->getRadius() + creature->getRadius())
                << meal->getName() << " at " << meal->getX() << ", " << meal->getY() << " against "
                << creature->getName();
      // Something smaller than the goo's start lies in reach, and the goo
      // may eat it.
      ElementEntity *smallest = *std::min_element(
          entities.begin(), entities.end(),
          [](ElementEntity *a, ElementEntity *b) { return a->getArea() < b->getArea(); });
      EXPECT_LT(smallest->getArea(), startArea);
      if (p == 0)
        EXPECT_EQ(game->getGoos()[0]->interactionResult(*smallest), 2) << smallest->getName();
      const double partSeconds = secondsToTrigger(*part, gooStarts[0]->getPosition(),
                                                  p == 0 ? startArea : gooStarts[0]->getArea());
      ASSERT_GT(partSeconds, 0.0) << "nothing left to eat below the trigger";
      seconds += partSeconds;
      // Play ends in the last part; the others hand over to the next.
      if (p + 1 < multi->getNumParts()) {
        const double ratio = multi->getPart(p)->getMetersPerPixel() / multi->getPart(p + 1)->getMetersPerPixel();
        EXPECT_NEAR(part->getTriggerArea() * ratio * ratio, multi->getPart(p + 1)->getGooStarts()[0]->getArea(),
                    part->getTriggerArea() * ratio * ratio * 0.01);
      }
    }
    EXPECT_LT(seconds, kSlowShareOfBronze * s.bronzeTime);
    // A few ticks of play with everything in it. Two goos start in the view
    // they share, which has no need to push them in.
    std::vector<Point> startedAt;
    for (const auto &goo : game->getGoos())
      startedAt.push_back(goo->getPosition());
    for (int i = 0; i < 5; ++i)
      game->playStep();
    for (size_t i = 0; i < startedAt.size(); ++i) {
      const Point at = game->getGoos()[i]->getPosition();
      EXPECT_LT(std::hypot(at.x - startedAt[i].x, at.y - startedAt[i].y), 10.0) << "goo " << i;
    }
  }
  EXPECT_GE(ids.size(), 75u);
  // The tips and comics the levels opened found all their texts.
  EXPECT_EQ(sandbox.debugLog().find("not found in string table"), std::string::npos);
}

// The same steady player in the game window itself: it eats the largest
// thing the goo may eat and the game's own growth, part changes and victory
// follow. Every level is won, inside the same share of its bronze time.
TEST_F(GeneratedLevelsTest, ASteadyPlayerWinsEveryLevelInTheGameWindow) {
  std::set<std::string> ids;
  for (const LevelStart &s : levelStarts()) {
    if (s.mode != 1 || !ids.insert(s.name).second)
      continue;
    SCOPED_TRACE(s.name);
    LevelStart one = s;
    one.players = 1;
    ASSERT_TRUE(start(one));
    double seconds = 0;
    Point at = game->getGoos()[0]->getPosition();
    for (int meal = 0; meal < 200 && !game->isVictory(); ++meal) {
      GameWindow::GooPtr goo = game->getGoos()[0];
      ASSERT_TRUE(goo);
      std::vector<ElementPtr> all;
      game->getCurrentPart()->getElementEngine()->collectEntities(all);
      ElementEntityPtr prey;
      double preyDistance = 0;
      for (const ElementPtr &e : all) {
        ElementEntityPtr entity = boost::dynamic_pointer_cast<ElementEntity>(e);
        if (!entity || entity->isPlayer() || entity->isDead() || entity->getEatenIndex() == -1 ||
            goo->interactionResult(*entity) != 2)
          continue;
        const double d = std::hypot(entity->getX() - at.x, entity->getY() - at.y);
        if (!prey || entity->getArea() > prey->getArea() ||
            (entity->getArea() == prey->getArea() && d < preyDistance)) {
          prey = entity;
          preyDistance = d;
        }
      }
      ASSERT_TRUE(prey) << "nothing to eat at area " << goo->getArea() << " in "
                        << game->getCurrentPart()->getName();
      seconds += preyDistance / kCruiseSpeed + kSwallowSeconds;
      at = prey->getPosition();
      const std::string part = game->getCurrentPart()->getName();
      goo->eat(prey, goo);
      for (int i = 0; i < 3; ++i)
        game->playStep();
      if (game->getCurrentPart()->getName() != part)
        at = game->getGoos()[0]->getPosition();
    }
    EXPECT_TRUE(game->isVictory());
    EXPECT_LT(seconds, kSlowShareOfBronze * s.bronzeTime);
  }
}

// What the scripts asked of the game, through stand-ins of the game's
// script functions.
struct ScriptCalls {
  std::string tipTitle, tipText;
  int tipsShown = 0;
  std::vector<std::string> songs;
  std::vector<std::string> comics;
  int comicTexts = 0;
};
ScriptCalls g_calls;

std::string textArgument(lua_State *L, int index) {
  const char *text = lua_tostring(L, index);
  return text ? text : "";
}

void registerTestDoubles(lua_State *L) {
  lua_register(L, "getString", [](lua_State *L) {
    lua_pushstring(L, StringTable::getInstance()->getString(textArgument(L, 1)).c_str());
    return 1;
  });
  lua_register(L, "setTipTitle", [](lua_State *L) {
    g_calls.tipTitle = textArgument(L, 1);
    return 0;
  });
  lua_register(L, "setTipText", [](lua_State *L) {
    g_calls.tipText = textArgument(L, 1);
    return 0;
  });
  lua_register(L, "activateTipWindow", [](lua_State *) {
    ++g_calls.tipsShown;
    return 0;
  });
  lua_register(L, "addAllowedSong", [](lua_State *L) {
    g_calls.songs.push_back(textArgument(L, 1));
    return 0;
  });
  lua_register(L, "setRepeatSameSong", [](lua_State *) { return 0; });
  lua_register(L, "createComic", [](lua_State *L) {
    g_calls.comics.push_back(textArgument(L, 1));
    lua_pushinteger(L, lua_Integer(g_calls.comics.size()) - 1);
    return 1;
  });
  lua_register(L, "addWhiteBlock", [](lua_State *) { return 0; });
  lua_register(L, "addText", [](lua_State *L) {
    if (!textArgument(L, 2).empty())
      ++g_calls.comicTexts;
    return 0;
  });
}

// The names a level's file gives its scripts are functions of the three
// scripts, and each does its part: a tip with its texts, comics with their
// pictures and captions, songs the music system knows.
TEST_F(GeneratedLevelsTest, ScriptsLoadAndEveryFunctionTheLevelsNameDoesItsPart) {
  lua_State *L = luaL_newstate();
  for (const char *name : {"tips.lua", "comics.lua", "levelmusic.lua"}) {
    LogCapture log;
    EXPECT_TRUE(ScriptManager::runScriptFile(L, assetsFolder() + "scripts/" + name)) << name;
    EXPECT_TRUE(log.lines.empty()) << name << ": " << (log.lines.empty() ? "" : log.lines[0]);
  }
  registerTestDoubles(L);
  // Function name -> the attribute that named it.
  std::map<std::string, std::string> named;
  for (const LevelStart &s : levelStarts()) {
    const std::string file = MultiLevel::applyCasualNames(s.name, s.mode);
    XmlDocument doc;
    ASSERT_TRUE(doc.loadFile(levelsFolder() + "multilevels/" + file + ".xml")) << file;
    XmlElement root = doc.getRootElement();
    for (const char *attribute : {"tipscriptfunction", "comicstartfunction", "comicendfunction", "levelmusicscript"}) {
      std::string function;
      if (!root.getStringAttribute(attribute, &function) && !function.empty())
        named[function] = attribute;
    }
  }
  EXPECT_EQ(named["comic_intro"], "comicstartfunction");
  EXPECT_EQ(named["comic_ending"], "comicendfunction");
  int tips = 0;
  for (const auto &entry : named) {
    SCOPED_TRACE(entry.first);
    g_calls = ScriptCalls();
    lua_getglobal(L, entry.first.c_str());
    ASSERT_EQ(lua_type(L, -1), LUA_TFUNCTION);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
    if (entry.second == "tipscriptfunction") {
      ++tips;
      EXPECT_EQ(g_calls.tipsShown, 1);
      EXPECT_FALSE(g_calls.tipTitle.empty());
      EXPECT_GT(g_calls.tipText.size(), 20u);
      EXPECT_EQ(g_calls.tipText.find("#####"), std::string::npos);
    } else if (entry.second == "levelmusicscript") {
      EXPECT_FALSE(g_calls.songs.empty());
      for (const std::string &song : g_calls.songs)
        EXPECT_GE(MusicSystem::getSongIndex(song), 0) << song;
    } else {
      EXPECT_GE(g_calls.comics.size(), 1u);
      EXPECT_GE(g_calls.comicTexts, int(g_calls.comics.size()));
      for (const std::string &page : g_calls.comics) {
        ChunkedImage picture;
        picture.load(assetsFolder() + "graphics/", page);
        EXPECT_TRUE(picture.isLoaded()) << page;
      }
    }
  }
  EXPECT_GE(tips, 20);
  lua_close(L);
}

// Each level's first part drawn small, side by side, into one picture.
TEST_F(GeneratedLevelsTest, ContactSheetOfEveryLevel) {
  std::vector<LevelStart> starts;
  std::set<std::string> ids;
  for (const LevelStart &s : levelStarts())
    if (s.mode == 1 && ids.insert(s.name).second)
      starts.push_back(s);
  const int cellW = 102, cellH = 76, columns = kWidth / cellW;
  const int rows = int((starts.size() + columns - 1) / columns);
  ASSERT_LE(rows * cellH, kHeight);
  window->setClearColor(0, 0, 0, 1);
  window->setWorldView(0, 0, 0, 1, true);
  window->resetWorldView();
  for (size_t i = 0; i < starts.size(); ++i) {
    ASSERT_TRUE(start(starts[i])) << starts[i].name;
    Level *part = game->getMultiLevel()->getPart(0);
    GameCamera camera;
    camera.setPosition(Point((part->getEdgeLeft() + part->getEdgeRight()) / 2,
                             (part->getEdgeTop() + part->getEdgeBottom()) / 2));
    // Level units per pixel: the whole part fits its cell.
    camera.setZoom(std::max((part->getEdgeRight() - part->getEdgeLeft()) / cellW,
                            (part->getEdgeBottom() - part->getEdgeTop()) / cellH));
    const int x = int(i % columns) * cellW, y = int(i / columns) * cellH;
    part->getElementEngine()->drawLayersBelow(camera, x, y, cellW, cellH);
    part->getElementEngine()->drawLayersAbove(camera, x, y, cellW, cellH);
  }
  graphictest::Screen sheet(window->getRenderer(), kWidth, kHeight, "generated_levels_contact_sheet.png");
  // Every cell shows its level, not the black behind it.
  for (size_t i = 0; i < starts.size(); ++i) {
    const int x = int(i % columns) * cellW + cellW / 2, y = int(i / columns) * cellH + cellH / 2;
    graphictest::Rgba c = sheet.at(x, y);
    EXPECT_FALSE(c.r < 8 && c.g < 8 && c.b < 8) << starts[i].name;
  }
}

} // namespace
