// The entity definitions (and the animation definitions and sound effects
// they ask for) are built when something first needs them, not while the
// game starts: the logos and the main menu show without them, and the
// first level or the gallery, whichever the player opens first, still gets
// every definition, through the program's own window and front end.
#include <gtest/gtest.h>

#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/gallery/GalleryItem.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/options/OptionsWindow.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "screens/game/GameWindow.h"
#include "services/audio/SoundEffectSystem.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"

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

} // namespace
