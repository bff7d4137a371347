// The game window as a whole: construction, the start of a level and the
// goo players it begins with.
#include "screens/game/GameWindow.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KWindowSDL.h"
#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/particles/ParticleEngine.h"
#include "screens/comics/ComicScriptFunctions.h"
#include "screens/comics/ComicSet.h"
#include "screens/hud/HelperArrow.h"
#include "services/script/ScriptManager.h"
#include "gui/shapes/Shapes.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "services/options/Options.h"
#include "services/progress/MidLevelProgress.h"
#include "entities/visual/VisualRepGoo.h"
#include "world/camera/GameCamera.h"
#include "world/goostart/ElementGooStart.h"
#include "world/level/Level.h"
#include "world/layer/Layer.h"
#include "world/level/MultiLevel.h"
#include "world/levels/LevelDefinitions.h"
#include "world/path/ElementPath.h"
#include "world/path/PathList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double clampValue(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

Options &options() { return *Options::getInstance(); }

// While a level loads, its entities are cloned and take the mode then; the
// window itself is not ready to answer anything else yet.
class LoadingLevelHost : public EntityGameWindowHost {
public:
  explicit LoadingLevelHost(bool deadly) : deadly(deadly) {}
  bool isDeadly() override { return deadly; }

private:
  bool deadly;
};

} // namespace

GameWindow::GameWindow() {
  setName("gamewindow");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(true, true);
  setUseRelativeSize(true, true);
  setRelativeSize(1.0, 1.0);
  createChildren();
  particles.reset(new ParticleEngine(this, 300));
  comicSet.reset(new ComicSet());
  eatenList.reset(new EatenList());
  // The script functions hold a plain pointer to the comic set owned here, so the destructor has
  // to take it back.
  ComicScriptFunctions::setTarget(comicSet.get());
  ScriptManager::addRegistration(&GameWindow::registerLevelFunctions);
  ScriptManager::addRegistration(&ComicScriptFunctions::registerAll);
  // The script state and its start-up scripts wait for the first call into
  // them (a level's tip, comic or music, or the console): the menus need
  // none of it.
}

GameWindow::~GameWindow() {
  clearLevelObjects();
  // Entities and scripts must not reach a window that is gone.
  installEntityGameWindow(nullptr);
  // Another comic set may have become the target since; only our own is withdrawn.
  if (ComicScriptFunctions::getTarget() == comicSet.get())
    ComicScriptFunctions::setTarget(nullptr);
  deleteChildren();
}

GameCamera *GameWindow::getCamera(int view) const {
  // An index without a view falls back to camera 0, which is itself null until a level has set up
  // its cameras.
  return view >= 0 && view < numViews && view < kMaxCameras ? cameras[view].get() : cameras[0].get();
}

// Drops the cameras, goos and arrows but not the level: multiLevel and currentPart stay until
// beginLevel or the destructor.
void GameWindow::clearLevelObjects() {
  for (auto &camera : cameras)
    camera.reset();
  goos.clear();
  previousGoos.clear();
  carriedEaten.clear();
  clearHelperArrows();
}

bool GameWindow::startLevel(const std::string &name, int mode, int players, bool deadly) {
  clearLevelObjects();
  comicPending = false;
  creditsPending = false;
  // With no views and no cameras, a refused level leaves nothing of the old one to look through.
  numViews = 0;
  return beginLevel(name, mode, players, deadly);
}

// Scales a base zoom range to the whole screen, also when it is split. At 1920 x 1080 with one
// player the height decides: t is 0.48, k 0.556 and u 1.072, so 0.8 to 1.3 becomes about 0.476 to
// 0.774. At 800 x 600 all factors are neutral and the base range stays.
void GameWindow::zoomPair(int players, bool splitScreen, int screenWidth, int screenHeight,
                          double &outMin, double &outMax) {
  double baseMin = 0.8, baseMax = 1.3;
  if (players > 1 && splitScreen) {
    baseMin = 1.1;
    baseMax = 1.4;
  } else if (players > 1) {
    baseMin = 1.2;
    baseMax = 1.5;
  }
  // At least 1, since both are divisors below.
  const double w = std::max(1, screenWidth), h = std::max(1, screenHeight);
  double t, k;
  // Screens taller than 4:3 are measured by their width, all others, 4:3 included, by their
  // height.
  if (h / w > 0.75) {
    t = clampValue((w - 800.0) / 1760.0, 0.0, 1.0);
    k = clampValue(800.0 / w, 0.0, 1.0);
  } else {
    t = clampValue((h - 600.0) / 1000.0, 0.0, 1.0);
    k = clampValue(600.0 / h, 0.0, 1.0);
  }
  const double u = clampValue(1.0 + 0.1499999999999999 * t, 1.0, 100.0);
  outMin = baseMin * k * u;
  outMax = baseMax * k * u;
}

