#include "frontend/startup/GameStartUp.h"

#include <string>

#include "entities/store/ElementEntityDefs.h"
#include "entities/store/EntitySingletons.h"
#include "gui/app/DebugFile.h"
#include "gui/app/Random.h"
#include "gui/cheats/Cheats.h"
#include "gui/manager/Manager.h"
#include "gui/window/Window.h"
#include "services/audio/IntroLoop.h"
#include "services/controller/IOSGameController.h"
#include "services/display/DisplayModes.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/host/ServicesHosts.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/savefile/UserFolderLock.h"
#include "services/splashads/SplashAds.h"
#include "world/engine/CombineEffects.h"
#include "world/levels/LevelDefinitions.h"

namespace {

void log(const std::string &line) { DebugFile::getInstance()->write(line); }

// The first screen while the game has no window table: black and empty,
// under the name the logo screens will have.
class BlankScreen : public HGUI::Window {
public:
  BlankScreen() { setName("logoscreens"); }
  void update() override {
    Manager::getInstance()->requestDefaultClearColour();
    HGUI::Window::update();
  }
};

} // namespace

void GameStartUp::startUp() {
  // Before the settings exist: their constructor picks the tablet defaults.
  Options::setDeviceFlags(true, false, false);
  Manager::setSafeAreaInsets(0, 0, 0, 0);
  Manager::createEngineWindow();
  // A second copy of the game says so now, not at its first save.
  UserFolderLock::mayWrite();

  log("Get Options Instance");
  DisplayModes::getInstance();
  Options *options = Options::getInstance();
  Cheats::getInstance();

  log("Maye init SplashAds");
  SplashAds::createInstance(options->getNumRuns());

  log("Create Manager. Width:" + std::to_string(options->getWidth()) +
      " Height:" + std::to_string(options->getScreenHeight()) +
      " Depth:" + std::to_string(options->getFullscreenDepth()) +
      " Windowed:" + std::to_string(options->isWindowed() ? 1 : 0) + "\n");
  Manager *manager = Manager::getInstance();

  ElementEntityDefs::getInstance();
  ServicesHosts::playIntroLoop();

  Profiles *profiles = Profiles::getInstance();
  if (profiles->hasActiveProfile()) {
    profiles->setFirstRun(false);
  } else {
    profiles->setFirstRun(true);
    profiles->addDefaultProfile();
    profiles->selectDefaultProfile();
  }
  const std::string name = profiles->getActiveName();
  TotalEntitiesEaten::getInstance()->load(name, "");
  MidLevelProgress::getInstance()->load(name);
  LevelProgress::getInstance()->load(name);

  // The first screen may load pictures of its own, which step the bar too;
  // the bar ends full whatever the loading took.
  firstScreen = firstScreenFactory ? firstScreenFactory() : nullptr;
  if (!firstScreen)
    firstScreen = new BlankScreen();
  while (Manager::getBootStepCount() < kBootSteps)
    Manager::stepBootProgress();
  manager->addWindow(firstScreen);

  ServicesHosts::playIntroLoop();
  manager->findMainWindows();
}

void GameStartUp::shutDown() {
  log("Options->writeXML");
  if (Options *options = Options::peekInstance())
    options->writeXML();
  log(std::string(12, '\n'));
  log("Write TotalEntitiesEaten");
  if (MidLevelProgress *checkpoints = MidLevelProgress::peekInstance())
    checkpoints->saveAndUnload();
  if (TotalEntitiesEaten *eaten = TotalEntitiesEaten::peekInstance())
    eaten->saveAndUnload();
  log("Write LevelProgress");
  if (LevelProgress *progress = LevelProgress::peekInstance())
    progress->saveAndUnload();
  if (Profiles *profiles = Profiles::peekInstance())
    profiles->writeXML();

  delete firstScreen;
  firstScreen = nullptr;

  log("Delete IOSGameController Instance");
  IOSGameController::destroyInstance();
  log("Delete Profiles Instance");
  Profiles::destroyInstance();
  log("Delete Options Instance");
  Options::destroyInstance();
  log("Delete Cheats Instance");
  Cheats::destroy();
  log("Delete DisplayModes Instance");
  DisplayModes::destroyInstance();
  EntitySingletons::deleteAll();
  log("Delete LevelDefinitions Instance");
  LevelDefinitions::deleteInstance();
  log("Delete LevelProgress Instance");
  LevelProgress::destroyInstance();
  log("Delete TotalEntitiesEaten Instance");
  TotalEntitiesEaten::destroyInstance();
  log("Delete MidLevelProgress Instance");
  MidLevelProgress::destroyInstance();
  log("Delete CombineEffects Instance");
  CombineEffects::deleteInstance();
  log("Delete WinHttpHelperManager Instance");
  WinHttpHelperManager::destroyInstance();
  // The script host, the music, the intro loop and the sound effects.
  ServicesHosts::deleteInstances();
  log("Delete Random");
  Random::destroy();
  // Its advert picture goes before the renderer.
  log("Delete SplashAds");
  SplashAds::destroyInstance();
  log("Delete Manager");
  Manager::destroyInstance();
}

void GameStartUp::onEvent(GuiEvent *event) {
  if (Cheats *cheats = Cheats::peekInstance())
    cheats->onEvent(event);
}
