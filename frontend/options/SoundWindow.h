#pragma once
// Two volume sliders over the options window: the music follows its slider
// while it is dragged, the effects take their volume at OK.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Listener.h"

namespace HGUI {
class GraphicGroupBox;
class Label;
class Slider;
class TextButton;
} // namespace HGUI

class SoundWindow : public HGUI::FancyWindow, public HGUI::Listener {
public:
  SoundWindow();
  ~SoundWindow() override;

  void onTransitionFinished(bool shown) override;
  bool hitTest(int x, int y) override;
  bool hitTestRelative(double rx, double ry) override;
  void draw() override;
  void onShow() override;
  void onButtonClicked(HGUI::Window *source) override;
  void onValueChanged(HGUI::Window *source) override;

  HGUI::TextButton *getOkButton() const { return okButton; }
  HGUI::Slider *getEffectSlider() const { return effectSlider; }
  HGUI::Slider *getMusicSlider() const { return musicSlider; }

private:
  HGUI::TextButton *okButton;
  HGUI::GraphicGroupBox *effectsGroup;
  HGUI::GraphicGroupBox *musicGroup;
  HGUI::Slider *effectSlider;
  HGUI::Slider *musicSlider;
  HGUI::Label *effectLabel;
  HGUI::Label *musicLabel;
};
