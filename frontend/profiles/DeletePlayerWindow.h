#pragma once
// Asks before a profile and its files are removed; the removal runs one
// tick after the loading text has been drawn.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class DeletePlayerWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  DeletePlayerWindow();
  ~DeletePlayerWindow() override;

  void setPlayerName(const std::string &name);
  const std::string &getPlayerName() const { return playerName; }
  bool isDeleting() const { return deleting; }

  void update() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getYesButton() const { return yesButton; }
  HGUI::TextButton *getNoButton() const { return noButton; }
  HGUI::TextBox *getQuestion() const { return question; }

private:
  HGUI::TextButton *yesButton;
  HGUI::TextButton *noButton;
  HGUI::TextBox *question;
  std::string playerName;
  bool deleting = false;
  bool loadingDrawn = false;
};