// Loads and checks the level first, and only then resets the attempt, builds views and cameras,
// places the goos and runs the scripts. A refusal therefore comes before the options, the HUD
// children and the cameras are touched.
bool GameWindow::beginLevel(const std::string &name, int mode, int players, bool deadlyLevel) {
  players = std::max(1, players);
  // The previous level goes first: entities of a refused level never run.
  installEntityGameWindow(nullptr);
  deadlyWarnings.clear();
  resetTip();
  goos.clear();
  // Points into multiLevel, so it is cleared before that is destroyed.
  currentPart = nullptr;
  multiLevel.reset();
  deadly = deadlyLevel;
  // Every entity of the level, the goos included, is cloned in its mode.
  LoadingLevelHost loading(deadlyLevel);
  // The host is a local object, so every way out must replace it: refuse installs null, success
  // installs this window.
  installEntityGameWindow(&loading);
  auto refuse = [this] {
    multiLevel.reset();
    installEntityGameWindow(nullptr);
    return false;
  };
  multiLevel.reset(new MultiLevel(this));
  multiLevel->setLevelsFolder(levelsFolder);
  multiLevel->load(name, mode);
  gameMode = mode;
  numPlayers = players;

  Level *first = multiLevel->getCurrentPart();
  // The layer check also guarantees that layer 0 exists for the goos added below.
  if (!first || !first->getElementEngine() || first->getElementEngine()->getNumLayers() == 0) {
    KEngine::log("Game window: level %s not started, it has no parts (%s)", name.c_str(),
                 multiLevel->getFilePath(name).c_str());
    return refuse();
  }
  if (first->getGooStarts().empty()) {
    KEngine::log("Game window: level %s not started, part %s has no goo start", name.c_str(),
                 first->getName().c_str());
    return refuse();
  }
  ElementEntityPtr gooDefinition = ElementEntityDefs::getInstance()->find("goo");
  if (!gooDefinition) {
    KEngine::log("Game window: level %s not started, there is no goo definition", name.c_str());
    return refuse();
  }

  if (mode == 1) {
    const LevelDefinition *definition =
        LevelDefinitions::getInstance()->find(name, players, deadlyLevel);
    if (definition) {
      timed = true;
      timeLimit = definition->timeLimit;
    }
  } else {
    timeLimit = 10.0;
    timed = false;
  }
  specialEatenTotal = 0;
  partSpecialCount = 0;
  victory = false;
  failureDecided = false;
  cheatUsed = false;
  levelTime = 0.0;
  timeLeft = 0.0;
  afterVictoryTime = 0.0;
  afterFailureTime = 0.0;
  nothingSmallerTimer = 0.0;
  deadGooTime = 0.0;
  failureReasonCode = -1;
  failureReasonKey.clear();
  sharedSize = 1.0;
  // The steering totals run on across levels; these copies mark where this attempt began.
  startMouseSteeringTime = mouseSteeringTime;
  startKeyboardSteeringTime = keyboardSteeringTime;
  startControllerSteeringTime = controllerSteeringTime;

  Options &opts = options();
  opts.applySplitScreenSettings();
  const int screenWidth = opts.getWidth(), screenHeight = opts.getScreenHeight();
  const bool split = players > 1 && opts.isSplitScreen();
  // A vertical split halves the width, the other kind the height: 1920 x 1080 gives views of 960 x
  // 1080 or 1920 x 540.
  if (split && opts.isSplitScreenVertical()) {
    opts.setViewportWidth(screenWidth / 2);
    opts.setViewportHeight(screenHeight);
  } else if (split) {
    opts.setViewportWidth(screenWidth);
    opts.setViewportHeight(screenHeight / 2);
  } else {
    opts.setViewportWidth(screenWidth);
    opts.setViewportHeight(screenHeight);
  }
  opts.incrementLevelsPlayed();
  numViews = split ? players : 1;
  eatenList->clear();
  particles->clear();
  resetChildren();
  // Must be set before the goos are made, because setGoo hands this part to each of them.
  currentPart = first;

  zoomPair(players, split, screenWidth, screenHeight, zoomMin, zoomMax);
  // A split screen has one view per player, but the camera array ends at kMaxCameras.
  const int cameraCount = std::min(numViews, static_cast<int>(kMaxCameras));
  for (int i = 0; i < cameraCount; ++i) {
    // The argument is 1 only when several players share a single view.
    cameras[i].reset(new GameCamera(numViews > 1 || players == 1 ? 0 : 1));
    cameras[i]->setZoom(zoomMin);
    // Zoom and target start equal and without velocity, so no zoom movement is left over at the
    // start.
    cameras[i]->setZoomTarget(zoomMin);
    cameras[i]->setZoomVelocity(0.0);
  }

  const auto &starts = currentPart->getGooStarts();
  ElementEngine *engine = currentPart->getElementEngine();
  for (int i = 0; i < players; ++i) {
    // Players beyond the number of starts share the first one: with two players and one start both
    // goos begin at the same place. The list is not empty, as checked above.
    const boost::shared_ptr<ElementGooStart> &start =
        static_cast<size_t>(i) < starts.size() ? starts[static_cast<size_t>(i)] : starts.front();
    // A start found in no layer puts its goo into layer 0.
    const int layer = std::max(0, engine->findLayerIndex(start.get()));
    ElementEntityPtr goo = gooDefinition->cloneInto();
    goo->setPosition(start->getPosition());
    goo->setArea(start->getArea());
    goo->setDisplayArea(start->getArea());
    goo->setPriority(start->getPriority());
    // Only the second goo gets the single eye, which tells the two players apart.
    if (i == 1)
      if (VisualRepGoo *look = goo->getGooVisualRep())
        look->setSingleEye();
    setGoo(i, goo);
    engine->addElement(goo, layer);
    addHelperArrow(goo);
  }
  // Needs the complete goo list, since the choice depends on how many there are.
  assignControlMethods();
  loadGooSounds();
  showLevelHud();
  // Runs before loadNeededImages, because the script names the tip image that is marked and loaded
  // there.
  runTipScript();
  runLevelMusicScript();
  tipSeen = false;
  loadNeededImages();
  loadSounds();
  // Covers the later parts as well, not just the one about to play.
  for (int i = 0; i < multiLevel->getNumParts(); ++i)
    multiLevel->getPart(i)->resetEntities();
  // From here the entities ask the real window; the loading host dies when this method returns.
  installEntityGameWindow(this);
  placeCameras();
  // Comes last because it switches on from a first part that is fully set up, with its goos and
  // cameras in place.
  resumeFromCheckpoint(name, mode, players, deadlyLevel);
  if (pauseButton)
    pauseButton->setVisible(false);
  return true;
}

