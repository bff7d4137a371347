#pragma once
// A box picture with a tick when checked and a label beside it; every click
// flips the tick. The check box listens to its own button calls and passes
// presses, clicks and held repeats on to the listener set with setListener
// (clicks after the tick flipped).
#include <string>

#include "gui/widgets/Button.h"
#include "gui/widgets/Listener.h"

class CellRef;
class ImageMap;

namespace HGUI {

class CheckBox : public Button, public Listener {
public:
  // Style 1: the small box; any other style the large one.
  explicit CheckBox(int style);
  ~CheckBox() override;

  void update() override;
  void draw() override;

  // The toggle of a check box is its tick.
  bool isToggledOn() override { return isChecked(); }
  void setToggledOn(bool on) override { setChecked(on); }
  // The outer listener; the button itself keeps reporting to the check box.
  void setListener(Listener *listener) override;

  void setLabel(const std::string &text) { label_ = text; }
  const std::string &getLabel() const { return label_; }
  // Changes no button state and tells nobody.
  void setChecked(bool checked) { checked_ = checked; }
  bool isChecked() const { return checked_; }
  // The box picture of the state made current; null without one.
  ImageMap *getBoxImage();

  void onButtonDown(Window *source) override;
  void onButtonClicked(Window *source) override;
  void onButtonHeld(Window *source) override;

private:
  CellRef *boxForState() const;

  int style_;
  // Not owned: they belong to the image-map registry.
  CellRef *boxes_[4] = {nullptr, nullptr, nullptr, nullptr};
  CellRef *tick_ = nullptr;
  std::string label_;
  double labelColour_[4];
  int gap_ = 4;
  bool checked_ = false;
  Listener *outer_ = nullptr;
};

} // namespace HGUI
