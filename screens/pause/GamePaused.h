#pragma once
// The pause dialog over the game window: resume, restart the level, the
// options, or leave for the level select or the main menu. While it shows,
// the game stays paused; the pause keys and controller START resume.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextButton;
} // namespace HGUI

class GamePaused : public HGUI::FancyWindow, public HGUI::Listener {
public:
  GamePaused();
  ~GamePaused() override;

  void update() override;
  void draw() override;
  void handleEvent(GuiEvent *event) override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;

  virtual void resume();
  virtual void restart();
  void openOptions();
  // Leaves the paused level for the level select or the main menu.
  void leaveTo(const char *windowName);

  void onButtonClicked(HGUI::Window *source) override;

  // The game mode of the paused level, set by the game window as it pauses.
  void setMode(int mode) { mode_ = mode; }
  int getMode() const { return mode_; }

  HGUI::TextButton *getResumeButton() const { return resumeButton_; }
  HGUI::TextButton *getRestartButton() const { return restartButton_; }
  HGUI::TextButton *getOptionsButton() const { return optionsButton_; }
  HGUI::TextButton *getLevelSelectButton() const { return levelSelectButton_; }
  HGUI::TextButton *getMainMenuButton() const { return mainMenuButton_; }

private:
  HGUI::TextButton *resumeButton_ = nullptr;
  HGUI::TextButton *restartButton_ = nullptr;
  HGUI::TextButton *optionsButton_ = nullptr;
  HGUI::TextButton *levelSelectButton_ = nullptr;
  HGUI::TextButton *mainMenuButton_ = nullptr;
  int mode_ = 1;
};