// Without a checkpoint for exactly this name, mode, player count and deadly setting, the level
// stays at its first part.
void GameWindow::resumeFromCheckpoint(const std::string &name, int mode, int players, bool deadlyLevel) {
  MidLevelProgress *progress = MidLevelProgress::peekInstance();
  if (!progress || !progress->hasCheckpoint(name, mode, players, deadlyLevel))
    return;
  std::string partName;
  double time = 0.0;
  progress->getCheckpoint(name, mode, players, deadlyLevel, &partName, &time);
  startOnSubLevel(partName);
  // Set after the part switch, so the saved time is what the clock continues from.
  levelTime = time;
  if (timed) {
    // With a limit of 60 and 45 already played, 15 remain; a saved time past the limit gives 0,
    // not a negative value.
    timeLeft = std::max(0.0, timeLimit - levelTime);
    showTime();
  }
  if (!goos.empty() && goos[0])
    showStatus(goos[0]->getArea());
}

// Grows the list as needed. Skipped indices hold null, which is why users of the list test each
// entry.
void GameWindow::setGoo(int index, const GooPtr &goo) {
  if (index < 0)
    return;
  if (goos.size() <= static_cast<size_t>(index))
    goos.resize(static_cast<size_t>(index) + 1);
  goos[static_cast<size_t>(index)] = goo;
  if (goo)
    goo->setLevel(currentPart);
}

