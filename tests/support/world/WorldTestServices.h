#pragma once
#include "world/host/WorldHost.h"

// Test double of the world's view settings and the screen's safe-area
// insets: plain values with the defaults the running game starts with, which
// tests set and reset.
namespace WorldTestServices {

// Size of one player's view in pixels, and whether a two-view game splits
// the screen side by side.
int viewportWidth();
int viewportHeight();
void setViewportSize(int width, int height);
bool isSplitScreenVertical();
void setSplitScreenVertical(bool vertical);

void setWindowSize(int width, int height);
int windowWidth();
int windowHeight();

using SafeAreaInsets = ::SafeAreaInsets;
// Read from and written to the Manager's process-wide store.
SafeAreaInsets safeAreaInsets();
void setSafeAreaInsets(const SafeAreaInsets &insets);

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace WorldTestServices
