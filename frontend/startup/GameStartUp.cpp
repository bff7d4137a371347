#include "frontend/startup/GameStartUp.h"

#include "frontend/loading/LoadingDisplay.h"
#include "frontend/splash/SplashAdWindow.h"
#include "frontend/startup/FirstLevelAhead.h"
#include "frontend/startup/XmlFilesAhead.h"

#include <string>

#include "engine/sdl/KPicturePrefetch.h"
#include "frontend/logos/LogoScreens.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/modeselect/ModeSelectWindow.h"
#include "entities/store/EntitySingletons.h"
#include "gui/app/DebugFile.h"
#include "gui/app/Random.h"
#include "gui/cheats/Cheats.h"
#include "gui/manager/Manager.h"
#include "gui/window/Window.h"
#include "screens/highscores/HighScoreLevels.h"
#include "screens/highscores/HighScoreLimits.h"
#include "screens/hud/UnitConverter.h"
#include "services/audio/IntroLoop.h"
#include "services/controller/IOSGameController.h"
#include "services/display/DisplayModes.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/host/ServicesHosts.h"
#include "services/http/HttpLibrary.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/lifetime/SingletonGate.h"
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

} // namespace

void GameStartUp::startUp() {
  // The big XML files are read and parsed on the worker pool in the order
  // start-up wants them.
  XmlFilesAhead::start();
  // The first screens' big pictures decode on the worker pool while the
  // window, settings and screens come up.
  LogoScreens::prefetchFirstPicture();
  MainMenu::prefetchPictures();
  SingletonGate::open();
  // Before the settings exist: their constructor picks the tablet defaults.
  Options::setDeviceFlags(true, false, false);
  Manager::setSafeAreaInsets(0, 0, 0, 0);
  Manager::createEngineWindow();
  // A second copy of the game says so now, not at its first save.
  UserFolderLock::mayWrite();

  log("Get Options Instance");
  DisplayModes::getInstance();
  // The settings file is rewritten at every start; the write and its sync
  // run on a worker thread while start-up goes on.
  Options::setWriteAhead(true);
  Options *options = Options::getInstance();
  Options::setWriteAhead(false);
  Cheats::getInstance();

  log("Maye init SplashAds");
  SplashAds::createInstance(options->getNumRuns());

  log("Create Manager. Width:" + std::to_string(options->getWidth()) +
      " Height:" + std::to_string(options->getScreenHeight()) +
      " Depth:" + std::to_string(options->getFullscreenDepth()) +
      " Windowed:" + std::to_string(options->isWindowed() ? 1 : 0) + "\n");
  Manager *manager = Manager::getInstance();

  // The entity definitions are built when first asked for (a level, the
  // gallery, the eaten totals): the menus need none of them.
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

  // The screens may load pictures of their own, which step the bar too;
  // the bar ends full whatever the loading took.
  windows.createAll();
  while (Manager::getBootStepCount() < kBootSteps)
    Manager::stepBootProgress();

  ServicesHosts::playIntroLoop();
  manager->findMainWindows();
  // The settings file written at construction is on disk before play.
  if (options)
    options->finishWriting();
  // Whatever was read ahead and not used is not held for the run.
  KPicturePrefetch::dropAll();
  XmlFilesAhead::dropUnclaimed();
}

void GameStartUp::shutDown() {
  // A start-up cut short may leave files read ahead, and a run that built
  // no definitions their readings.
  XmlFilesAhead::dropUnclaimed();
  FirstLevelAhead::reset();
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

  windows.deleteAll();

  // From here a late request builds no settings or profile list again.
  SingletonGate::close();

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
  log("Delete HighScoreLimits Instance");
  HighScoreLimits::destroyInstance();
  log("Delete UnitConverter Instance");
  UnitConverter::destroyInstance();
  log("Delete CombineEffects Instance");
  CombineEffects::deleteInstance();
  log("Delete HighScoreLevels Instance");
  HighScoreLevels::destroyInstance();
  log("Delete LoadingDisplay Instance");
  LoadingDisplay::destroyInstance();
  log("Delete WinHttpHelperManager Instance");
  WinHttpHelperManager::destroyInstance();
  // A worker still loading the HTTP library is waited for.
  HttpLibrary::reset();
  // The script host, the music, the intro loop and the sound effects.
  ServicesHosts::deleteInstances();
  log("Delete Random");
  Random::destroy();
  // Its advert picture goes before the renderer.
  log("Delete SplashAds");
  SplashAds::destroyInstance();
  log("Delete Manager");
  Manager::destroyInstance();
  // An advert the player clicked opens in the browser once the game is gone.
  SplashAdWindow::openPendingUrl();
}

void GameStartUp::onEvent(GuiEvent *event) {
  if (Cheats *cheats = Cheats::peekInstance())
    cheats->onEvent(event);
}

void GameStartUp::refreshModeSelectLocks() {
  if (auto *modes = dynamic_cast<ModeSelectWindow *>(windows.find("modeselectwindow")))
    modes->refreshLocks();
}

void GameStartUp::refreshLevelSelect() {
  if (auto *levels = dynamic_cast<LevelSelect *>(windows.find("levelselect")))
    levels->refresh();
}
