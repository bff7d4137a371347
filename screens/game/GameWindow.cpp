#include "screens/game/GameWindow.h"

#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KWindowSDL.h"
#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/particles/ParticleEngine.h"
#include "screens/comics/ComicSet.h"
#include "gui/shapes/Shapes.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "services/options/Options.h"
#include "world/camera/GameCamera.h"
#include "world/goostart/ElementGooStart.h"
#include "world/level/Level.h"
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

// Speed cap and push-back for goos sharing one view.
const double kHoldDistance = 100.0;
const double kHoldSpeed = 1000.0;

} // namespace

GameWindow::GameWindow() {
  setName("gamewindow");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(true, true);
  setUseRelativeSize(true, true);
  setRelativeSize(1.0, 1.0);
  particles.reset(new ParticleEngine(this, 300));
  comicSet.reset(new ComicSet());
  eatenList.reset(new EatenList());
}

GameWindow::~GameWindow() {
  clearLevelObjects();
  // Entities must not reach a window that is gone.
  installEntityGameWindow(nullptr);
}

GameCamera *GameWindow::getCamera(int view) const {
  return view >= 0 && view < kMaxCameras ? cameras[view].get() : nullptr;
}

void GameWindow::clearLevelObjects() {
  for (auto &camera : cameras)
    camera.reset();
  goos.clear();
  previousGoos.clear();
}

bool GameWindow::startLevel(const std::string &name, int mode, int players, bool deadly) {
  clearLevelObjects();
  numViews = 0;
  return beginLevel(name, mode, players, deadly);
}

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
  const double w = std::max(1, screenWidth), h = std::max(1, screenHeight);
  double t, k;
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

bool GameWindow::beginLevel(const std::string &name, int mode, int players, bool deadlyLevel) {
  players = std::max(1, players);
  // The previous level goes first: entities of a refused level never run.
  installEntityGameWindow(nullptr);
  deadlyWarnings.clear();
  goos.clear();
  currentPart = nullptr;
  multiLevel.reset(new MultiLevel(this));
  multiLevel->setLevelsFolder(levelsFolder);
  deadly = deadlyLevel;
  multiLevel->load(name, mode);
  gameMode = mode;
  numPlayers = players;

  Level *first = multiLevel->getCurrentPart();
  if (!first || !first->getElementEngine() || first->getElementEngine()->getNumLayers() == 0) {
    KEngine::log("Game window: level %s not started, it has no parts (%s)", name.c_str(),
                 multiLevel->getFilePath(name).c_str());
    multiLevel.reset();
    return false;
  }
  if (first->getGooStarts().empty()) {
    KEngine::log("Game window: level %s not started, part %s has no goo start", name.c_str(),
                 first->getName().c_str());
    multiLevel.reset();
    return false;
  }
  ElementEntityPtr gooDefinition = ElementEntityDefs::getInstance()->find("goo");
  if (!gooDefinition) {
    KEngine::log("Game window: level %s not started, there is no goo definition", name.c_str());
    multiLevel.reset();
    return false;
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
  levelTime = 0.0;
  timeLeft = 0.0;
  sharedSize = 1.0;

  Options &opts = options();
  opts.applySplitScreenSettings();
  const int screenWidth = opts.getWidth(), screenHeight = opts.getScreenHeight();
  const bool split = players > 1 && opts.isSplitScreen();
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
  currentPart = first;

  zoomPair(players, split, screenWidth, screenHeight, zoomMin, zoomMax);
  const int cameraCount = std::min(numViews, static_cast<int>(kMaxCameras));
  for (int i = 0; i < cameraCount; ++i) {
    cameras[i].reset(new GameCamera(numViews > 1 || players == 1 ? 0 : 1));
    cameras[i]->setZoom(zoomMin);
    cameras[i]->setZoomTarget(zoomMin);
    cameras[i]->setZoomVelocity(0.0);
  }

  const auto &starts = currentPart->getGooStarts();
  ElementEngine *engine = currentPart->getElementEngine();
  for (int i = 0; i < players; ++i) {
    const boost::shared_ptr<ElementGooStart> &start =
        static_cast<size_t>(i) < starts.size() ? starts[static_cast<size_t>(i)] : starts.front();
    const int layer = std::max(0, engine->findLayerIndex(start.get()));
    ElementEntityPtr goo = gooDefinition->cloneInto();
    goo->setPosition(start->getPosition());
    goo->setArea(start->getArea());
    goo->setDisplayArea(start->getArea());
    goo->setPriority(start->getPriority());
    setGoo(i, goo);
    engine->addElement(goo, layer);
  }
  assignControlMethods();
  loadNeededImages();
  for (int i = 0; i < multiLevel->getNumParts(); ++i)
    multiLevel->getPart(i)->resetEntities();
  installEntityGameWindow(this);
  placeCameras();
  return true;
}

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
    auto *controller = dynamic_cast<ControllerGreyGoo *>(goos[i]->getController(0).get());
    if (!controller)
      continue;
    int method = ControllerGreyGoo::All;
    if (count == 2)
      method = i == 0 ? options().getTwoPlayerGoo1Control() : options().getTwoPlayerGoo2Control();
    else if (count > 2)
      method = i < 3 ? i + 1 : 3;
    controller->setControlMethod(method);
  }
}

