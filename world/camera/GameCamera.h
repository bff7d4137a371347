#pragma once
// One play-field camera: a centre that moves with a velocity, a zoom that
// eases towards a target zoom, and limits that keep the view inside the
// level. The game window sets velocity and target zoom each tick, then calls
// update().
#include "gui/util/Point.h"
#include "gui/view/ViewCamera.h"

class GameCamera : public ViewCamera {
public:
  // Mode 0: one goo per view; mode 1: several goos share one view.
  GameCamera();
  explicit GameCamera(int mode);

  Point getPosition() const override { return position; }
  void setPosition(const Point &p) { position = p; }
  Point getVelocity() const { return velocity; }
  void setVelocity(const Point &v) { velocity = v; }
  // The follow vector the game window wants the camera to move by.
  void setTarget(const Point &v) { setVelocity(v); }

  double getZoom() const override { return zoom; }
  void setZoom(double z) { zoom = z; }
  double getZoomTarget() const { return zoomTarget; }
  void setZoomTarget(double z) { zoomTarget = z; }
  double getZoomVelocity() const { return zoomVelocity; }
  void setZoomVelocity(double v) { zoomVelocity = v; }
  // The rate at which the zoom speeds up towards a larger target.
  double getZoomAcceleration() const { return growRate; }
  void setZoomAcceleration(double rate) { growRate = rate; }
  double getShrinkRate() const { return shrinkRate; }
  bool isBraking() const { return braking; }
  // True after an update in which the zoom reached its target, or could go
  // no further towards it because the level limits the zoom.
  bool isZoomSettled() const { return zoomSettled; }

  int getMode() const { return mode; }
  // Modes 0 and 1 also take that mode's zoom rates; others change the mode only.
  void setMode(int m);
  // Restores the mode's grow rate (modes 0 and 1); returns the mode.
  int applyModeZoomRate();
  // The zoom acceleration back to the value of the camera's mode, once a
  // part switch's faster zoom has settled.
  int applyModeMargin() { return applyModeZoomRate(); }

  double getFade() const override { return fade; }
  void setFade(double f) { fade = f; }
  bool getViewFlag() const override { return viewFlag; }
  const ViewAttachments &getAttachments() const override { return attachments; }
  ViewAttachments &getAttachments() { return attachments; }

  // Values the game window keeps with each camera for its own use; no
  // operation of the camera reads or changes them.
  struct WindowState {
    bool flag1 = false;
    Point point;
    double value1 = 0.0;
    double value2 = 10.0;
    bool flag2 = false;
    double value3 = 0.0;
  };
  WindowState &getWindowState() { return windowState; }
  const WindowState &getWindowState() const { return windowState; }

  // One tick: slows the camera near the level edges, eases the zoom, keeps
  // the box (when asked) and then the view inside the level.
  void update(double levelLeft, double levelRight, double levelTop, double levelBottom,
              bool keepBoxVisible, double boxLeft, double boxRight, double boxTop,
              double boxBottom, int viewIndex, int viewCount);

  static constexpr double kMaxEdgeSpeed = 1200.0;
  static constexpr double kEdgeSlowDistance = 200.0;

private:
  double zoomRates[4] = {0.2, 0.2, 0.3, 0.3}; // mode 0 shrink, grow; mode 1 shrink, grow
  Point position;
  Point velocity;
  double zoom = 1.0;
  double zoomVelocity = 0.0;
  double zoomTarget = 1.0;
  double maxZoomSpeed = 2.0;
  double growRate = 0.2;
  double shrinkRate = 0.2;
  bool braking = false;
  int mode = 0;
  double fade = 1.0;
  WindowState windowState;
  bool viewFlag = false;
  ViewAttachments attachments;
  bool zoomSettled = false;
};
