#pragma once
// A small restart notice made with the other windows; nothing opens it.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class TextBox;
class TextButton;
} // namespace HGUI

class DisplayConfirmWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  DisplayConfirmWindow();
  ~DisplayConfirmWindow() override;

  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }

private:
  HGUI::TextButton *okButton;
  HGUI::TextBox *text;
  bool dim = true;
};
