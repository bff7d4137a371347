#pragma once
// The world-to-screen mapping of one view: a camera's centre and zoom over a
// screen rectangle. Every drawing of the play field converts through it, and
// the world rectangle tells what the view can see.
#include "gui/view/ViewCamera.h"

class ViewTransform {
public:
  ViewTransform() = default;

  // Views the camera (its position scaled by the parallax factors) over the
  // screen rectangle (sx, sy, sw, sh).
  void setup(const ViewCamera &camera, double parallaxX, double parallaxY, int screenX,
             int screenY, int screenWidth, int screenHeight);
  // The same with the layer's parallax factors.
  void setupForLayer(const ViewCamera &camera, const ViewLayer &layer, int screenX, int screenY,
                     int screenWidth, int screenHeight);

  double worldToScreenX(double x) const { return (x - worldLeft) * scaleX + screenX; }
  double worldToScreenY(double y) const { return (y - worldTop) * scaleY + screenY; }
  double screenToWorldX(double x) const {
    return (x - screenX) / screenWidth * worldWidth + worldLeft;
  }
  double screenToWorldY(double y) const {
    return (y - screenY) / screenHeight * worldHeight + worldTop;
  }
  double worldToScreenLengthX(double length) const { return scaleX * length; }
  double worldToScreenLengthY(double length) const { return scaleY * length; }
  double screenToWorldLength(double length) const { return length / screenWidth * worldWidth; }
  double screenToWorldLengthY(double length) const {
    return length / screenHeight * worldHeight;
  }

  double getWorldLeft() const { return worldLeft; }
  double getWorldRight() const { return worldRight; }
  double getWorldTop() const { return worldTop; }
  double getWorldBottom() const { return worldBottom; }
  double getWorldWidth() const { return worldWidth; }
  double getWorldHeight() const { return worldHeight; }
  int getScreenX() const { return screenX; }
  int getScreenY() const { return screenY; }
  int getScreenWidth() const { return screenWidth; }
  int getScreenHeight() const { return screenHeight; }
  int getScreenRight() const { return screenX + screenWidth; }
  int getScreenBottom() const { return screenY + screenHeight; }
  double getScaleX() const { return scaleX; }
  double getScaleY() const { return scaleY; }
  // world-to-screen is scale x value - offset.
  double getOffsetX() const { return offsetX; }
  double getOffsetY() const { return offsetY; }

  double getFade() const { return fade; }
  void setFade(double value) { fade = value; }
  const ViewAttachments &getAttachments() const { return attachments; }
  bool getViewFlag() const { return viewFlag; }

private:
  double worldLeft = 0, worldRight = 0, worldTop = 0, worldBottom = 0;
  double worldWidth = 0, worldHeight = 0;
  int screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
  double scaleX = 1.0, offsetX = 1.0, scaleY = 1.0, offsetY = 1.0;
  double fade = 1.0;
  ViewAttachments attachments;
  bool viewFlag = false;
};
