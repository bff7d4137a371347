/*
 * Derives a view's world rectangle, scale and offset from a camera and a screen rectangle, and
 * copies the camera's fade, flag and attachments.
 */
#include "gui/view/ViewTransform.h"

void ViewTransform::setup(const ViewCamera &camera, double parallaxX, double parallaxY, int sx,
                          int sy, int sw, int sh) {
  double zoom = camera.getZoom();
  double halfWidth = zoom * sw * 0.5;
  double halfHeight = zoom * sh * 0.5;
  Point position = camera.getPosition();
  double centreX = position.x * parallaxX;
  double centreY = position.y * parallaxY;

  fade = camera.getFade();
  attachments = camera.getAttachments();
  viewFlag = camera.getViewFlag();

  worldLeft = centreX - halfWidth;
  worldRight = centreX + halfWidth;
  worldTop = centreY - halfHeight;
  worldBottom = centreY + halfHeight;
  worldWidth = worldRight - worldLeft;
  worldHeight = worldBottom - worldTop;
  screenX = sx;
  screenY = sy;
  screenWidth = sw;
  screenHeight = sh;

  // Zoom and both screen sizes must not be zero, since the world size divides here.
  scaleX = sw / worldWidth;
  scaleY = sh / worldHeight;
  // Zoom 2, sw 800, sx 10 and centre 1000 give worldLeft 200, scaleX 0.5 and offsetX 90; world x
  // 1000 lands on 500 - 90 = 410.
  offsetX = worldLeft * scaleX - sx;
  offsetY = worldTop * scaleY - sy;
}

void ViewTransform::setupForLayer(const ViewCamera &camera, const ViewLayer &layer, int sx, int sy,
                                  int sw, int sh) {
  setup(camera, layer.getParallaxX(), layer.getParallaxY(), sx, sy, sw, sh);
}
