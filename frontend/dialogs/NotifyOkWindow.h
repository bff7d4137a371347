#pragma once
// A message with an OK button. Its owner sets the text, shows it and polls
// wasOkPressed each tick, hiding it once that reads true; each showing
// needs its own OK.
#include <string>

#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class NotifyOkWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  NotifyOkWindow();
  ~NotifyOkWindow() override;

  void setText(const std::string &message);
  std::string getText() const;
  bool wasOkPressed() const { return okPressed; }

  void draw() override;
  void onShow() override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }

private:
  HGUI::TextButton *okButton = nullptr;
  HGUI::TextBox *text = nullptr;
  bool okPressed = false;
};
