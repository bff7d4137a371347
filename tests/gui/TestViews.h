#pragma once
// Views for drawing tests: a camera that stays put, and the 64 x 48 view
// that maps level (x, y) to screen (2x + 4, 2y + 2).
#include "gui/view/ViewTransform.h"

class FixedCamera : public ViewCamera {
public:
  FixedCamera(double x, double y, double zoom) : position_(x, y), zoom_(zoom) {}
  Point getPosition() const override { return position_; }
  double getZoom() const override { return zoom_; }
  double getFade() const override { return 1.0; }
  bool getViewFlag() const override { return false; }
  const ViewAttachments &getAttachments() const override { return attachments_; }

private:
  Point position_;
  double zoom_;
  ViewAttachments attachments_;
};

inline ViewTransform doublingView() {
  ViewTransform view;
  view.setup(FixedCamera(14, 11, 0.5), 1, 1, 0, 0, 64, 48);
  return view;
}