void GameWindow::placeCameras() {
  if (numViews == 1 && cameras[0]) {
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
  maps->setAllNeeded(false);
  for (int i = 0; i < multiLevel->getNumParts(); ++i)
    multiLevel->getPart(i)->setNeededImages();
  maps->reloadNeeded();
}

int GameWindow::countLevelParts(const std::string &name, int mode, int, bool) const {
  MultiLevel probe(nullptr);
  probe.setLevelsFolder(levelsFolder);
  XmlDocument doc;
  if (!doc.loadFile(probe.getFilePath(MultiLevel::applyCasualNames(name, mode))))
    return 0;
  XmlElement root = doc.getRootElement();
  int parts = 0;
  for (XmlElement part = root.nextChildNamed("level"); part.isValid(); part = root.nextChildNamed("level"))
    ++parts;
  return parts;
}

ElementGooStart *GameWindow::firstSinglePlayerStart(Level *part) const {
  if (!part)
    return nullptr;
  for (const auto &start : part->getGooStarts())
    if (start->isSinglePlayer())
      return start.get();
  return nullptr;
}

Point GameWindow::gooStartCentre(Level *part) const {
  Point sum(0, 0);
  int count = 0;
  if (part)
    for (const auto &start : part->getGooStarts()) {
      const bool flagged =
          numPlayers == 1 ? start->isSinglePlayer() : start->isMultiplayer1() || start->isMultiplayer2();
      if (!flagged)
        continue;
      sum = Point(sum.x + start->getX(), sum.y + start->getY());
      ++count;
    }
  return count ? Point(sum.x / count, sum.y / count) : sum;
}

// --- part switching -----------------------------------------------------------------------

void GameWindow::switchSubLevel(double minCarriedArea, bool setDisplayedArea, bool usePosition,
                                const Point &position, bool noCheckpoint) {
  (void)minCarriedArea; // entities carried between parts are not built yet
  (void)noCheckpoint;   // nor the checkpoints
  if (!multiLevel || !multiLevel->hasNextPart())
    return;
  Level *previous = currentPart;
  multiLevel->advanceToNextPart();
  currentPart = multiLevel->getCurrentPart();
  if (!currentPart || !previous)
    return;
  const double ratio = previous->getMetersPerPixel() / currentPart->getMetersPerPixel();

  const bool replace = previous->isSideScroll() != currentPart->isSideScroll() || currentPart->isGooToStart();
  const auto &starts = currentPart->getGooStarts();
  if (replace && !starts.empty()) {
    const Point startCentre = gooStartCentre(currentPart);
    const Point centre = goosCentre(goos);
    previous->setPartPosition(Point(startCentre.x - centre.x * ratio, startCentre.y - centre.y * ratio));
  }

  ElementEntityPtr gooDefinition = ElementEntityDefs::getInstance()->find("goo");
  ElementEngine *engine = currentPart->getElementEngine();
  ElementGooStart *single = firstSinglePlayerStart(currentPart);
  auto firstFlagged = [&](bool second) -> ElementGooStart * {
    for (const auto &start : starts)
      if (second ? start->isMultiplayer2() : start->isMultiplayer1())
        return start.get();
    return single;
  };
  previousGoos = goos;
  for (size_t i = 0; i < previousGoos.size(); ++i) {
    const GooPtr &old = previousGoos[i];
    if (!old || !gooDefinition)
      continue;
    ElementEntityPtr goo = gooDefinition->cloneInto();
    Point at = multiLevel->positionFromPreviousPart(old->getPosition());
    if (replace) {
      ElementGooStart *start = numPlayers == 1 ? single : firstFlagged(i > 0);
      if (start)
        at = start->getPosition();
    }
    if (usePosition)
      at = position;
    goo->setPosition(at);
    goo->setWidth(multiLevel->lengthFromPreviousPart(old->getWidth()));
    goo->refresh();
    // The size in metres is kept, and never below what the old part asked
    // for to move on.
    const double oldArea = std::max(old->getArea(), previous->getTriggerArea());
    const double area = goo->widthToArea(multiLevel->lengthFromPreviousPart(old->areaToWidth(oldArea)));
    goo->setArea(area);
    goo->setInitialArea(area);
    if (setDisplayedArea)
      goo->setDisplayArea(area);
    int layer = previous->getElementEngine()->findLayerIndex(old.get());
    int priority = old->getPriority();
    if (!starts.empty()) {
      layer = engine->findLayerIndex(starts.front().get());
      priority = starts.front()->getPriority();
    }
    goo->setPriority(priority);
    setGoo(static_cast<int>(i), goo);
    engine->addElement(goo, std::max(0, std::min(layer, engine->getNumLayers() - 1)));
    goo->reset();
  }
  assignControlMethods();

  // Paths of the old part go on in the new one, at its scale.
  PathList &paths = previous->getPaths();
  for (int p = 0; p < paths.size(); ++p) {
    BezierPath &curve = paths.get(p)->getCurve();
    for (int k = 0; k < curve.getPointCount(); ++k) {
      BezierPoint point = curve.getPoint(k);
      point.position = multiLevel->positionFromPreviousPart(point.position);
      point.inTangent = Point(multiLevel->lengthFromPreviousPart(point.inTangent.x),
                              multiLevel->lengthFromPreviousPart(point.inTangent.y));
      point.outTangent = Point(multiLevel->lengthFromPreviousPart(point.outTangent.x),
                               multiLevel->lengthFromPreviousPart(point.outTangent.y));
      curve.setPoint(k, point);
    }
    curve.rebuild();
    currentPart->getPaths().add(paths.get(p));
  }

  for (auto &camera : cameras) {
    if (!camera)
      continue;
    // A fast zoom until it settles; see updateCameraTargets.
    camera->setZoomAcceleration(3.0);
    camera->setPosition(multiLevel->positionFromPreviousPart(camera->getPosition()));
    camera->setZoom(multiLevel->lengthFromPreviousPart(camera->getZoom()));
  }
}

void GameWindow::startOnSubLevel(const std::string &partName) {
  if (!multiLevel)
    return;
  const int target = multiLevel->findPartIndex(partName);
  if (target <= multiLevel->getCurrentPartIndex())
    return;
  Level *before = multiLevel->getPart(target - 1);
  const double entryArea = multiLevel->convertArea(before->getTriggerArea(), target - 1, target);
  while (currentPart && currentPart->getName() != partName && multiLevel->hasNextPart()) {
    const double area = multiLevel->convertArea(entryArea, target, multiLevel->getCurrentPartIndex());
    if (currentPart->getName() == "dinowater1a")
      switchSubLevel(area, true, true, Point(-700, 600), true);
    else
      switchSubLevel(area, true, false, Point(0, 0), true);
  }
  for (auto &camera : cameras)
    if (camera)
      camera->setZoom(camera->getZoomTarget());
  updateCameras();
  multiLevel->endTransition();
}

// --- ticks and cameras -------------------------------------------------------------------

void GameWindow::playStep() {
  if (!currentPart || !multiLevel)
    return;
  deadlyWarnings.clear();
  const ViewCamera *views[kMaxCameras] = {};
  for (int i = 0; i < numViews && i < kMaxCameras; ++i)
    views[i] = cameras[i].get();
  currentPart->getElementEngine()->update(views, std::min(numViews, static_cast<int>(kMaxCameras)));
  if (multiLevel->isTransitioning())
    multiLevel->updateTransition();
  levelTime += g_gameStep;
  if (timed)
    timeLeft = std::max(0.0, timeLimit - levelTime);
  updateCameras();
}

void GameWindow::update() {
  if (isVisible() && currentPart)
    playStep();
  HGUI::Window::update();
}

void GameWindow::gooBounds(const ElementEntity &goo, double &left, double &right, double &bottom,
                           double &top) {
  Point p = goo.getPosition();
  if (b2Body *body = goo.getBody()) {
    const b2Vec2 bp = body->GetPosition();
    p = Point(bp.x / BodyUnits::kScale, bp.y / BodyUnits::kScale);
  }
  const double quarter = goo.getDiagonal() / 4.0;
  left = p.x - quarter;
  right = p.x + quarter;
  bottom = p.y - quarter;
  top = p.y + quarter;
}

bool GameWindow::goosBox(const std::vector<GooPtr> &list, double &left, double &right, double &bottom,
                         double &top) {
  bool any = false;
  for (const GooPtr &goo : list) {
    if (!goo)
      continue;
    double l, r, b, t;
    gooBounds(*goo, l, r, b, t);
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    bottom = any ? std::min(bottom, b) : b;
    top = any ? std::max(top, t) : t;
    any = true;
  }
  return any;
}

Point GameWindow::goosCentre(const std::vector<GooPtr> &list) {
  double left = 0, right = 0, bottom = 0, top = 0;
  goosBox(list, left, right, bottom, top);
  return Point((left + right) / 2, (bottom + top) / 2);
}

void GameWindow::updateCameras() {
  if (numPlayers > 1 && numViews > 1) {
    for (int i = 0; i < numViews && i < kMaxCameras; ++i) {
      if (!cameras[i] || static_cast<size_t>(i) >= goos.size() || !goos[i])
        continue;
      updateCameraTargets(*cameras[i], std::vector<GooPtr>{goos[i]}, i);
    }
  } else if (!goos.empty() && goos[0] && cameras[0]) {
    updateCameraTargets(*cameras[0], goos, 0);
  }
}

void GameWindow::updateCameraTargets(GameCamera &camera, const std::vector<GooPtr> &list, int view) {
  const Point centre = goosCentre(list);
  const Point d(centre.x - camera.getPosition().x, centre.y - camera.getPosition().y);
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  const double t = multiLevel && multiLevel->isTransitioning() ? multiLevel->getTransitionProgress() : 1.0;
  // Normalised times 8 t |d| is simply 8 t d.
  const Point follow = length > 0.001 ? Point(d.x * 8.0 * t, d.y * 8.0 * t) : Point(0, 0);

  int present = 0;
  for (const GooPtr &goo : list)
    if (goo)
      ++present;
  double zoom = zoomMin;
  if (present == 1 && list.size() == 1) {
    const Point v = list[0]->getVelocity();
    zoom = clampValue(std::sqrt(v.x * v.x + v.y * v.y) / 500.0 + zoomMin, zoomMin, zoomMax);
  } else if (present > 1) {
    double left = 0, right = 0, bottom = 0, top = 0;
    goosBox(list, left, right, bottom, top);
    const Point c = camera.getPosition();
    left -= c.x;
    right -= c.x;
    bottom -= c.y;
    top -= c.y;
    const double halfWidth = left * right < 0 ? std::min(std::fabs(left), std::fabs(right)) : 1.0;
    const double halfHeight = bottom * top < 0 ? std::min(std::fabs(bottom), std::fabs(top)) : 1.0;
    int viewWidth = 1, viewHeight = 1;
    getPlayerViewSize(viewWidth, viewHeight);
    zoom = clampValue(std::max((halfWidth + 200.0) * 2.0 / std::max(1, viewWidth),
                               (halfHeight + 200.0) * 2.0 / std::max(1, viewHeight)),
                      zoomMin, zoomMax);
  }
  // A part switch's fast zoom starts from the near end.
  if (camera.getZoomAcceleration() >= 2.0)
    zoom = zoomMin;
  camera.setZoomTarget(zoom);
  camera.setTarget(follow);
  updateCamera(camera, list, view);
  if (present > 1)
    holdGoosInView(camera, list);
  if (camera.isZoomSettled())
    camera.applyModeMargin();
}

void GameWindow::updateCamera(GameCamera &camera, const std::vector<GooPtr> &list, int view) {
  if (!currentPart)
    return;
  int present = 0;
  const ElementEntity *only = nullptr;
  for (const GooPtr &goo : list)
    if (goo) {
      ++present;
      only = goo.get();
    }
  double l = 0, r = 0, b = 0, t = 0;
  if (present == 1)
    gooBounds(*only, l, r, b, t);
  camera.update(currentPart->getEdgeLeft(), currentPart->getEdgeRight(), currentPart->getEdgeTop(),
                currentPart->getEdgeBottom(), present == 1, l, r, b, t, view, numViews);
}

void GameWindow::holdGoosInView(GameCamera &camera, const std::vector<GooPtr> &list) {
  int viewWidth = 1, viewHeight = 1;
  getPlayerViewSize(viewWidth, viewHeight);
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 0, 0, viewWidth, viewHeight);
  const double viewLeft = view.getWorldLeft(), viewRight = view.getWorldRight();
  const double viewBottom = view.getWorldTop(), viewTop = view.getWorldBottom();
  for (const GooPtr &goo : list) {
    if (!goo)
      continue;
    double l, r, b, t;
    gooBounds(*goo, l, r, b, t);
    b2Body *body = goo->getBody();
    Point p = body ? Point(body->GetPosition().x / BodyUnits::kScale, body->GetPosition().y / BodyUnits::kScale)
                   : goo->getPosition();
    Point v = body ? Point(body->GetLinearVelocity().x / BodyUnits::kScale,
                           body->GetLinearVelocity().y / BodyUnits::kScale)
                   : goo->getVelocity();
    const Point p0 = p, v0 = v;
    // Distances from the box to each view edge, measured inwards.
    const double inLeft = l - viewLeft, inRight = viewRight - r;
    const double inBottom = b - viewBottom, inTop = viewTop - t;
    auto cap = [](double distance) { return kHoldSpeed * clampValue(distance / kHoldDistance, 0.0, 1.0); };
    if (inLeft < kHoldDistance && v.x < -cap(inLeft))
      v.x = -cap(inLeft);
    if (inRight < kHoldDistance && v.x > cap(inRight))
      v.x = cap(inRight);
    if (inBottom < kHoldDistance && v.y < -cap(inBottom))
      v.y = -cap(inBottom);
    if (inTop < kHoldDistance && v.y > cap(inTop))
      v.y = cap(inTop);
    if (inLeft < -0.01)
      p.x -= inLeft;
    if (inRight < -0.01)
      p.x += inRight;
    if (inBottom < -0.01)
      p.y -= inBottom;
    if (inTop < -0.01)
      p.y += inTop;
    if (p.x == p0.x && p.y == p0.y && v.x == v0.x && v.y == v0.y)
      continue;
    if (body) {
      body->SetTransform(b2Vec2(static_cast<float>(p.x * BodyUnits::kScale),
                                static_cast<float>(p.y * BodyUnits::kScale)),
                         body->GetAngle());
      body->SetLinearVelocity(
          b2Vec2(static_cast<float>(v.x * BodyUnits::kScale), static_cast<float>(v.y * BodyUnits::kScale)));
      body->SetAwake(true);
    } else {
      goo->setPosition(p);
    }
  }
}

