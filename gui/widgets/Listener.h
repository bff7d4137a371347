#pragma once
// The callback interface through which widgets report what the user did and
// animations report that they ended. Screens and composite widgets mix it
// into their own classes; whoever calls a listener never owns it. Every body
// does nothing, so a class overrides only what it needs.
class Animation;

namespace HGUI {

class Window;

class Listener {
public:
  Listener() = default;
  virtual ~Listener() = default;

  // The source is always the sending widget.
  virtual void onButtonDown(Window *source) { (void)source; }
  virtual void onButtonClicked(Window *source) { (void)source; }
  virtual void onButtonHeld(Window *source) { (void)source; }
  // (x, y) is the pointer in the button's parent coordinates.
  virtual void onButtonDragged(int x, int y, Window *source) {
    (void)x;
    (void)y;
    (void)source;
  }
  virtual void onTextChanged(Window *source) { (void)source; }
  virtual void onValueChanged(Window *source) { (void)source; }
  // index is -1 when nothing is selected.
  virtual void onSelectionChanged(Window *source, int index) {
    (void)source;
    (void)index;
  }
  // A non-looping animation reached its end (told once).
  virtual void onAnimationFinished(Animation *animation) { (void)animation; }
};

} // namespace HGUI
