#pragma once
// The panel the level select opens over itself for one level: the level's
// name, the best time with its medal, the three medal times, and either a
// play button or, with a checkpoint, continue and restart. Its buttons
// start the road into the level: through the level loading window the
// first time in a run and for long levels, else straight into the game.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

struct GuiEvent;

namespace HGUI {
class Graphic;
class Label;
class TextButton;
} // namespace HGUI

class PlayLevelWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 310;

  PlayLevelWindow();
  ~PlayLevelWindow() override;

  void update() override;
  void draw() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  // Starts the chosen level: at once, or through the level loading window.
  virtual void SetTransitionToLevel();
  // Fades the panel out.
  virtual void close();

  void setOwnerWindow(HGUI::Window *owner) { ownerWindow = owner; }
  HGUI::Window *getOwnerWindow() const { return ownerWindow; }
  void setLevel(const std::string &name, int players, bool deadly);
  void showMedalTimes();

  // Starts the level in the game window and fades from the window over to
  // it (or to the level's first comic); the level is always a timed one.
  // False, with one log line and nothing changed on screen, when the game
  // window could not start it.
  static bool goToGame(HGUI::Window *from, const std::string &name, int mode, int players,
                       bool deadly);
  // The same in the given mode; the menu loop fades out only when asked.
  static bool enterLevel(HGUI::Window *from, const std::string &name, int mode, int players,
                         bool deadly, bool fadeOutMenuLoop);

  // Set by the first level started from a panel in this run.
  static bool levelStartedOnce();
  static void resetLevelStartedOnce();

  const std::string &getLevelName() const { return levelName; }
  int getNumPlayers() const { return numPlayers; }
  bool isDeadly() const { return deadly; }
  HGUI::TextButton *getPlayButton() const { return playButton; }
  HGUI::TextButton *getRestartButton() const { return restartButton; }
  HGUI::TextButton *getContinueButton() const { return continueButton; }
  HGUI::Graphic *getMedalPicture() const { return medalPicture; }
  HGUI::Label *getBestTimeLabel() const { return bestTimeValue; }
  HGUI::Label *getGoldTimeLabel() const { return goldValue; }
  HGUI::Label *getSilverTimeLabel() const { return silverValue; }
  HGUI::Label *getBronzeTimeLabel() const { return bronzeValue; }

private:
  HGUI::TextButton *playButton = nullptr;
  HGUI::TextButton *backButton = nullptr;
  HGUI::TextButton *restartButton = nullptr;
  HGUI::TextButton *continueButton = nullptr;
  HGUI::Graphic *medalPicture = nullptr;
  HGUI::Window *timesBox = nullptr;
  HGUI::Label *bestTimeCaption = nullptr;
  HGUI::Label *bestTimeValue = nullptr;
  HGUI::Label *goldCaption = nullptr;
  HGUI::Label *goldValue = nullptr;
  HGUI::Label *silverCaption = nullptr;
  HGUI::Label *silverValue = nullptr;
  HGUI::Label *bronzeCaption = nullptr;
  HGUI::Label *bronzeValue = nullptr;
  HGUI::Window *ownerWindow = nullptr;
  std::string levelName;
  int numPlayers = 1;
  bool deadly = false;
};
