#pragma once
// Steering by pointer (click to go) or by mouse and keyboard, and the mouse
// sensitivity. The settings are read at every opening and kept at OK.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class CheckBox;
class GraphicGroupBox;
class Label;
class Slider;
class TextButton;
} // namespace HGUI
class NotTabletConfirmWindow;

class ControlsWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  ControlsWindow();
  ~ControlsWindow() override;

  void onShow() override;
  void update() override;
  void draw() override;
  void onTransitionFinished(bool shown) override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void onButtonClicked(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::CheckBox *getClickToGoBox() const { return clickToGoBox; }
  HGUI::Slider *getSensitivitySlider() const { return sensitivitySlider; }
  HGUI::Label *getSensitivityLabel() const { return sensitivityLabel; }
  NotTabletConfirmWindow *getTabletQuestion() const { return tabletQuestion; }

private:
  HGUI::TextButton *okButton;
  HGUI::CheckBox *clickToGoBox;
  HGUI::GraphicGroupBox *groupBox;
  HGUI::Slider *sensitivitySlider;
  HGUI::Label *sensitivityLabel;
  NotTabletConfirmWindow *tabletQuestion;
};
