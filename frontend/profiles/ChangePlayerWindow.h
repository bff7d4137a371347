#pragma once
// The dialog in which the player picks the active profile and from which
// the name and delete dialogs open. OK switches profiles one tick after the
// loading text has been drawn, then returns to the main menu.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextButton;
class ToggleButtonGroup;
} // namespace HGUI

class ChangePlayerWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  ChangePlayerWindow();
  ~ChangePlayerWindow() override;

  void refresh();
  void selectActiveProfile();
  void selectLast();
  void addPlayerButton(const std::string &name);

  void update() override;
  void draw() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void onFocusGained() override {}
  void onButtonClicked(HGUI::Window *source) override;

  // The selected player button's text; empty without one.
  std::string getSelectedName() const;
  bool isClosing() const { return closing; }
  HGUI::TextButton *getEditNameButton() const { return editNameButton; }
  HGUI::TextButton *getDeletePlayerButton() const { return deletePlayerButton; }
  HGUI::TextButton *getNewPlayerButton() const { return newPlayerButton; }
  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::ToggleButtonGroup *getPlayerList() const { return playerList; }

private:
  void switchProfile();
  // Opens the name or delete dialog over this window.
  HGUI::Window *openDialog(const char *name);

  HGUI::TextButton *editNameButton;
  HGUI::TextButton *deletePlayerButton;
  HGUI::TextButton *newPlayerButton;
  HGUI::TextButton *okButton;
  HGUI::ToggleButtonGroup *playerList;
  bool closing = false;
  bool loadingDrawn = false;
};
