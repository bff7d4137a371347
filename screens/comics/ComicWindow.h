#pragma once
// Shows the queued comics one after the other on a black surround, with a
// big arrow button that steps to the next one. After the last comic it hands
// over to the game window, the victory window or the credits, by its finish
// mode. Two presses beside the button make a red arrow pulse next to it.
#include <memory>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

class CellRef;
class ComicSet;

namespace HGUI {
class FancyWindow;
class GraphicButton;
class Transition;
} // namespace HGUI

class ComicWindow : public HGUI::Window, public HGUI::Listener {
public:
  enum FinishMode { ToGame = 0, ToVictory = 1, ToCredits = 2 };

  ComicWindow();
  ~ComicWindow() override;

  void setComicSet(ComicSet *set) { comics_ = set; }
  ComicSet *getComicSet() const { return comics_; }
  void setFinishMode(int mode) { finishMode_ = mode; }
  int getFinishMode() const { return finishMode_; }
  // The arrow button's margins from the bottom right corner.
  void placeArrowButton(int marginX, int marginY);

  void advance();
  void finish();

  void update() override;
  void draw() override;
  void mouseMove(int x, int y, int button, bool moved) override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  void mouseDown(int x, int y, int button) override;
  void onFocusGained() override;
  void onHide() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::GraphicButton *getArrowButton() const { return arrow_; }
  HGUI::FancyWindow *getFrame() const { return frame_; }
  int getStrayClicks() const { return strayClicks_; }
  double getPulseAlpha() const { return pulseAlpha_; }

private:
  void tellMouse(int x, int y);
  // A fade to black, then in comes the window of that name.
  void fadeOverTo(const char *name, HGUI::Transition *in);

  HGUI::FancyWindow *frame_ = nullptr;
  HGUI::GraphicButton *arrow_ = nullptr;
  ComicSet *comics_ = nullptr;
  int finishMode_ = ToGame;
  int strayClicks_ = 0;
  bool pulseRising_ = true;
  double pulseAlpha_ = 0;
  CellRef *pointer_ = nullptr;
};