// --- drawing -------------------------------------------------------------------------------

void GameWindow::drawWorld(GameCamera &camera, bool above, int x, int y, int width, int height) {
  if (!currentPart)
    return;
  ElementEngine *engine = currentPart->getElementEngine();
  if (above)
    engine->drawLayersAbove(camera, x, y, width, height);
  else
    engine->drawLayersBelow(camera, x, y, width, height);
}

void GameWindow::drawView(int index, int x, int y, int width, int height) {
  GameCamera *camera = getCamera(index);
  if (!camera)
    return;
  drawWorld(*camera, false, x, y, width, height);
  drawWorld(*camera, true, x, y, width, height);
  ViewTransform view;
  view.setup(*camera, 1.0, 1.0, x, y, width, height);
  deadlyWarnings.draw(view);
}

void GameWindow::draw() {
  if (!isVisible())
    return;
  if (currentPart && numViews == 1) {
    drawView(0, 0, 0, options().getViewportWidth(), options().getViewportHeight());
  } else if (currentPart && numViews > 1) {
    const int screenWidth = options().getWidth(), screenHeight = options().getScreenHeight();
    const int w = options().getViewportWidth(), h = options().getViewportHeight();
    const bool sideBySide = options().isSplitScreenVertical();
    KWindowSDL *window = KWindowSDL::getGraphicsWindow();
    // Player 1 on the right (side by side) or at the top (stacked).
    const int x0 = sideBySide ? w : 0, y1 = sideBySide ? 0 : h;
    if (window)
      window->setClipRect(true, x0, 0, sideBySide ? screenWidth : w, h);
    drawView(0, x0, 0, w, h);
    if (window)
      window->setClipRect(true, 0, y1, w, sideBySide ? h : screenHeight);
    drawView(1, 0, y1, w, h);
    if (window)
      window->setClipRect(false, 0, 0, 0, 0);
    if (sideBySide)
      Shapes::getInstance()->fillRect(nullptr, screenWidth / 2 - 1, 0, screenWidth / 2 + 1, screenHeight,
                                      0.79, 0.38, 0.01, 1.0);
    else
      Shapes::getInstance()->fillRect(nullptr, 0, screenHeight / 2 - 1, screenWidth, screenHeight / 2 + 1,
                                      0.79, 0.38, 0.01, 1.0);
  }
  HGUI::Window::draw();
}

