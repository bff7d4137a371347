// The game window's tick: the play step, part ends, victory and failure,
// the hand-overs to the screens after a level, and pausing.
#include "screens/game/GameWindow.h"

#include "engine/src/generic/KEngine.h"
#include "entities/components/GooSoundSet.h"
#include "entities/controllers/EntityController.h"
#include "entities/emitter/EntityEmitter.h"
#include "entities/entity/ElementEntity.h"
#include "gui/app/PlatformServices.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/shapes/Shapes.h"
#include "gui/util/NumberUtils.h"
#include "gui/util/RandomUtils.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "screens/comics/ComicSet.h"
#include "screens/comics/ComicWindow.h"
#include "screens/endlevel/DialogParts.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/audio/SoundEffectSystem.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/options/Options.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/script/ScriptManager.h"
#include "world/camera/GameCamera.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Seconds after victory or failure before the next screen comes in.
const double kHandOverDelay = 0.5;
// How long a goo may be eaten before the attempt is lost.
const double kDeadGooLimit = 0.15;
// A level won by count cannot be won this early.
const double kCountVictoryEarliest = 2.0;

// Engine key indices that pause the game.
bool isPauseKey(int key) { return key == 4 || key == 24 || key == 40; }

// Black is set here so that the fades of this window match. The caller passes the result on to a
// window or to another transition.
HGUI::Transition *makeTransition(int type, int secondaryType, double angle, double seconds) {
  HGUI::Transition *transition = DialogParts::makeTransition(type, secondaryType, angle, seconds);
  transition->setColour(0.0, 0.0, 0.0);
  return transition;
}

void setRelativeMouse(bool on) {
  if (HGUI::Input *input = HGUI::Input::getInstance())
    input->setRelativeMouseMode(on);
}

void stopAllLoopSounds() {
  if (SoundEffectSystem *sounds = SoundEffectSystem::peekInstance())
    sounds->stopAllLoops();
}

// Calls a level's script function by name, without arguments or results; a
// failing call is ignored.
void callScriptFunction(const std::string &name) {
  if (name.empty())
    return;
  ScriptManager *scripts = ScriptManager::getInstance();
  lua_State *L = scripts ? scripts->getState() : nullptr;
  // Room on the Lua stack is asked for before anything is pushed.
  if (!L || !lua_checkstack(L, 3))
    return;
  // Remembering the height and restoring it at the end leaves the stack as it was, whether the
  // call succeeded, failed or found no function.
  const int top = lua_gettop(L);
  lua_getglobal(L, name.c_str());
  // An unknown global is pushed as nil, so this test also catches a misspelt name.
  if (lua_isfunction(L, -1))
    ScriptManager::callLuaProtected(L, 0, 0);
  else
    KEngine::log("Game window: script function %s not found", name.c_str());
  lua_settop(L, top);
}

void fadeOutMusic() {
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->fadeIn(0.5);
  if (MusicSystem *music = MusicSystem::peekInstance()) {
    music->fadeOut(0.3);
    music->setActive(false);
  }
}

} // namespace

// --- the tick ---------------------------------------------------------------------------------

void GameWindow::update() {
  HGUI::Window::update();
  // Comes before the visibility test, so the queue is emptied even while the window is hidden or
  // paused.
  if (Shapes *shapes = Shapes::getInstance())
    shapes->clearQueue();
  if (!isVisible())
    return;
  if (tipShowing && !tipSeen)
    tipSeen = true;
  updateTabletOffer();
  if (!paused) {
    Manager *manager = Manager::peekInstance();
    PlatformServices *platform = manager ? manager->getPlatformServices() : nullptr;
    // A pause is asked for when the application loses its active state or the platform requests
    // one. An open tip or tablet offer already holds play back, so no pause is started over it.
    const bool pauseAsked =
        manager && (!manager->isAppActive() || (platform && platform->isPauseRequested()));
    if (!tipShowing && !isTabletOfferVisible() && pauseAsked) {
      pauseGame();
      return;
    }
    if (!tipShowing && !isTabletOfferVisible())
      playStep();
  }
  // Runs after playStep, whose showStatus sets the size again, so the completed state has the last
  // word in the tick.
  if (victory)
    showLevelComplete();
}

