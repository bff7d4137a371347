#pragma once
// A black screen with the loading text. Shown by the play-level panel with
// the level to start; once a frame has shown the text fully opaque and the
// level select has gone, the next update starts the level.
#include <string>

#include "gui/window/Window.h"
#include "screens/playlevel/LevelRoadHosts.h"

class LevelLoadingWindow : public HGUI::Window, public LevelLoadingRoad {
public:
  LevelLoadingWindow();

  void setGameWindow(int value) override { origin = value; }
  void setPendingLevel(const std::string &levelId, int mode, int players, bool deadly) override;

  void update() override;
  void draw() override;

  const std::string &getPendingLevel() const { return pendingLevel; }
  bool isStarted() const { return started; }
  bool isTextShown() const { return textShown; }

private:
  // The level could not start: back to the level select, which says so.
  void returnToLevelSelect();

  std::string pendingLevel;
  int mode = 1;
  int players = 1;
  bool deadly = false;
  bool started = false;
  bool textShown = false;
  int origin = 0;
};