// --- the entities' host --------------------------------------------------------------------

bool GameWindow::nearestGooPosition(const Point &p, Point &out) {
  double best = std::numeric_limits<double>::max();
  auto consider = [&](const Point &g) {
    const double d = (g.x - p.x) * (g.x - p.x) + (g.y - p.y) * (g.y - p.y);
    if (d < best) {
      best = d;
      out = g;
    }
  };
  for (const GooPtr &goo : goos)
    if (goo && !goo->isRemoved())
      consider(goo->getPosition());
  // Without a living goo, the nearest view centre.
  if (best == std::numeric_limits<double>::max())
    for (int i = 0; i < numViews && i < kMaxCameras; ++i)
      if (cameras[i])
        consider(cameras[i]->getPosition());
  return best != std::numeric_limits<double>::max();
}

ElementEntity *GameWindow::getGoo(int index) {
  return index >= 0 && static_cast<size_t>(index) < goos.size() ? goos[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

int GameWindow::getGooIndex(const ElementEntity &entity) {
  for (size_t i = 0; i < goos.size(); ++i)
    if (goos[i].get() == &entity)
      return static_cast<int>(i);
  return -1;
}

double GameWindow::getPartTransitionProgress() {
  return multiLevel && multiLevel->isTransitioning() ? multiLevel->getTransitionProgress() : 1.0;
}

const ViewCamera *GameWindow::getGooCamera(const ElementEntity &goo) {
  const int index = getGooIndex(goo);
  if (index < 0)
    return nullptr;
  return numViews > 1 ? getCamera(index) : getCamera(0);
}

void GameWindow::addDeadlyWarning(const ElementEntity &entity) {
  if (cameras[0])
    deadlyWarnings.add(entity.getPosition(), cameras[0]->getPosition());
}

bool GameWindow::getPlayerViewSize(int &width, int &height) {
  if (numViews <= 0)
    return false;
  width = options().getViewportWidth();
  height = options().getViewportHeight();
  return true;
}
