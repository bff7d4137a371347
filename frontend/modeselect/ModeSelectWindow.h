#pragma once
// The choice between the timed and untimed modes and their bonus variants
// before the level select. The start buttons of the main menu go straight
// to the timed mode, so the game keeps this window up to date (its bonus
// locks follow the unlock code) without ever showing it.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

class CellRef;

namespace HGUI {
class GraphicGroupBox;
class TextBox;
class TextButton;
} // namespace HGUI

class ModeSelectWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  ModeSelectWindow();
  ~ModeSelectWindow() override;

  // The bonus buttons are enabled once the timed bonus levels are unlocked
  // or the unlock code was typed.
  void refreshLocks();

  void update() override;
  void draw() override;
  void drawAfterChildren() override;
  void onFocusGained() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getTimedButton() const { return timedButton; }
  HGUI::TextButton *getUntimedButton() const { return untimedButton; }
  HGUI::TextButton *getTimedBonusButton() const { return timedBonusButton; }
  HGUI::TextButton *getUntimedBonusButton() const { return untimedBonusButton; }
  HGUI::TextButton *getBackButton() const { return backButton; }
  HGUI::TextBox *getDescriptionBox() const { return descriptionBox; }

private:
  // The description of the mode button the pointer is on or pressing.
  void followPointer();
  void goToLevelSelect();
  void goToMainMenu();
  bool bonusUnlockedByProgress() const;

  HGUI::TextButton *timedButton = nullptr;
  HGUI::TextButton *untimedButton = nullptr;
  HGUI::TextButton *timedBonusButton = nullptr;
  HGUI::TextButton *untimedBonusButton = nullptr;
  HGUI::TextButton *backButton = nullptr;
  HGUI::GraphicGroupBox *groupBox = nullptr;
  HGUI::TextBox *descriptionBox = nullptr;
  int numPlayers = 1;
  CellRef *lockCell = nullptr;
};
