#pragma once
// A value 0..1 picked by dragging a knob along a track, with a caption at
// each end. A press on the knob keeps the point where it was grabbed; a
// press on the track centres the knob on the pointer. Changes, also those
// made by setValue, reach the listener once per tick.
#include <string>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

class CellRef;

namespace HGUI {

class GraphicButton;

class Slider : public Window, public Listener {
public:
  // Style 1 is the large slider (100 x 88), any other the small one
  // (100 x 24).
  explicit Slider(int style);
  // Deletes the knob.
  ~Slider() override;

  void update() override;
  void draw() override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  // The knob was pressed or dragged.
  void onButtonDown(Window *source) override;
  void onButtonDragged(int x, int y, Window *source) override;

  virtual void setCaptions(const std::string &left, const std::string &right);
  virtual void disable();
  virtual void enable();

  // Clamped to 0..1; reported at the next tick.
  void setValue(double v);
  double getValue() const { return value_; }
  void setListener(Listener *listener) { listener_ = listener; }
  bool isEnabled() const { return enabled_; }
  int getStyle() const { return style_; }
  GraphicButton *getKnob() const { return knob_; }

private:
  // The value whose knob's left edge is at x.
  double valueAtKnobX(double x);

  int style_;
  GraphicButton *knob_;
  CellRef *trackLeft_, *trackMiddle_, *trackRight_;
  double value_ = 0.5;
  double reported_ = 0.5;
  double valueAtPress_ = 0.0;
  int grabX_ = 0, grabY_ = 0;
  int leftInset_ = 5;
  int rightInset_ = -6;
  bool enabled_ = true;
  std::string leftCaption_, rightCaption_;
  Listener *listener_ = nullptr;
};

} // namespace HGUI