// Advances play by one step. Clocks and the part change go first, then the entities, and only then
// the part end, victory and failure, so these judge what was eaten in this same step. The
// hand-overs come near the end because they pause the window, and the cameras follow last.
void GameWindow::playStep() {
  if (!currentPart || !multiLevel)
    return;
  if (Manager *manager = Manager::peekInstance())
    manager->markGameAdvanced();
  updatePartTransition();
  if (MidLevelProgress *progress = MidLevelProgress::peekInstance())
    progress->update();
  applySharedSize();
  updatePauseButton();
  // The clock stops at victory, so the time reported after the hand-over delay is the time of the
  // win.
  if (!victory)
    levelTime += g_gameStep;
  keyboardIdleTime += g_gameStep;
  controllerIdleTime += g_gameStep;

  multiLevel->updateTransition();
  // Emptied before the entities update, so warnings from the step before do not linger.
  deadlyWarnings.clear();
  // Slots without a view stay null, and the count is capped so that the array cannot be overrun.
  const ViewCamera *views[kMaxCameras] = {};
  const int viewCount = std::min(numViews, static_cast<int>(kMaxCameras));
  for (int i = 0; i < viewCount; ++i)
    views[i] = cameras[i].get();
  currentPart->getElementEngine()->update(views, viewCount);
  updateHelperArrows();

  // May switch parts, so currentPart and goos can be different objects from here on.
  checkPartEnd();

  // The break makes a step count once, even when both goos are dead.
  for (const GooPtr &goo : goos)
    if (goo && goo->isDead()) {
      deadGooTime += g_gameStep;
      break;
    }
  // The status display is never given less than 10, even with no goo or a tiny one.
  double largest = 10.0;
  for (const GooPtr &goo : goos)
    if (goo)
      largest = std::max(largest, goo->getArea());
  showStatus(largest);
  if (timed) {
    timeLeft = std::max(0.0, timeLimit - levelTime);
    showTime();
  }
  particles->update();

  // Remembers the state from before the count check, so a win by count starts its delay with the
  // next step. A win from checkPartEnd was set earlier in this step and starts now.
  const bool victoryBefore = victory;
  // The count runs over the whole level, unlike a part's own trigger in checkPartEnd.
  if (!victory && !goos.empty() && goos[0] && levelTime >= kCountVictoryEarliest &&
      multiLevel->getVictoryType() == 1 && specialEatenTotal >= multiLevel->getNumSpecialEntities()) {
    victory = true;
    // A failure that is decided but not yet handed over is taken back by the win; otherwise its
    // delay would run on to the failure screen.
    failureDecided = false;
    afterFailureTime = 0.0;
    burstGoo();
    clearCheckpoint(true);
  }
  if (victoryBefore) {
    afterVictoryTime += g_gameStep;
  } else if (!victory) {
    // Failure is judged until it is decided once; from then on only the delay runs, so the reason
    // is not replaced.
    if (!failureDecided) {
      failureDecided = decideFailure();
      if (failureDecided)
        clearCheckpoint(true);
    } else {
      afterFailureTime += g_gameStep;
    }
  }

  // The test for a running transition keeps a hand-over from being started twice. The hand-overs
  // also set paused, which stops further steps.
  if (!getTransition() && afterVictoryTime > kHandOverDelay)
    handOverAfterVictory();
  if (!getTransition() && afterFailureTime > kHandOverDelay)
    handOverAfterFailure();

  if (HGUI::Input *input = HGUI::Input::getInstance())
    if (input->wasControllerStartPressed(0) || input->wasControllerStartPressed(1))
      pauseGame();
  updateCameras();
}

