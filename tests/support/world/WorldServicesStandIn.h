#pragma once
#include "world/host/WorldHost.h"

// Stand-in for the services the level world reads but which do not exist yet:
// the settings' view sizes and the screen's safe-area insets. Each is a plain
// value with the default the running game starts with; the real services
// replace these reads one by one.
namespace WorldServicesStandIn {

// Size of one player's view in pixels, and whether a two-view game splits
// the screen side by side.
int viewportWidth();
int viewportHeight();
void setViewportSize(int width, int height);
bool isSplitScreenVertical();
void setSplitScreenVertical(bool vertical);

// 768 when the window is at least 1024 x 768, else 600.
int layoutHeight();
void setWindowSize(int width, int height);
int windowWidth();
int windowHeight();

using SafeAreaInsets = ::SafeAreaInsets;
// Read from and written to the Manager's process-wide store.
SafeAreaInsets safeAreaInsets();
void setSafeAreaInsets(const SafeAreaInsets &insets);

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace WorldServicesStandIn
