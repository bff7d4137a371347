#pragma once
// The name dialog over the change player window: a new profile's name is
// typed, or an existing profile gets a new one. Names already in use, or
// left behind by a profile's files, are refused; the file work runs one
// tick after the loading text has been drawn.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class Label;
class TextButton;
class TextInput;
} // namespace HGUI

class EnterNameWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  enum Mode { NewPlayer = 0, Rename = 1 };

  EnterNameWindow();
  ~EnterNameWindow() override;

  void setMode(int m) { mode = m; }
  int getMode() const { return mode; }
  void setOldName(const std::string &name) { oldName = name; }
  // The typed name (this replaces the window's own setName; the window keeps
  // the name "enternamewindow").
  void setName(const std::string &name) override;
  bool hasText() const;
  void accept();
  void renameProfile();
  void createProfile();
  bool isWorking() const { return renaming || creating; }

  void onTransitionFinished(bool shown) override;
  void update() override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onFocusGained() override {}
  // Typing takes the platform's text input while the dialog is up.
  void onShow() override;
  void onHide() override;
  void handleEvent(GuiEvent *event) override;
  void onButtonClicked(HGUI::Window *source) override;
  void onTextChanged(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::TextButton *getCancelButton() const { return cancelButton; }
  HGUI::TextInput *getNameInput() const { return nameInput; }
  HGUI::Label *getNameExistsLabel() const { return nameExistsLabel; }

private:
  void close();
  std::string typedName() const;

  HGUI::TextButton *okButton;
  HGUI::TextButton *cancelButton;
  HGUI::TextInput *nameInput;
  HGUI::Label *promptLabel;
  HGUI::Label *nameExistsLabel;
  int mode = NewPlayer;
  std::string oldName;
  bool renaming = false;
  bool creating = false;
  bool loadingDrawn = false;
};
