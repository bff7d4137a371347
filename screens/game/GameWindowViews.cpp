// The views of the game window: cameras following the goos, and drawing
// one view or two split-screen views with the cross-fade between parts.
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

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// When lo exceeds hi the result is lo, because the lower bound is applied last.
double clampValue(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

Options &options() { return *Options::getInstance(); }

// Speed cap and push-back for goos sharing one view.
const double kHoldDistance = 100.0;
const double kHoldSpeed = 1000.0;

} // namespace

// The body's position wins over the entity's own, and dividing by BodyUnits::kScale turns it from
// physics units into world units. The box reaches a quarter of the diagonal each way, so a
// diagonal of 80 gives a box 40 wide and 40 high. Bottom is the smaller y.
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

// Returns false and leaves the four outputs untouched when the list holds no goo, so callers set
// them beforehand. The first goo found seeds the box. Starting from zero instead would stretch it
// to the world origin.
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

// This is the middle of the common box, not the mean of the positions: equal goos at x 0, 10 and
// 100 give 50. With no goos it is (0, 0).
Point GameWindow::goosCentre(const std::vector<GooPtr> &list) {
  double left = 0, right = 0, bottom = 0, top = 0;
  goosBox(list, left, right, bottom, top);
  return Point((left + right) / 2, (bottom + top) / 2);
}

// In split screen, view i follows only goo i, so each camera gets a list of one and zooms by
// speed. Otherwise camera 0 follows the whole list, provided the first slot is filled.
void GameWindow::updateCameras() {
  if (numPlayers > 1 && numViews > 1) {
    for (int i = 0; i < numViews && i < kMaxCameras; ++i) {
      if (!cameras[i] || static_cast<size_t>(i) >= goos.size() || !goos[i])
        continue;
      // One goo per view, in a list kept between ticks.
      viewGoos.assign(1, goos[i]);
      updateCameraTargets(*cameras[i], viewGoos, i);
      viewGoos.clear();
    }
  } else if (!goos.empty() && goos[0] && cameras[0]) {
    updateCameraTargets(*cameras[0], goos, 0);
  }
}

