#pragma once
// The hub of the front end: one- and two-player start (on to the level
// select), the options, the player list and the exit question. While idle
// it may hand over once per run to a downloaded advert.
#include <memory>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

class ChunkedImage;

namespace HGUI {
class FancyWindow;
class GraphicButton;
class Label;
class TextButton;
} // namespace HGUI

class MainMenu : public HGUI::Window, public HGUI::Listener {
public:
  MainMenu();
  ~MainMenu() override;
  // Starts decoding the background picture on the worker pool, long before
  // the menu is made.
  static void prefetchPictures();

  void update() override;
  void draw() override;
  void drawAfterDim() override;
  void onShow() override;
  void onHide() override;
  void onButtonClicked(HGUI::Window *source) override;

  // Sets the number of players and fades over to the level select.
  void startPlay(HGUI::Window *source);

  HGUI::GraphicButton *getPlayButton() const { return playButton; }
  HGUI::TextButton *getTwoPlayerButton() const { return twoPlayerButton; }
  HGUI::TextButton *getOptionsButton() const { return optionsButton; }
  HGUI::GraphicButton *getExitButton() const { return exitButton; }
  HGUI::GraphicButton *getChangePlayerButton() const { return changePlayerButton; }
  HGUI::Label *getWelcomeLabel() const { return welcomeLabel; }
  HGUI::FancyWindow *getFrameWindow() const { return frameWindow; }

private:
  void build();
  void handOverToAdvert();
  // Fades this menu out and slides the named window in.
  void slideOverTo(const char *windowName);

  HGUI::GraphicButton *playButton = nullptr;
  HGUI::TextButton *twoPlayerButton = nullptr;
  HGUI::TextButton *optionsButton = nullptr;
  HGUI::GraphicButton *exitButton = nullptr;
  HGUI::GraphicButton *changePlayerButton = nullptr;
  HGUI::Label *welcomeLabel = nullptr;
  HGUI::Label *noticeLabel = nullptr;
  std::unique_ptr<ChunkedImage> backgroundPicture;
  HGUI::FancyWindow *frameWindow = nullptr;
  // Drawn at least once: the next update is after the menu is on screen.
  bool drawnOnce = false;
};
