#pragma once
// A fraction 0..1 shown as a filled bar. The shown value glides towards the
// target by the frame time: fast while far away, never slower than 0.1 per
// second near it, and never past it.
#include "gui/window/Window.h"

namespace HGUI {

class ProgressBar : public Window {
public:
  ProgressBar();
  ~ProgressBar() override;

  void update() override;
  // A black box with a grey fill, not faded by the window's alpha.
  void draw() override;
  // The bar's full length in pixels.
  virtual int getLength();

  // The shown value glides to v, clamped to 0..1.
  void setValue(double v);
  // Target and shown value jump to v, clamped to 0..1.
  void setValueImmediate(double v);
  double getValue() const { return target_; }
  double getShownValue() const { return shown_; }
  // The filled pixels of the shown value.
  int getFillPixels();

protected:
  double target_ = 0.0;
  double shown_ = 0.0;
};

} // namespace HGUI
