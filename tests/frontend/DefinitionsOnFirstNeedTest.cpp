// The entity definitions (and the animation definitions and sound effects
// they ask for) are built when something first needs them, not while the
// game starts: the logos and the main menu show without them, and the
// first level or the gallery, whichever the player opens first, still gets
// every definition, through the program's own window and front end.
#include <gtest/gtest.h>

#include "entities/eaten/EatenEntityDefs.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "entities/store/ElementEntityDefs.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/gallery/GalleryItem.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/levelselect/LevelSelectEntry.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/options/OptionsWindow.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "screens/comics/ComicWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffectSystem.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gameroad;

// Every definition the catalogue makes, and the kinds of eatable things
// among them.
constexpr size_t kDefinitions = 423;
constexpr int kKinds = 240;

struct Built {
  bool definitions = true;
  bool animations = true;
  bool sounds = true;
};

Built builtNow() {
  return {ElementEntityDefs::peekInstance() != nullptr, AnimationDefs::peekInstance() != nullptr,
          SoundEffectSystem::peekInstance() != nullptr};
}

size_t definitionCount() {
  const ElementEntityDefs *store = ElementEntityDefs::peekInstance();
  return store ? store->getCount() : 0;
}

class DefinitionsOnFirstNeedTest : public ::testing::Test {
protected:
  void TearDown() override {
    for (const std::string &line : GameRun::missingContentLines(sandbox.debugLog(), engineLog))
      ADD_FAILURE() << line;
  }
  // At the main menu, before the player does anything.
  void menuBuildsNothing(GameRun &run) {
    skipLogos(run);
    run.act("main menu shown", [this] { atMenu = builtNow(); });
  }
  void finish(GameRun &run) {
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.failure(), "");
    engineLog = run.engineLog();
    EXPECT_FALSE(atMenu.definitions);
    EXPECT_FALSE(atMenu.animations);
    EXPECT_FALSE(atMenu.sounds);
  }

  UserFolderSandbox sandbox;
  std::vector<std::string> engineLog;
  Built atMenu;
};

TEST_F(DefinitionsOnFirstNeedTest, TheFirstLevelBuildsEveryDefinition) {
  GameRun run;
  menuBuildsNothing(run);
  playFromMenu(run, 1);
  intoLevel(run, "lab2");
  levelPlays(run, 1);
  size_t definitions = 0;
  int things = 0;
  Built inLevel{false, false, false};
  run.act("level playing", [&] {
    definitions = definitionCount();
    things = thingsInLevel(*gameWindow());
    inLevel = builtNow();
  });
  finish(run);
  EXPECT_EQ(definitions, kDefinitions);
  EXPECT_GT(things, 0);
  EXPECT_TRUE(inLevel.animations);
  EXPECT_TRUE(inLevel.sounds);
}

TEST_F(DefinitionsOnFirstNeedTest, TheGalleryBuildsEveryDefinitionWhenItIsFirst) {
  GameRun run;
  menuBuildsNothing(run);
  run.act("options", [] { GameRun::clickOn(mainMenu()->getOptionsButton()); });
  run.waitShown("optionswindow");
  bool builtAtOptions = true;
  run.act("options shown", [&] { builtAtOptions = ElementEntityDefs::peekInstance() != nullptr; });
  run.click("gallery", "optionswindow",
            [] { return top<OptionsWindow>("optionswindow")->getGalleryButton(); });
  run.waitShown("entitygallery");
  size_t definitions = 0;
  int kinds = 0, pages = 0, withEntity = 0, items = 0;
  run.act("gallery shown", [&] {
    definitions = definitionCount();
    kinds = EatenEntityDefs::getInstance()->getCount();
    auto *gallery = top<EntityGallery>("entitygallery");
    pages = gallery->getPageCount();
    for (GalleryItem *item : gallery->getItems()) {
      ++items;
      withEntity += item->getEntity() != nullptr;
    }
  });
  run.screenshot("first_need_gallery.png");
  finish(run);
  EXPECT_FALSE(builtAtOptions);
  EXPECT_EQ(definitions, kDefinitions);
  EXPECT_EQ(kinds, kKinds);
  EXPECT_EQ(items, kKinds);
  EXPECT_EQ(withEntity, kKinds);
  EXPECT_EQ(pages, (kKinds + EntityGallery::kPerPage - 1) / EntityGallery::kPerPage);
}

