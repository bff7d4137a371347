#pragma once
// What the settings ask of the game screen, which sits above them. The
// screens install an implementation at start-up; without one there is no
// game window.
class OptionsHost {
public:
  virtual ~OptionsHost() = default;
  // Players of the game window; 0 when there is no game window.
  virtual int getGameWindowPlayers() const = 0;
};
