#pragma once
// The settings' view of the game window: how many players it has, so that
// a two-player game steers by mouse and keyboard whatever control method
// is selected. The composition root installs it with Options::setHost.
#include "services/options/OptionsHost.h"

class GameWindowOptionsHost : public OptionsHost {
public:
  // The players of the top-level game window; 0 without a Manager or a
  // game window.
  int getGameWindowPlayers() const override;
};
