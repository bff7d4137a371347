#pragma once
// The in-game screen: owns the level being played, the goo players and one
// camera per view; starts a level, steps it tick by tick and draws it
// through one view or two split-screen views. While a level plays it is the
// entities' game window host.
#include "entities/host/EntityHost.h"
#include "screens/game/DeadlyWarnings.h"
#include "gui/window/Window.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class ElementEntity;
class ElementGooStart;
class GameCamera;
class Level;
class MultiLevel;
struct GooBox;

class GameWindow : public HGUI::Window, public EntityGameWindowHost {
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

  // One game step: the part's world, the play time and the cameras.
  void tick();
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

  Level *getCurrentPart() const { return currentPart; }
  MultiLevel *getMultiLevel() const { return multiLevel.get(); }
  int getNumViews() const { return numViews; }
  int getNumPlayers() const { return numPlayers; }
  GameCamera *getCamera(int view) const;
  const std::vector<GooPtr> &getGoos() const { return goos; }
  double getZoomMin() const { return zoomMin; }
  double getZoomMax() const { return zoomMax; }
  bool isTimed() const { return timed; }
  double getTimeLimit() const { return timeLimit; }
  double getTimeLeft() const { return timeLeft; }
  bool isPlaying() const { return currentPart != nullptr; }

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
  const DeadlyWarnings &getDeadlyWarnings() const { return deadlyWarnings; }

  static constexpr int kMaxCameras = 4;

private:
  void setGoo(int index, const GooPtr &goo);
  void assignControlMethods();
  void placeCameras();
  void updateCamera(GameCamera &camera, const std::vector<GooPtr> &list, int view);
  void holdGoosInView(GameCamera &camera, const std::vector<GooPtr> &list);
  void drawView(int view, int x, int y, int width, int height);

  std::string levelsFolder;
  DeadlyWarnings deadlyWarnings;
  std::unique_ptr<MultiLevel> multiLevel;
  Level *currentPart = nullptr;
  std::vector<GooPtr> goos;
  std::vector<GooPtr> previousGoos;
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