// Ends the part by special count or by size. A special trigger of zero or more selects the count
// and leaves size out of it; a negative one selects size. Either way a next part is entered if
// there is one, and otherwise the level may be won.
void GameWindow::checkPartEnd() {
  const int triggerSpecial = currentPart->getTriggerSpecial();
  if (triggerSpecial >= 0) {
    capStatusBelowFull();
    if (partSpecialCount < triggerSpecial)
      return;
    if (multiLevel->hasNextPart()) {
      switchSubLevel(0.0, false, false, Point(0, 0), false);
    } else if (!victory) {
      victory = true;
      burstGoo();
      clearCheckpoint(true);
    }
    return;
  }
  for (size_t i = 0; i < goos.size(); ++i) {
    // Copied rather than referenced, because switchSubLevel replaces this entry of goos while the
    // loop is still using it.
    const GooPtr goo = goos[i];
    if (!goo || goo->getArea() < currentPart->getTriggerArea())
      continue;
    if (multiLevel->hasNextPart()) {
      switchSubLevel(0.0, false, false, Point(0, 0), false);
    } else if (multiLevel->getVictoryType() == 0 && !victory) {
      victory = true;
      burstGoo();
      clearCheckpoint(true);
    }
  }
}

void GameWindow::handleEvent(GuiEvent *event) {
  // The event still goes on to the base class after a pause key.
  if (event && event->kind == GuiEvent::KeyDown && isPauseKey(event->key))
    pauseGame();
  HGUI::Window::handleEvent(event);
}

void GameWindow::onButtonClicked(HGUI::Window *source) {
  // The null test keeps a click without a source from matching a pause button that has been
  // deleted.
  if (source && source == pauseButton)
    pauseGame();
}

void GameWindow::mouseMove(int x, int y, int button, bool moved) {
  HGUI::Window::mouseMove(x, y, button, moved);
}

void GameWindow::mouseDrag(int x, int y, int button, bool moved) {
  HGUI::Window::mouseDrag(x, y, button, moved);
}

// --- failure ------------------------------------------------------------------------------------

bool GameWindow::decideFailure() {
  // Being eaten is checked before running out of food, so it gives the reason when both apply.
  if (deadGooTime > kDeadGooLimit) {
    if (numPlayers == 1)
      setFailureReason(0, std::string());
    else
      setFailureReason(-1, "failureeaten2");
    return true;
  }
  // This call also advances its own timer, so it belongs in the step exactly once.
  if (nothingSmallerLeft()) {
    const std::string key = multiLevel ? multiLevel->getSmallFailString() : std::string();
    // A level's own text takes precedence over the general reason 2.
    if (!key.empty())
      setFailureReason(-1, key);
    else
      setFailureReason(2, std::string());
    return true;
  }
  return false;
}

// Tells whether no food is left for even the largest goo. The search goes through all entities of
// the part, so it runs only once per interval, and a meal in between restarts the wait. Parts can
// switch the check off.
bool GameWindow::nothingSmallerLeft() {
  if (currentPart && !currentPart->isNothingSmallerCheck())
    return false;
  nothingSmallerTimer += g_gameStep;
  if (nothingSmallerTimer < nothingSmallerInterval)
    return false;
  nothingSmallerTimer = 0.0;
  bool anyGoo = false;
  double largest = 0.0;
  for (const GooPtr &goo : goos)
    if (goo) {
      largest = anyGoo ? std::max(largest, goo->getArea()) : goo->getArea();
      anyGoo = true;
    }
  // Without a goo there is no size to compare, so no failure is declared.
  if (!anyGoo)
    return false;
  if (!currentPart)
    return true;
  std::vector<ElementPtr> elements;
  currentPart->getElementEngine()->collectEntities(elements);
  for (const ElementPtr &element : elements) {
    auto *entity = dynamic_cast<ElementEntity *>(element.get());
    // Players and entities with eaten index -1 do not count as food.
    if (!entity || entity->isPlayer() || entity->getEatenIndex() == -1)
      continue;
    if (const boost::shared_ptr<EntityEmitter> &emitter = entity->getEmitter()) {
      // An emitter counts as food if the smallest thing it can send out is small enough. With
      // width 100 and minSizeMult 0.5, the area for width 50 is compared.
      if (entity->widthToArea(entity->getWidth() * emitter->minSizeMult) <= largest)
        return false;
    } else if (!entity->isDead() && entity->getArea() <= largest) {
      return false;
    }
  }
  return true;
}

