#pragma once
// The in-game screen: owns the level being played, the goo players and one
// camera per view; starts a level, steps it tick by tick, decides victory
// and failure and hands over to the windows after a level, and draws it
// through one view or two split-screen views with its heads-up children.
// While a level plays it is the entities' game window host; the level
// scripts reach it through the functions it registers.
#include "entities/host/EntityHost.h"
#include "gui/particles/LevelPartConversion.h"
#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"
#include "screens/comics/PausableGame.h"
#include "screens/game/DeadlyWarnings.h"
#include "screens/hud/HudHost.h"
#include "services/eaten/EatenCounts.h"
#include "services/script/ScriptGameWindow.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class ComicSet;
class EatenDisplay;
class ElementEntity;
class ElementGooStart;
class GameCamera;
class HelperArrow;
class ImageMaps;
class Level;
class LevelStatus;
class MultiLevel;
class ParticleEngine;
class SwitchToTabletWindow;
class TimerDisplay;
class TipWindow;
class ViewTransform;
struct lua_State;

class GameWindow : public HGUI::Window,
                   public HGUI::Listener,
                   public EntityGameWindowHost,
                   public ScriptGameWindow,
                   public PausableGame,
                   public HudHost {
public:
  using GooPtr = boost::shared_ptr<ElementEntity>;

  GameWindow();
  ~GameWindow() override;

  // Starts the level from its first part; false (logged, nothing of the
  // previous attempt kept) when the level has no parts or its first part no
  // goo start or there is no goo definition.
  bool startLevel(const std::string &name, int mode, int players, bool deadly);
  bool beginLevel(const std::string &name, int mode, int players, bool deadly);
  void clearLevelObjects();
  // Where the level files are read from; empty: the game's levels folder.
  void setLevelsFolder(const std::string &folder) { levelsFolder = folder; }

  // Marks the image maps the level needs and loads them, releasing others.
  void loadNeededImages();
  void reloadImages() { loadNeededImages(); }

  // The number of parts of a multi-part level file; 0 when unreadable.
  int countLevelParts(const std::string &name, int mode, int players, bool deadly) const;

  // Moves play into the next part: new goos converted from the old ones
  // (or re-placed at the new part's starts), the paths and cameras carried
  // over. Nothing on the last part.
  void switchSubLevel(double minCarriedArea, bool setDisplayedArea, bool usePosition,
                      const Point &position, bool noCheckpoint);
  // Switches part after part until the named one plays; a name no later
  // part bears changes nothing.
  void startOnSubLevel(const std::string &partName);
  const std::vector<GooPtr> &getPreviousGoos() const { return previousGoos; }

  // The play step of a tick: the part's world, the clock, part ends,
  // victory and failure and the cameras.
  void playStep();
  // One tick: children and transitions, then the play step unless paused.
  void update() override;
  void draw() override;
  // The layers below or above of the current part for one view.
  void drawWorld(GameCamera &camera, bool above, int x, int y, int width, int height);
  void updateCameras();
  void updateCameraTargets(GameCamera &camera, const std::vector<GooPtr> &list, int view);

  // The goo's box: its position plus and minus a quarter of its diagonal.
  static void gooBounds(const ElementEntity &goo, double &left, double &right, double &bottom,
                        double &top);
  // The union of the boxes of the non-empty goos; false when there are none.
  static bool goosBox(const std::vector<GooPtr> &list, double &left, double &right, double &bottom,
                      double &top);
  // The centre of the union of the boxes of the non-empty goos.
  static Point goosCentre(const std::vector<GooPtr> &list);
  // The zoom pair for that many players on a W x H screen.
  static void zoomPair(int players, bool splitScreen, int screenWidth, int screenHeight,
                       double &zoomMin, double &zoomMax);

  ElementGooStart *firstSinglePlayerStart(Level *part) const;
  Point gooStartCentre(Level *part) const;

  Level *getCurrentPart() const override { return currentPart; }
  MultiLevel *getMultiLevel() const { return multiLevel.get(); }
  int getNumViews() const override { return numViews; }
  int getNumPlayers() const { return numPlayers; }
  GameCamera *getCamera(int view) const;
  const std::vector<GooPtr> &getGoos() const { return goos; }
  double getZoomMin() const { return zoomMin; }
  double getZoomMax() const { return zoomMax; }
  bool isTimed() const { return timed; }
  double getTimeLimit() const { return timeLimit; }
  double getTimeLeft() const { return timeLeft; }
  bool isPlaying() const { return currentPart != nullptr; }

  // Marks the sounds of the level and the goo players needed and loads them.
  void loadSounds();
  // Goo 0 takes the first player's sounds, every other goo the second's.
  void loadGooSounds();

  // --- tick, victory and failure ---
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;
  void onTransitionFinished(bool shown) override;
  void mouseMove(int x, int y, int button, bool moved) override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  // Brings up the pause window unless a pause, a tip or the tablet offer is
  // already up.
  void pauseGame();
  void setPaused(bool paused) override;
  bool isPaused() const override { return paused; }
  // Decides (once per tick) whether the attempt is lost and tells the
  // failure window why.
  bool decideFailure();
  // True every nothing-smaller interval when no goo can eat anything left.
  bool nothingSmallerLeft();
  void updatePartTransition();
  void applySharedSize();
  void updatePauseButton();
  // The victory burst of every goo.
  void burstGoo();
  void showVictory();
  void fillVictoryWindow();
  bool endsWithCredits() const;
  void clearCheckpoint(bool flush);
  void runComicStartScript();
  void runTipScript();

  bool isVictory() const { return victory; }
  bool isFailureDecided() const { return failureDecided; }
  double getAfterVictoryTime() const { return afterVictoryTime; }
  double getAfterFailureTime() const { return afterFailureTime; }
  double getDeadGooTime() const { return deadGooTime; }
  bool isComicPending() const { return comicPending; }
  bool isCreditsPending() const { return creditsPending; }
  bool isTipShowing() const { return tipShowing; }
  // Why the attempt was lost: a reason code for the failure window (-1
  // when a string-table key is given instead) and the key.
  int getFailureReasonCode() const { return failureReasonCode; }
  const std::string &getFailureReasonKey() const { return failureReasonKey; }
  // The play time as the results keep it, rounded to milliseconds.
  int getResultTimeMs() const;
  bool isTipSeen() const { return tipSeen; }

  // --- views ---
  // Black over the screen during the flash part change.
  void drawPartChangeFlash();
  bool isFlashPartChange() const;

  // --- services for entities, windows and scripts ---
  ComicSet *getComicSet() const { return comicSet.get(); }
  int getGameMode() const { return gameMode; }
  HelperArrow *getHelperArrowForGoo(const ElementEntity &goo);
  GameCamera *getCameraForGoo(const ElementEntity &goo);
  Level *getLevel() const { return currentPart; }
  std::string getLevelName() const;
  // The on-screen touch control; there is none on this platform.
  HGUI::Window *getTouchControl() const override { return nullptr; }
  EatenList &getEatenList() { return *eatenList; }
  int getSpecialEatenTotal() const { return specialEatenTotal; }
  int getPartSpecialCount() const { return partSpecialCount; }
  double getSharedSize() const { return sharedSize; }
  bool isCheatUsed() const { return cheatUsed; }
  void setTipShowing(bool showing) override { tipShowing = showing; }
  EatenDisplay *getEatenDisplay() const { return eatenDisplay; }
  LevelStatus *getLevelStatus() const { return levelStatus; }
  TimerDisplay *getTimerDisplay() const { return timerDisplay; }
  TipWindow *getTipWindow() const { return tipWindow; }
  SwitchToTabletWindow *getTabletOffer() const { return tabletOffer; }
  HGUI::Window *getPauseButton() const { return pauseButton; }
  const std::vector<std::unique_ptr<HelperArrow>> &getHelperArrows() const { return helperArrows; }
  const std::vector<GooPtr> &getCarriedEaten() const { return carriedEaten; }
  // A projectile fired by an attacking entity; null when the definition is
  // unknown or the layer does not exist.
  GooPtr spawnEntity(const std::string &definition, Level *part, int layer, int priority,
                     const Point &position, double angle, double size, double speed);
  double getMouseSteeringTime() const { return mouseSteeringTime; }
  double getKeyboardSteeringTime() const { return keyboardSteeringTime; }
  double getControllerSteeringTime() const { return controllerSteeringTime; }
  double getKeyboardIdleTime() const { return keyboardIdleTime; }
  double getControllerIdleTime() const { return controllerIdleTime; }
  bool isKeyboardUsed() const { return keyboardUsed; }
  bool isControllerUsed() const { return controllerUsed; }

  // The level script functions, bound to the window named "gamewindow".
  static void registerLevelFunctions(lua_State *L);
  // The tip of the level, set by its tip script.
  void setTipTitle(const std::string &key);
  void setTipText(const std::string &key);
  void setTipImage(const std::string &imageName);
  // Shows the tip box, which takes the focus.
  void activateTipWindow();

  // --- EntityGameWindowHost ---
  void setSharedSize(double value) override { sharedSize = value; }
  double getLevelTime() override { return levelTime; }
  bool nearestGooPosition(const Point &p, Point &out) override;
  void addSharedSize(double amount) override { sharedSize += amount; }
  bool isDeadly() override { return deadly; }
  int getNumGoos() override { return static_cast<int>(goos.size()); }
  ElementEntity *getGoo(int index) override;
  int getGooIndex(const ElementEntity &entity) override;
  double getPartTransitionProgress() override;
  const ViewCamera *getGooCamera(const ElementEntity &goo) override;
  bool getPlayerViewSize(int &width, int &height) override;
  void addDeadlyWarning(const ElementEntity &entity) override;
  ParticleEngine *getParticles() override { return particles.get(); }
  const LevelPartConversion *getPartConversion(const ElementEntity &owner) override;
  bool getHelperArrowTarget(const ElementEntity &goo, Point &target) override;
  void consumeSharedSize(const ElementEntity &biter) override;
  double getLevelGrowthRate() override;
  double growthRateForSize(double area) override;
  void onEntityEaten(int gooIndex, ElementEntity &victim) override;
  void noteSteeringInputA() override;
  void noteSteeringInputB() override;
  void noteSteeringInputC() override;

  // --- ScriptGameWindow ---
  int getNumGoos() const override { return static_cast<int>(goos.size()); }
  bool getGooArea(int index, double *area) const override;
  void setGooArea(int index, double area) override;
  void setCheatUsed() override { cheatUsed = true; }
  void addSpecialEaten() override;
  const DeadlyWarnings &getDeadlyWarnings() const { return deadlyWarnings; }

  static constexpr int kMaxCameras = 4;

private:
  void checkPartEnd();
  void enterPauseState();
  void handOverAfterVictory();
  void handOverAfterFailure();
  // Fades the game out and the window of that name in.
  void fadeOutTowards(const char *name);
  void setFailureReason(int code, const std::string &key);
  void carryEntities(Level *previous, double minCarriedArea);
  void resumeFromCheckpoint(const std::string &name, int mode, int players, bool deadly);
  void runLevelMusicScript();
  void drawView(int view, int x, int y, int width, int height, bool allArrows);
  void drawDeveloperOverlay(const ViewTransform &view);
  // The heads-up children and the windows after a level.
  void createChildren();
  void deleteChildren();
  void markTipImageNeeded(ImageMaps &maps);
  void resetChildren();
  void updateTabletOffer();
  bool isTabletOfferVisible() const;
  void updateHelperArrows();
  void showStatus(double largestArea);
  void capStatusBelowFull();
  void showLevelComplete();
  void showTime();
  void tellFailureWindow();
  void tellVictoryWindow(int timeMs);
  void tellPauseWindowMode(HGUI::Window &pause);
  void resetTip();
  void showLevelHud();
  void showPartScale();
  void setPartStartSize(double area);
  void showEaten(ElementEntity &victim);
  void addHelperArrow(const GooPtr &goo);
  void followGooWithArrow(int index, const GooPtr &goo);
  void clearHelperArrows();
  // Arrow of goo only, or every arrow when goo is -1.
  void drawHelperArrows(const ViewTransform &view, int goo);

  void setGoo(int index, const GooPtr &goo);
  void assignControlMethods();
  void placeCameras();
  void updateCamera(GameCamera &camera, const std::vector<GooPtr> &list, int view);
  void holdGoosInView(GameCamera &camera, const std::vector<GooPtr> &list);

  // Previous part to current part, while a multi-part level plays.
  class PartConversion : public LevelPartConversion {
  public:
    explicit PartConversion(GameWindow &owner) : owner(owner) {}
    Point positionFromPreviousPart(const Point &p) const override;
    double lengthFromPreviousPart(double length) const override;

  private:
    GameWindow &owner;
  };

  std::string levelsFolder;
  std::unique_ptr<ParticleEngine> particles;
  std::unique_ptr<ComicSet> comicSet;
  DeadlyWarnings deadlyWarnings;
  std::unique_ptr<EatenList> eatenList;
  PartConversion partConversion{*this};
  EatenDisplay *eatenDisplay = nullptr;
  LevelStatus *levelStatus = nullptr;
  TimerDisplay *timerDisplay = nullptr;
  TipWindow *tipWindow = nullptr;
  SwitchToTabletWindow *tabletOffer = nullptr;
  HGUI::Window *pauseButton = nullptr;
  std::vector<std::unique_ptr<HelperArrow>> helperArrows;
  bool comicPending = false;
  int failureReasonCode = -1;
  std::string failureReasonKey;
  bool creditsPending = false;
  std::vector<GooPtr> carriedEaten;
  bool victory = false;
  double afterVictoryTime = 0.0;
  bool failureDecided = false;
  double afterFailureTime = 0.0;
  bool cheatUsed = false;
  double nothingSmallerTimer = 0.0;
  double nothingSmallerInterval = 10.0;
  bool paused = false;
  bool tipShowing = false;
  bool tipSeen = false;
  int specialEatenTotal = 0;
  int partSpecialCount = 0;
  double deadGooTime = 0.0;
  double mouseSteeringTime = 0.0;
  double keyboardSteeringTime = 0.0;
  double controllerSteeringTime = 0.0;
  double keyboardIdleTime = 1000.0;
  double controllerIdleTime = 1000.0;
  double startMouseSteeringTime = 0.0;
  double startKeyboardSteeringTime = 0.0;
  double startControllerSteeringTime = 0.0;
  bool keyboardUsed = false;
  bool controllerUsed = false;

  std::unique_ptr<MultiLevel> multiLevel;
  Level *currentPart = nullptr;
  std::vector<GooPtr> goos;
  std::vector<GooPtr> previousGoos;
  std::vector<GooPtr> viewGoos;
  std::unique_ptr<GameCamera> cameras[kMaxCameras];
  int numViews = 0;
  int gameMode = 0;
  int numPlayers = 1;
  bool deadly = false;
  bool timed = false;
  double timeLimit = 10.0;
  double levelTime = 0.0;
  double timeLeft = 0.0;
  double sharedSize = 1.0;
  double zoomMin = 1.0;
  double zoomMax = 1.0;
};