// The road from the panel's play button to the level's first drawn frame,
// and what was ready on the way.
struct FirstLevelRoad {
  // Once the logos have faded in, and at the level select: whether the
  // intersections were being read ahead, and whether the music system was
  // there.
  bool readingAtStart = true, musicAtStart = true;
  bool readingAtSelect = false, musicAtSelect = false;
  size_t intersectionsTaken = 0;
  // Ticks from the click to the first frame drawn with the level (its
  // game window or its first comic) on screen.
  int ticksToLevel = -1;
  // Whether the update that built the definitions ran behind the opaque
  // loading screen, with the level select gone.
  bool builtBehindLoading = false;
  bool builtAtPlay = false;
  std::string failure;
};

HGUI::Window *levelButton(const std::string &id) {
  if (auto *select = top<LevelSelect>("levelselect"))
    for (const auto &entry : select->getEntries())
      if (entry->levelId == id)
        return entry->button;
  return nullptr;
}

bool levelOnScreen() {
  HGUI::Window *game = GameRun::window("gamewindow");
  HGUI::Window *comic = GameRun::window("comicwindow");
  return (game && game->isVisible()) || (comic && comic->isVisible());
}

// lab2 from a new player's main menu. Built ahead: the definitions are
// made at the main menu, as start-up made them before they waited for
// their first need.
FirstLevelRoad playFirstLevel(bool builtAhead) {
  UserFolderSandbox sandbox;
  PlayLevelWindow::resetLevelStartedOnce();
  auto road = std::make_shared<FirstLevelRoad>();
  const size_t takenBefore = IntersectionsAhead::takenCount();
  GameRun run;
  run.waitShown("logoscreens", 300);
  run.act("logos shown", [road] {
    road->readingAtStart = IntersectionsAhead::pending();
    road->musicAtStart = MusicSystem::peekInstance() != nullptr;
  });
  skipLogos(run);
  if (builtAhead)
    run.act("main menu shown", [] { ElementEntityDefs::getInstance(); });
  playFromMenu(run, 1);
  run.waitShown("levelselect");
  run.act("level select shown", [road] {
    road->readingAtSelect = IntersectionsAhead::pending();
    road->musicAtSelect = MusicSystem::peekInstance() != nullptr;
    road->builtAtPlay = ElementEntityDefs::peekInstance() != nullptr;
  });
  run.click("lab2", "levelselect", [] { return levelButton("lab2"); });
  run.waitFor("the play-level panel", [] {
    PlayLevelWindow *panel = top<LevelSelect>("levelselect")->getPlayLevelWindow();
    return panel && panel->isVisible() && !panel->getTransition();
  });
  auto clicked = std::make_shared<int>(-1);
  GameRun *counting = &run;
  run.act("play", [clicked, counting] {
    *clicked = counting->ticks();
    GameRun::clickOn(top<LevelSelect>("levelselect")->getPlayLevelWindow()->getPlayButton());
  });
  // Asked before each tick: the frame drawn after the last tick is on
  // screen, and the definitions are as the last update left them.
  run.waitFor(
      "lab2 on screen",
      [road, clicked, counting] {
        if (!road->builtAtPlay && ElementEntityDefs::peekInstance()) {
          road->builtAtPlay = true;
          HGUI::Window *loading = GameRun::window("levelloadingwindow");
          road->builtBehindLoading = !GameRun::window("levelselect")->isVisible() && loading &&
                                     loading->isVisible() && loading->getEffectiveAlpha() > 0.999;
        }
        if (!levelOnScreen())
          return false;
        road->ticksToLevel = counting->ticks() - *clicked;
        return true;
      },
      600);
  EXPECT_EQ(run.run(), 0);
  road->failure = run.failure();
  road->intersectionsTaken = IntersectionsAhead::takenCount() - takenBefore;
  return *road;
}

// The first level's definitions are built behind its loading screen from
// what was read on the workers while the menus showed (nothing of it
// during start-up), and the level shows as soon as it did when start-up
// built them.
TEST(DefinitionsOnTheRoadTest, TheFirstLevelTakesWhatWasReadWhileTheMenusShowedAndOpensNoLater) {
  const FirstLevelRoad ahead = playFirstLevel(true);
  const FirstLevelRoad road = playFirstLevel(false);
  EXPECT_EQ(ahead.failure, "");
  EXPECT_EQ(road.failure, "");
  EXPECT_FALSE(road.readingAtStart);
  EXPECT_FALSE(road.musicAtStart);
  EXPECT_TRUE(road.readingAtSelect);
  EXPECT_TRUE(road.musicAtSelect);
  EXPECT_EQ(road.intersectionsTaken, 1u);
  EXPECT_TRUE(road.builtBehindLoading);
  ASSERT_GT(ahead.ticksToLevel, 0);
  EXPECT_LE(road.ticksToLevel, ahead.ticksToLevel);
}

} // namespace