void GameWindow::assignControlMethods() {
  const int count = static_cast<int>(goos.size());
  for (int i = 0; i < count; ++i) {
    if (!goos[i] || goos[i]->getControllerCount() == 0)
      continue;
    // Only the first controller counts; a goo led by another kind keeps its settings.
    auto *controller = dynamic_cast<ControllerGreyGoo *>(goos[i]->getController(0).get());
    if (!controller)
      continue;
    int method = ControllerGreyGoo::All;
    // One goo answers to every method. Two take theirs from the options. With more, goos 0, 1 and
    // 2 get 1, 2 and 3, and any further goo shares 3.
    if (count == 2)
      method = i == 0 ? options().getTwoPlayerGoo1Control() : options().getTwoPlayerGoo2Control();
    else if (count > 2)
      method = i < 3 ? i + 1 : 3;
    controller->setControlMethod(method);
  }
}

void GameWindow::placeCameras() {
  if (numViews == 1 && cameras[0]) {
    // A shared view starts at the centre of all goos, a split view on its own goo. updateCamera
    // then works from that position.
    cameras[0]->setPosition(goosCentre(goos));
  } else {
    for (int i = 0; i < numViews && i < kMaxCameras; ++i)
      if (cameras[i] && static_cast<size_t>(i) < goos.size() && goos[i])
        cameras[i]->setPosition(goos[i]->getPosition());
  }
  for (int i = 0; i < numViews && i < kMaxCameras; ++i) {
    if (!cameras[i])
      continue;
    std::vector<GooPtr> inView;
    if (numViews == 1)
      inView = goos;
    else if (static_cast<size_t>(i) < goos.size())
      inView.push_back(goos[i]);
    updateCamera(*cameras[i], inView, i);
  }
}

void GameWindow::loadNeededImages() {
  ImageMaps *maps = ImageMaps::getInstance();
  if (!maps || !multiLevel)
    return;
  // Clears the old marks first: what is still unmarked at reloadNeeded is released. All parts are
  // marked, so a part change finds its images loaded.
  maps->setAllNeeded(false);
  for (int i = 0; i < multiLevel->getNumParts(); ++i)
    multiLevel->getPart(i)->setNeededImages();
  markTipImageNeeded(*maps);
  maps->reloadNeeded();
}

// Counts the level elements in the file without building the level. The players and deadly
// arguments have no influence.
int GameWindow::countLevelParts(const std::string &name, int mode, int, bool) const {
  // Serves only to work out the file path, so it needs no window and loads nothing.
  MultiLevel probe(nullptr);
  probe.setLevelsFolder(levelsFolder);
  XmlDocument doc;
  if (!doc.loadFile(probe.getFilePath(MultiLevel::applyCasualNames(name, mode))))
    return 0;
  XmlElement root = doc.getRootElement();
  int parts = 0;
  // Each call on root moves on to the next matching child, so the loop asks root again and not the
  // part.
  for (XmlElement part = root.nextChildNamed("level"); part.isValid(); part = root.nextChildNamed("level"))
    ++parts;
  return parts;
}

// Takes the first match in list order, or null. The part keeps ownership, so the pointer is good
// only while the part lives.
ElementGooStart *GameWindow::firstSinglePlayerStart(Level *part) const {
  if (!part)
    return nullptr;
  for (const auto &start : part->getGooStarts())
    if (start->isSinglePlayer())
      return start.get();
  return nullptr;
}

// Averages the starts flagged for the current player count: (0, 0) and (100, 40) give (50, 20).
// Without a match the result is the origin.
Point GameWindow::gooStartCentre(Level *part) const {
  Point sum(0, 0);
  int count = 0;
  if (part)
    for (const auto &start : part->getGooStarts()) {
      // A start flagged for both multiplayer goos still counts once.
      const bool flagged =
          numPlayers == 1 ? start->isSinglePlayer() : start->isMultiplayer1() || start->isMultiplayer2();
      if (!flagged)
        continue;
      sum = Point(sum.x + start->getX(), sum.y + start->getY());
      ++count;
    }
  return count ? Point(sum.x / count, sum.y / count) : sum;
}