// The order matters: the targets are set first, then the camera is updated, and only then are
// shared goos held, so that the edges they are held against belong to the updated camera.
void GameWindow::updateCameraTargets(GameCamera &camera, const std::vector<GooPtr> &list, int view) {
  const Point centre = goosCentre(list);
  const Point d(centre.x - camera.getPosition().x, centre.y - camera.getPosition().y);
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  // Outside a transition the factor is 1. During one, progress scales the pull: with the centre 50
  // units to the right, follow.x is 100 at progress 0.25 and 400 at the end. The value is an
  // offset from the camera, not a world position.
  const double t = multiLevel && multiLevel->isTransitioning() ? multiLevel->getTransitionProgress() : 1.0;
  // Normalised times 8 t |d| is simply 8 t d.
  const Point follow = length > 0.001 ? Point(d.x * 8.0 * t, d.y * 8.0 * t) : Point(0, 0);

  int present = 0;
  for (const GooPtr &goo : list)
    if (goo)
      ++present;
  double zoom = zoomMin;
  // A lone goo zooms by its speed: 250 units per second adds 0.5 to zoomMin, up to zoomMax. The
  // list must also have just one slot, so two slots with one empty keep zoomMin.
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
    // The edges are now relative to the camera. If they lie on both sides of it, the nearer one
    // counts, otherwise 1. With left -300, right 500 and a view 800 pixels wide, the width asks
    // for (300 + 200) * 2 / 800 = 1.25. The larger demand of width and height wins, so that both
    // fit.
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

// Goo bounds are passed only when exactly one goo is present. With none or several the flag is
// false and the four zeros are just fillers. Without a current part there are no edges to pass, so
// the camera is not updated.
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

// Runs only for several goos in one view. Each goo is slowed as it nears an edge and moved back
// once its box has crossed it. Motion away from an edge is left alone.
void GameWindow::holdGoosInView(GameCamera &camera, const std::vector<GooPtr> &list) {
  int viewWidth = 1, viewHeight = 1;
  getPlayerViewSize(viewWidth, viewHeight);
  ViewTransform view;
  view.setup(camera, 1.0, 1.0, 0, 0, viewWidth, viewHeight);
  const double viewLeft = view.getWorldLeft(), viewRight = view.getWorldRight();
  // The distances below need viewBottom to be the smaller y, as in gooBounds, hence the crossed
  // names.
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
    // The allowed speed towards an edge falls in a straight line: 1000 at 100 units away, 250 at
    // 25, and 0 at the edge or beyond it.
    auto cap = [](double distance) { return kHoldSpeed * clampValue(distance / kHoldDistance, 0.0, 1.0); };
    if (inLeft < kHoldDistance && v.x < -cap(inLeft))
      v.x = -cap(inLeft);
    if (inRight < kHoldDistance && v.x > cap(inRight))
      v.x = cap(inRight);
    if (inBottom < kHoldDistance && v.y < -cap(inBottom))
      v.y = -cap(inBottom);
    if (inTop < kHoldDistance && v.y > cap(inTop))
      v.y = cap(inTop);
    // A negative inward distance is the overshoot: inLeft of -5 moves the goo 5 units right. The
    // 0.01 slack keeps rounding noise from causing a correction every tick.
    if (inLeft < -0.01)
      p.x -= inLeft;
    if (inRight < -0.01)
      p.x += inRight;
    if (inBottom < -0.01)
      p.y -= inBottom;
    if (inTop < -0.01)
      p.y += inTop;
    // An unchanged goo is skipped, so a resting body is not woken for nothing.
    if (p.x == p0.x && p.y == p0.y && v.x == v0.x && v.y == v0.y)
      continue;
    if (body) {
      // Positions go back to physics units here and the angle is kept. Box2D forbids SetTransform
      // during a world step, so this must run outside one.
      body->SetTransform(b2Vec2(static_cast<float>(p.x * BodyUnits::kScale),
                                static_cast<float>(p.y * BodyUnits::kScale)),
                         body->GetAngle());
      body->SetLinearVelocity(
          b2Vec2(static_cast<float>(v.x * BodyUnits::kScale), static_cast<float>(v.y * BodyUnits::kScale)));
      // Needed because Box2D's SetLinearVelocity does not wake a sleeping body when the new
      // velocity is zero.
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
  Level *previous = multiLevel ? multiLevel->getPreviousPart() : nullptr;
  if (!multiLevel || !multiLevel->isTransitioning() || !previous) {
    if (above)
      engine->drawLayersAbove(camera, x, y, width, height);
    else
      engine->drawLayersBelow(camera, x, y, width, height);
    return;
  }
  // The previous part stays on screen, seen from where the camera would be
  // in its frame, while the new one fades in.
  GameCamera before(camera.getMode());
  before.setPosition(multiLevel->positionToPreviousPart(camera.getPosition()));
  before.setZoom(multiLevel->lengthToPreviousPart(camera.getZoom()));
  const double p = multiLevel->getTransitionProgress();
  // The flash change cuts hard at the halfway point, when drawPartChangeFlash is fully black and
  // hides the swap. Other changes blend evenly.
  const double shown = isFlashPartChange() ? (p < 0.5 ? 0.0 : 1.0) : p;
  ElementEngine *previousEngine = previous->getElementEngine();
  if (!above) {
    // The old part stays opaque under the new one. Fading both would let the backdrop through: at
    // half each, a quarter of it would show.
    before.setFade(1.0);
    previousEngine->drawLayersBelow(before, x, y, width, height);
    camera.setFade(shown);
    engine->drawLayersBelow(camera, x, y, width, height);
  } else {
    // The layers above do fade out, since they would otherwise cover the new part until the end.
    before.setFade(1.0 - shown);
    previousEngine->drawLayersAbove(before, x, y, width, height);
    previous->drawOutOfBoundsMask(before, true);
    camera.setFade(shown);
    engine->drawLayersAbove(camera, x, y, width, height);
    currentPart->drawOutOfBoundsMask(camera, false);
  }
  // This is the live camera, not a copy, so its fade must be restored before anything else draws
  // with it.
  camera.setFade(1.0);
}

// The drawing order is the stacking order. The flag allArrows also marks the single full view: it
// passes -1 instead of a view index to the arrows and draws the window's own widgets here. With
// two views, draw() does that once, after both.
void GameWindow::drawView(int index, int x, int y, int width, int height, bool allArrows) {
  GameCamera *camera = getCamera(index);
  if (!camera)
    return;
  drawWorld(*camera, false, x, y, width, height);
  ViewTransform view;
  view.setup(*camera, 1.0, 1.0, x, y, width, height);
  particles->draw(&view);
  drawHelperArrows(view, allArrows ? -1 : index);
  drawWorld(*camera, true, x, y, width, height);
  drawPartChangeFlash();
  drawDeveloperOverlay(view);
  if (allArrows)
    HGUI::Window::draw();
  deadlyWarnings.draw(view);
  if (Shapes *shapes = Shapes::getInstance())
    shapes->drawQueue(&view);
}

void GameWindow::drawDeveloperOverlay(const ViewTransform &view) {
  Cheats *cheats = Cheats::getInstance();
  if (cheats && cheats->isDebugLines() && currentPart)
    currentPart->drawBoundsDebug(view);
}

void GameWindow::draw() {
  if (!isVisible())
    return;
  if (currentPart && numViews == 1) {
    drawView(0, 0, 0, options().getViewportWidth(), options().getViewportHeight(), true);
    return;
  }
  if (currentPart && numViews > 1) {
    const int screenWidth = options().getWidth(), screenHeight = options().getScreenHeight();
    const int w = options().getViewportWidth(), h = options().getViewportHeight();
    const bool sideBySide = options().isSplitScreenVertical();
    KWindowSDL *window = KWindowSDL::getGraphicsWindow();
    // Player 1 on the right (side by side) or at the top (stacked).
    const int x0 = sideBySide ? w : 0, y1 = sideBySide ? 0 : h;
    // The last two values are the right and bottom edges, not a size. Side by side on a screen
    // 1280 wide with viewports of 640, view 0 is clipped to x 640 to 1280 and view 1 to 0 to 640.
    if (window)
      window->setClipRect(true, x0, 0, sideBySide ? screenWidth : w, h);
    drawView(0, x0, 0, w, h, false);
    if (window)
      window->setClipRect(true, 0, y1, w, sideBySide ? h : screenHeight);
    drawView(1, 0, y1, w, h, false);
    // Clipping must end before the divider and the widgets, which span both views.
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

// True only for this one pair of parts in this direction. A true result also means multiLevel is
// set, which drawPartChangeFlash relies on.
bool GameWindow::isFlashPartChange() const {
  if (!multiLevel || !multiLevel->isTransitioning())
    return false;
  const Level *previous = multiLevel->getPreviousPart();
  return previous && previous->getName() == "future1zk" && currentPart &&
         currentPart->getName() == "future1zl";
}

void GameWindow::drawPartChangeFlash() {
  if (!isFlashPartChange())
    return;
  const double p = multiLevel->getTransitionProgress();
  // The black rises and falls in a triangle: 0.5 at progress 0.25, 1 at 0.5, and 0.5 again at
  // 0.75.
  const double alpha = p < 0.5 ? 2.0 * p : 2.0 * (1.0 - p);
  Shapes::getInstance()->fillRect(nullptr, 0, 0, options().getWidth(), options().getScreenHeight(), 0.0, 0.0,
                                  0.0, alpha);
}
