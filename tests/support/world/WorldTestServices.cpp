/*
 * Keeps view size, window size and split direction in one process-wide record, while the safe-area
 * insets live in the Manager's store. Both outlast a test case, so reset has to restore both.
 */
#include "tests/support/world/WorldTestServices.h"

#include "gui/manager/Manager.h"

namespace WorldTestServices {

namespace {

struct Values {
  int viewportWidth = 1024;
  int viewportHeight = 768;
  bool splitVertical = true;
  int windowWidth = 1024;
  int windowHeight = 768;
};

// Built at the first call, so it is ready even for code that runs during static initialisation.
Values &values() {
  static Values v;
  return v;
}

} // namespace

int viewportWidth() { return values().viewportWidth; }
int viewportHeight() { return values().viewportHeight; }
// View and window sizes are independent; a test that needs both changed must set both.
void setViewportSize(int width, int height) {
  values().viewportWidth = width;
  values().viewportHeight = height;
}
bool isSplitScreenVertical() { return values().splitVertical; }
void setSplitScreenVertical(bool vertical) { values().splitVertical = vertical; }

void setWindowSize(int width, int height) {
  values().windowWidth = width;
  values().windowHeight = height;
}
int windowWidth() { return values().windowWidth; }
int windowHeight() { return values().windowHeight; }

// The Manager's process-wide store, set at start-up before it exists.
SafeAreaInsets safeAreaInsets() { return ::safeAreaInsets(); }
void setSafeAreaInsets(const SafeAreaInsets &insets) {
  // The Manager takes the insets in the order left, bottom, right, top.
  Manager::setSafeAreaInsets(insets.left, insets.bottom, insets.right, insets.top);
}

void reset() {
  values() = Values();
  setSafeAreaInsets(SafeAreaInsets());
}

} // namespace WorldTestServices
