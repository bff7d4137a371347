/*
 * Moves the camera by one tick and keeps its view inside the level. update() first limits the
 * velocity by the distance to each edge and moves the centre, then eases the zoom and caps it at
 * the level's size, and last shifts the centre for the followed box and the level box. The view is
 * set up again after each change, because the edges it reports depend on position and zoom. The
 * two zoom rates come from the mode and steer the easing.
 */
#include "world/camera/GameCamera.h"

#include "gui/cheats/Cheats.h"
#include "gui/time/FrameTimer.h"
#include "gui/view/ViewTransform.h"
#include "world/host/WorldHost.h"

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

} // namespace

GameCamera::GameCamera() = default;

GameCamera::GameCamera(int m) { setMode(m); }

// The rates are stored in pairs, shrink before grow: mode 1 takes entries 2 and 3, both 0.3.
void GameCamera::setMode(int m) {
  mode = m;
  if (m == 0 || m == 1) {
    shrinkRate = zoomRates[m * 2];
    growRate = zoomRates[m * 2 + 1];
  }
}

// Restores the grow rate alone, as setZoomAcceleration() can change that one but not the shrink
// rate.
int GameCamera::applyModeZoomRate() {
  if (mode == 0 || mode == 1)
    growRate = zoomRates[mode * 2 + 1];
  return mode;
}

void GameCamera::update(double levelLeft, double levelRight, double levelTop,
                        double levelBottom, bool keepBoxVisible, double boxLeft,
                        double boxRight, double boxTop, double boxBottom, int viewIndex,
                        int viewCount) {
  const double step = g_gameStep;
  braking = false;
  zoomSettled = false;
  int w = viewSettings().viewportWidth();
  int h = viewSettings().viewportHeight();
  // The overlay fixes the view at 800 by 600, for the edges as well as for the zoom limit below.
  if (Cheats::overlayCounter() >= 1) {
    w = 800;
    h = 600;
  }

  ViewTransform view;
  view.setup(*this, 1.0, 1.0, 0, 0, w, h);

  // Safe-area insets widen the level box, except on the sides a split view
  // shares with the other view.
  SafeAreaInsets insets = safeAreaInsets();
  if (viewCount > 1) {
    bool sideBySide = viewSettings().isSplitScreenVertical();
    // View 0 is the right (side by side) or top (stacked) half.
    if (sideBySide) {
      if (viewIndex == 0)
        insets.left = 0;
      else
        insets.right = 0;
    } else {
      if (viewIndex == 0)
        insets.bottom = 0;
      else
        insets.top = 0;
    }
  }
  levelLeft -= view.screenToWorldLength(insets.left);
  levelRight += view.screenToWorldLength(insets.right);
  levelTop -= view.screenToWorldLengthY(insets.top);
  levelBottom += view.screenToWorldLengthY(insets.bottom);

  // Slow down when approaching an edge; never move towards an edge the view
  // already touches.
  velocity.x = std::max(velocity.x, -clamp01((view.getWorldLeft() - levelLeft) /
                                             kEdgeSlowDistance) * kMaxEdgeSpeed);
  // The allowed speed falls in proportion over the last 200 units: 50 units from the edge it is 50
  // / 200 x 1200 = 300. A view beyond the edge gets 0.
  velocity.x = std::min(velocity.x, clamp01((levelRight - view.getWorldRight()) /
                                            kEdgeSlowDistance) * kMaxEdgeSpeed);
  velocity.y = std::max(velocity.y, -clamp01((view.getWorldTop() - levelTop) /
                                             kEdgeSlowDistance) * kMaxEdgeSpeed);
  velocity.y = std::min(velocity.y, clamp01((levelBottom - view.getWorldBottom()) /
                                            kEdgeSlowDistance) * kMaxEdgeSpeed);

  position.x += velocity.x * step;
  position.y += velocity.y * step;

  // Zoom easing: accelerate towards the target, brake so as to arrive
  // without overshooting.
  double diff = zoomTarget - zoom;
  // The zoom is moving away from its target, so it is first turned round at the rate of the wanted
  // direction.
  if (diff > 0 && zoomVelocity < 0) {
    zoomVelocity += growRate * step;
  } else if (diff < 0 && zoomVelocity > 0) {
    braking = true;
    zoomVelocity -= shrinkRate * step;
  } else {
    // The time to reach the target at the present speed; a zoom almost at rest gets a huge time,
    // so that it speeds up.
    double t = std::fabs(zoomVelocity) < 0.0001 ? 1000000.0 : diff / zoomVelocity;
    double acc;
    if (diff >= 1e-7) {
      acc = growRate;
    } else {
      acc = -shrinkRate;
      // The flag marks a zoom heading for a smaller value, not a slowdown; a zoom resting on its
      // target sets it too.
      braking = true;
    }
    // Compares the time needed to stop with the time to arrive. At speed 0.2 and rate 0.2 stopping
    // takes 1 second, so braking starts once the target is closer than 0.2, though 0.1 would be
    // enough to stop in.
    if (zoomVelocity / acc > t)
      zoomVelocity -= acc * step;
    else
      zoomVelocity += acc * step;
    double v = zoomVelocity * step;
    double a = acc * step;
    bool passes = (v > 0 && diff > -1e-7 && v > diff) || (v < 0 && diff < 1e-7 && diff > v);
    // Snaps to the target only when this tick would cross it at a speed one tick's acceleration
    // can cancel; the factor 1.0001 absorbs rounding. A faster zoom runs past and turns back.
    if (passes && std::fabs(a) * 1.0001 >= std::fabs(zoomVelocity)) {
      zoomVelocity = 0;
      zoom = zoomTarget;
      zoomSettled = true;
    }
  }

  zoomVelocity = std::min(maxZoomSpeed, std::max(-maxZoomSpeed, zoomVelocity));
  zoom += zoomVelocity * step;

  // The view never becomes larger than the level.
  double maxZoom = std::min((levelRight - levelLeft) / w, (levelBottom - levelTop) / h);
  double before = zoom;
  // Zoom counts level units per pixel, so a larger value shows more. A level of 1600 by 1200 in a
  // view of 800 by 600 allows at most 2.
  zoom = std::min(maxZoom, std::max(0.0, zoom));
  if (zoom != before && (zoomTarget > maxZoom || zoomTarget < 0))
    zoomSettled = true; // held at the limit, short of a target it cannot reach

  if (keepBoxVisible) {
    view.setup(*this, 1.0, 1.0, 0, 0, w, h);
    double dx = 0, dy = 0;
    if (view.getWorldLeft() > boxLeft)
      dx = boxLeft - view.getWorldLeft();
    if (boxRight > view.getWorldRight())
      dx += boxRight - view.getWorldRight();
    if (view.getWorldTop() > boxTop)
      dy = boxTop - view.getWorldTop();
    if (boxBottom > view.getWorldBottom())
      dy += boxBottom - view.getWorldBottom();
    position.x += dx;
    position.y += dy;
  }

  // The level box last, so that it wins over the followed box.
  view.setup(*this, 1.0, 1.0, 0, 0, w, h);
  // The zoom limit has made the view fit the level, so at most one side per axis needs a
  // correction.
  double dx = 0, dy = 0;
  if (levelLeft > view.getWorldLeft())
    dx = levelLeft - view.getWorldLeft();
  if (view.getWorldRight() > levelRight)
    dx += levelRight - view.getWorldRight();
  if (levelTop > view.getWorldTop())
    dy = levelTop - view.getWorldTop();
  if (view.getWorldBottom() > levelBottom)
    dy += levelBottom - view.getWorldBottom();
  position.x += dx;
  position.y += dy;
}