void GameWindow::setFailureReason(int code, const std::string &key) {
  // Both values are stored before the window is told, because tellFailureWindow reads them from
  // the members.
  failureReasonCode = code;
  failureReasonKey = key;
  tellFailureWindow();
}

// --- goos during a part change, shared size -----------------------------------------------

void GameWindow::updatePartTransition() {
  // Once the change is over, the meals carried along are let go and the old goos are no longer
  // moved.
  if (!multiLevel || !multiLevel->isTransitioning()) {
    carriedEaten.clear();
    return;
  }
  // Old and new goos are paired by index, which only works while both lists have the same length.
  if (previousGoos.size() == goos.size())
    for (size_t i = 0; i < goos.size(); ++i) {
      if (!previousGoos[i] || !goos[i])
        continue;
      // The old goo is placed where its clone is now, converted back into the old part's
      // coordinates, so that both pictures stay together.
      previousGoos[i]->setPosition(multiLevel->positionToPreviousPart(goos[i]->getPosition()));
      previousGoos[i]->updateVisualRep(0.0);
    }
  for (const GooPtr &entity : carriedEaten)
    if (entity)
      entity->update();
}

// Raises the largest living goo to the shared size but never shrinks one. With a shared size of
// 500 and goos of 300 and 450, the second becomes 500; with 400 neither changes.
void GameWindow::applySharedSize() {
  if (goos.size() < 2)
    return;
  ElementEntity *largest = nullptr;
  for (const GooPtr &goo : goos)
    if (goo && !goo->isDead() && (!largest || goo->getArea() > largest->getArea()))
      largest = goo.get();
  if (largest && sharedSize > largest->getArea())
    largest->setArea(sharedSize);
}

void GameWindow::updatePauseButton() {
  if (pauseButton)
    pauseButton->setVisible(false);
}

// --- victory ------------------------------------------------------------------------------------

void GameWindow::burstGoo() {
  Manager *manager = Manager::peekInstance();
  ParticleEngine *engine = manager ? manager->getParticleEngine() : nullptr;
  const bool sideBySide = Options::getInstance()->isSplitScreenVertical();
  int viewWidth = 0, viewHeight = 0;
  getPlayerViewSize(viewWidth, viewHeight);
  for (size_t i = 0; i < goos.size(); ++i) {
    const GooPtr &goo = goos[i];
    if (!goo)
      continue;
    // A goo without its own view, such as the second one on a shared screen, bursts through camera
    // 0.
    GameCamera *camera = cameras[i < static_cast<size_t>(numViews) ? i : 0].get();
    if (engine && camera) {
      ViewTransform view;
      view.setup(*camera, 1.0, 1.0, 0, 0, viewWidth, viewHeight);
      int dx = 0, dy = 0;
      // The camera gives coordinates within one view, so they are moved to that view's place on
      // the screen. In a vertical split the first goo's view is the right one, so at a view width
      // of 960 its particles shift by 960; in the other split later goos move down.
      if (numViews > 1) {
        if (sideBySide && i == 0)
          dx = viewWidth;
        else if (!sideBySide && i >= 1)
          dy = viewHeight;
      }
      for (int n = 0; n < 150; ++n) {
        Particle *particle = engine->acquire();
        // If the engine has no more particles to give, the burst is simply smaller than 150.
        if (!particle)
          break;
        // The same angle places the particle within the goo's circle and sets its direction, so
        // the burst flies outwards from the centre.
        const double angle = randomBetween(0.0, 360.0);
        const double radius = randomBetween(0.0, goo->getWidth() * 0.5);
        const double radians = angle * M_PI / 180.0;
        const Point world(goo->getX() + std::cos(radians) * radius, goo->getY() + std::sin(radians) * radius);
        particle->position = Point(view.worldToScreenX(world.x) + dx, view.worldToScreenY(world.y) + dy);
        particle->setSpeedAndDirection(randomBetween(400.0, 800.0), angle);
        particle->spin = static_cast<float>(randomBetween(0.0, 360.0));
        particle->r = static_cast<float>(randomBetween(0.3, 1.0));
        particle->g = static_cast<float>(randomBetween(0.3, 1.0));
        particle->b = static_cast<float>(randomBetween(0.3, 1.0));
        particle->a = 1.0f;
        particle->setScale(static_cast<float>(randomBetween(40.0, 50.0)));
        particle->life = static_cast<float>(randomBetween(0.5, 2.0));
        particle->additive = true;
        particle->setType(2);
        engine->add(particle);
      }
    }
    // A goo that was not eaten cheers.
    if (!goo->isDead())
      if (GooSoundSet *sounds = goo->getSoundSet())
        sounds->playVictory();
  }
}

