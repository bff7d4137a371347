#pragma once
// The clock of timed levels: minutes and seconds on a small picture in the
// top right corner, or centred under the status bar with two views.
#include "gui/widgets/Graphic.h"

namespace HGUI {
class Label;
}

class TimerDisplay : public HGUI::Graphic {
public:
  TimerDisplay();
  ~TimerDisplay() override;

  void layoutOneView();
  // victoryType: the level's; it decides how far below the status bar.
  void layoutTwoViews(int victoryType);
  // Whole minutes and two-digit seconds, the fraction dropped.
  void setTime(double seconds);
  double getTime() const { return time; }
  HGUI::Label *getLabel() const { return label; }
  // How often the label's text was set (it changes once a second).
  int getTextChanges() const { return textChanges; }

private:
  HGUI::Window *frame = nullptr;
  HGUI::Label *label = nullptr;
  double time = 0.0;
  long shownSeconds = -1;
  int textChanges = 0;
};
