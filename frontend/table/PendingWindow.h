#pragma once
// A top-level window whose screen is still to be built: it registers under
// its table name so the other screens find it, and while shown it leads
// back to the main menu on a click or a key release.
#include <string>

#include "gui/widgets/FancyWindow.h"

class PendingWindow : public HGUI::FancyWindow {
public:
  // A framed window is a centred dialog; an unframed one fills the screen.
  PendingWindow(const std::string &name, bool framed);

  void mouseUpInside(int x, int y, int button) override;
  void handleEvent(GuiEvent *event) override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;

private:
  void backToMainMenu();
};