// Shared by the pause and the hand-overs after a level. The focus lock is released for the window
// that follows, and paused stops playStep; showing another window is left to the caller.
void GameWindow::enterPauseState() {
  setFocusLock(false);
  paused = true;
  stopAllLoopSounds();
  setRelativeMouse(false);
}

void GameWindow::handOverAfterVictory() {
  // The script function runs before hasComic is asked, so that comics it adds to the set are taken
  // into account.
  if (multiLevel && !multiLevel->getComicEndFunction().empty()) {
    callScriptFunction(multiLevel->getComicEndFunction());
    comicSet->showFirst();
  }
  const bool comic = comicSet->hasComic();
  if (comic || endsWithCredits()) {
    setTransition(makeTransition(5, 0, 0.0, 1.0));
    // A comic takes precedence over the credits: only one of the two flags is set, and
    // onTransitionFinished passes the credits on as the comic's finish mode.
    enterPauseState();
    (comic ? comicPending : creditsPending) = true;
    // Filled already here, because the comic may lead to the victory window without coming back
    // through showVictory.
    fillVictoryWindow();
    return;
  }
  showVictory();
}

// Fades this window out and chains the named window's entrance to it, giving that window the focus
// lock. If the window is missing, the fade still runs and a line is logged.
void GameWindow::fadeOutTowards(const char *name) {
  HGUI::Transition *out = makeTransition(5, 0, 0.0, 0.5);
  if (HGUI::Window *next = DialogParts::find(name)) {
    out->setNext(makeTransition(9, 8, 90.0, 0.5));
    out->setNextTarget(next);
    next->setFocusLock(true);
  } else {
    KEngine::log("Game window: there is no window %s to hand over to", name);
  }
  setTransition(out);
}

void GameWindow::handOverAfterFailure() {
  fadeOutTowards("failurewindow");
  enterPauseState();
  // What was eaten counts towards the totals after a failed attempt too.
  if (TotalEntitiesEaten *totals = TotalEntitiesEaten::peekInstance())
    totals->addEatenCounts(*eatenList);
  fadeOutMusic();
}

void GameWindow::showVictory() {
  fadeOutTowards("victorywindow");
  enterPauseState();
  fillVictoryWindow();
  fadeOutMusic();
}

int GameWindow::getResultTimeMs() const { return secondsToMs(levelTime); }

void GameWindow::fillVictoryWindow() {
  // Converted once, so the victory window and the stored result show the same time.
  const int timeMs = getResultTimeMs();
  tellVictoryWindow(timeMs);
  if (TotalEntitiesEaten *totals = TotalEntitiesEaten::peekInstance())
    totals->addEatenCounts(*eatenList);
  // After a cheat the victory window and the totals are still filled, but no result is recorded.
  if (!cheatUsed)
    if (LevelProgress *progress = LevelProgress::getInstance())
      progress->recordResult(gameMode, getLevelName(), numPlayers, deadly, true, timeMs);
}

