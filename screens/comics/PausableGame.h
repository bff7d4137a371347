#pragma once
// What the comic window needs of the game window when a comic before a
// level ends: the game runs again. The game window implements it.
class PausableGame {
public:
  virtual ~PausableGame() = default;
  virtual void setPaused(bool paused) = 0;
};
