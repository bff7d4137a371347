#pragma once
// Asks whether to quit; opened by the main menu's exit button. "Yes" fades
// the menu out and the screen to black, then ends the program; "no" slides
// the dialog away and gives the main menu its focus lock back.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class ConfirmExitWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  ConfirmExitWindow();
  ~ConfirmExitWindow() override;

  void draw() override;
  void onTransitionFinished(bool shown) override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void handleEvent(GuiEvent *event) override;

  void onButtonClicked(HGUI::Window *source) override;
  void answerYes();
  void answerNo();

  bool isQuitAfterHide() const { return quitAfterHide; }
  HGUI::TextButton *getYesButton() const { return yesButton; }
  HGUI::TextButton *getNoButton() const { return noButton; }

private:
  HGUI::TextBox *text = nullptr;
  HGUI::TextButton *yesButton = nullptr;
  HGUI::TextButton *noButton = nullptr;
  bool quitAfterHide = false;
};
