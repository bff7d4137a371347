#pragma once
// What the road into a level needs of two front-end windows: the level
// loading window, which starts a level once its text has been shown, and
// the window the road leaves from, which tells the player when a level
// could not start. The front end's windows implement them.
#include <string>

class LevelLoadingRoad {
public:
  virtual ~LevelLoadingRoad() = default;
  // Where the road came from; the level select's road passes 0.
  virtual void setGameWindow(int origin) = 0;
  // The level to start; clears what an earlier start left behind.
  virtual void setPendingLevel(const std::string &levelId, int mode, int players,
                               bool deadly) = 0;
};

class LevelStartFailureListener {
public:
  virtual ~LevelStartFailureListener() = default;
  // The game window refused the level; the screen stayed where it was.
  virtual void onLevelStartFailed(const std::string &levelId) = 0;
};
