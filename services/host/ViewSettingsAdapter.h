#pragma once
// The world's view settings, read from the settings: the view size the game
// window stores for the level being played, the split-screen direction and
// the window's size.
#include "world/host/WorldHost.h"

class ViewSettingsAdapter : public ViewSettingsHost {
public:
  int viewportWidth() const override;
  int viewportHeight() const override;
  bool isSplitScreenVertical() const override;
  int windowWidth() const override;
  int windowHeight() const override;
};
