/*
 * Keeps screen, window and debugging settings in one shared struct behind plain getters and
 * setters. The setters store what they are given without checking it, and a change is seen by the
 * next getter call.
 */
#include "WorldServicesStandIn.h"

namespace WorldServicesStandIn {

namespace {

struct Values {
  int viewportWidth = 1024;
  int viewportHeight = 768;
  bool splitVertical = true;
  int windowWidth = 1024;
  int windowHeight = 768;
  int overlayCounter = 0;
  bool debugDrawing = false;
  bool quadTreeOutlines = false;
  SafeAreaInsets insets;
};

// Built on first use, so the settings can be read even while other files' static objects are being
// constructed.
Values &values() {
  static Values v;
  return v;
}

} // namespace

int viewportWidth() { return values().viewportWidth; }
int viewportHeight() { return values().viewportHeight; }
void setViewportSize(int width, int height) {
  values().viewportWidth = width;
  values().viewportHeight = height;
}
bool isSplitScreenVertical() { return values().splitVertical; }
void setSplitScreenVertical(bool vertical) { values().splitVertical = vertical; }

// Both limits must be met for the taller layout: a 1024 by 768 window gives 768, while 1280 by 720
// gives 600. The viewport size plays no part.
int layoutHeight() {
  return values().windowWidth >= 1024 && values().windowHeight >= 768 ? 768 : 600;
}
void setWindowSize(int width, int height) {
  values().windowWidth = width;
  values().windowHeight = height;
}
int windowWidth() { return values().windowWidth; }
int windowHeight() { return values().windowHeight; }

int developerOverlayCounter() { return values().overlayCounter; }
void setDeveloperOverlayCounter(int counter) { values().overlayCounter = counter; }

bool debugDrawing() { return values().debugDrawing; }
void setDebugDrawing(bool on) { values().debugDrawing = on; }
bool quadTreeOutlines() { return values().quadTreeOutlines; }
void setQuadTreeOutlines(bool on) { values().quadTreeOutlines = on; }

SafeAreaInsets safeAreaInsets() { return values().insets; }
void setSafeAreaInsets(const SafeAreaInsets &insets) { values().insets = insets; }

// Assigning a fresh struct restores every default, including that of a field added later.
void reset() { values() = Values(); }

} // namespace WorldServicesStandIn