bool GameWindow::endsWithCredits() const { return getLevelName() == "futurefull" && !deadly; }

void GameWindow::onTransitionFinished(bool shown) {
  HGUI::Window::onTransitionFinished(shown);
  // Only the end of a fade-out continues below; the end of an entrance needs nothing more.
  if (shown)
    return;
  if (comicPending) {
    // Cleared before acting, so a later transition of this window does not start the comic again.
    comicPending = false;
    auto *comics = dynamic_cast<ComicWindow *>(DialogParts::find("comicwindow"));
    if (comics) {
      comics->setTransition(makeTransition(6, 0, 0.0, 1.0));
      // When this level ends with credits, they follow the comic in place of the victory window.
      comics->setFinishMode(endsWithCredits() ? ComicWindow::ToCredits : ComicWindow::ToVictory);
      comics->setComicSet(comicSet.get());
      comics->setFocusLock(true);
    } else {
      KEngine::log("Game window: there is no comic window");
    }
  }
  if (creditsPending) {
    creditsPending = false;
    if (HGUI::Window *credits = DialogParts::find("creditswindow")) {
      credits->setTransition(makeTransition(6, 0, 0.0, 1.0));
      credits->setFocusLock(true);
    } else {
      KEngine::log("Game window: there is no credits window");
    }
  }
}

// --- pause ----------------------------------------------------------------------------------------

void GameWindow::pauseGame() {
  HGUI::Window *pause = DialogParts::find("gamepaused");
  // A transition on the pause window means that it is already coming or going, so a second request
  // is ignored.
  if (paused || tipShowing || isTabletOfferVisible() || (pause && pause->getTransition()))
    return;
  if (pause) {
    pause->setTransition(makeTransition(9, 8, 90.0, 0.3));
    pause->setFocusLock(true);
    tellPauseWindowMode(*pause);
    Manager::getInstance()->bringWindowToFrontByName("gamepaused");
  }
  // The game pauses even when no pause window was found.
  enterPauseState();
}

// Sets or lifts the pause from outside. Pausing does the same as enterPauseState; resuming takes
// the focus lock back.
void GameWindow::setPaused(bool p) {
  paused = p;
  if (p) {
    setFocusLock(false);
    stopAllLoopSounds();
    setRelativeMouse(false);
    return;
  }
  setFocusLock(true);
  // The pointer stays free if a tip or the tablet offer is still open, since both call for an
  // answer; closing the offer restores relative mode itself.
  if (!tipShowing && !isTabletOfferVisible() && Options::getInstance()->getEffectiveControlMethod() == 0)
    setRelativeMouse(true);
  if (!goos.empty() && goos[0]) {
    goos[0]->stopLoopChannels();
    // Whatever the goo was told to chase before the pause is let go.
    if (const auto &controller = goos[0]->getActiveController())
      controller->releaseHeld();
  }
}

// --- checkpoints and scripts ------------------------------------------------------------------

void GameWindow::clearCheckpoint(bool flush) {
  MidLevelProgress *progress = MidLevelProgress::peekInstance();
  if (!progress)
    return;
  // The level, mode, player count and deadly flag must match those that switchSubLevel recorded
  // the checkpoint with.
  progress->removeCheckpoint(getLevelName(), gameMode, numPlayers, deadly);
  if (flush)
    progress->flush();
}

void GameWindow::runComicStartScript() {
  // The function runs before showFirst, so that what it puts into the comic set can be shown.
  if (multiLevel)
    callScriptFunction(multiLevel->getComicStartFunction());
  comicSet->showFirst();
}

void GameWindow::runLevelMusicScript() {
  if (multiLevel)
    callScriptFunction(multiLevel->getLevelMusicScript());
}

void GameWindow::runTipScript() {
  // A level without a tip has an empty name here, which callScriptFunction ignores without
  // logging.
  if (multiLevel)
    callScriptFunction(multiLevel->getTipScriptFunction());
}
