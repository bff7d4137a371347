/*
 * Turns the window tree's mouse calls into one of four states and into listener calls, then hands
 * them on to Window. Handlers that report a press or a click do so before they change the state,
 * and a handler returns at once when tellListener gives false, because the button is then gone.
 * State changes made through setState reach subclasses by onStateChanged. Held calls need both
 * update, which gathers the repeat time, and mouseDrag, which spends it.
 */
#include "gui/widgets/Button.h"

#include "gui/time/FrameTimer.h"
#include "gui/widgets/Listener.h"
#include "gui/window/WindowHost.h"
#include "gui/image/MouseCursors.h"

namespace HGUI {

Button::Button() = default;

// A tellListener call still on the stack holds its own reference to this flag, so it can read it
// after the button is gone.
Button::~Button() { *buttonAlive_ = false; }

// --- window operations ---------------------------------------------------------

void Button::update() {
  Window::update();
  if (state_ != StateDisabled && isPressed())
    repeatTime_ += FrameTimer::getInstance()->getFrameTime();
}

void Button::showHand() {
  if (MouseCursors *cursors = HGUI::mouseCursors())
    cursors->setCursor(MouseCursors::kHand);
}

void Button::showUnlessToggle(int state) {
  // The toggle values 0 and 1 equal StateUp and StateDown, so toggledOn_ can be passed on as a
  // state.
  if (!toggleMode_)
    setState(state);
  else if (toggledOn_ == 0 || toggledOn_ == 1)
    setState(toggledOn_);
}

void Button::mouseMove(int x, int y, int button, bool moved) {
  if (state_ != StateDisabled)
    showHand();
  Window::mouseMove(x, y, button, moved);
}

void Button::mouseDrag(int x, int y, int button, bool moved) {
  if (state_ != StateDisabled) {
    if (keepPressedOutside_ || hitTest(x, y))
      showHand();
    if (!tellListener([&](Listener &l) { l.onButtonDragged(x, y, this); }))
      return;
    // repeatTime_ also grows during the first half second, so the first held call need not wait
    // another 0.07 s after the delay. Time spent with the pointer off the button counts too, but
    // the call itself waits until the pointer is back.
    if (pressTime_ > kHoldDelay && repeatTime_ > kHoldRepeat && hitTest(x, y)) {
      // Reset before the call, since the button may not exist after it.
      repeatTime_ = 0.0;
      if (!tellListener([&](Listener &l) { l.onButtonHeld(this); }))
        return;
    }
  }
  Window::mouseDrag(x, y, button, moved);
}

void Button::mouseEnter(int x, int y, bool held) {
  if (state_ != StateDisabled) {
    if (isPressed())
      setState(StateDown);
    else if (!held) // a press that began elsewhere passes over
      showUnlessToggle(StateOver);
  }
  Window::mouseEnter(x, y, held);
}

void Button::mouseLeave(int x, int y, bool held) {
  if (state_ != StateDisabled) {
    // A pressed button that the pointer leaves shows as over, not up, while its press goes on;
    // with keepPressedOutside_ its state is left alone.
    if (!isPressed())
      showUnlessToggle(StateUp);
    else if (!keepPressedOutside_)
      showUnlessToggle(StateOver);
  }
  Window::mouseLeave(x, y, held);
}

void Button::mouseDown(int x, int y, int button) {
  if (state_ != StateDisabled) {
    if (!tellListener([&](Listener &l) { l.onButtonDown(this); }))
      return;
    // A listener that disabled the button on the press keeps it disabled.
    if (state_ != StateDisabled)
      setState(StateDown);
  }
  Window::mouseDown(x, y, button);
}

void Button::mouseUpInside(int x, int y, int button) {
  if (state_ != StateDisabled) {
    // The listener runs before the flip below, so toggledOn_ still has its old value during the
    // call.
    if (!tellListener([&](Listener &l) { l.onButtonClicked(this); }))
      return;
    // The listener may have disabled the button.
    if (state_ != StateDisabled) {
      if (!toggleMode_) {
        setState(StateOver);
      } else if (toggledOn_ == 0) {
        toggledOn_ = 1;
        setState(StateDown);
      } else if (toggledOn_ == 1) {
        toggledOn_ = 0;
        setState(StateUp);
      }
    }
  }
  Window::mouseUpInside(x, y, button);
}

void Button::mouseUpOutside(int x, int y, int button) {
  if (state_ != StateDisabled) {
    int d = clickTolerance_;
    int bx = getX();
    int by = getY();
    // With d = 5, x 100 and width 50, releases from 95 to 154 count as clicks. The default of -1
    // fails the first test, so no release outside clicks.
    if (d >= 0 && x >= bx - d && x < bx + getWidth() + d && y >= by - d && y < by + getHeight() + d &&
        !tellListener([&](Listener &l) { l.onButtonClicked(this); }))
      return;
    // A click by tolerance does not flip the toggle.
    showUnlessToggle(StateUp);
  }
  // The base's release handling is the same for both ends.
  Window::mouseUpInside(x, y, button);
}

void Button::mouseReleasedOver(int x, int y, int button) {
  if (state_ != StateDisabled)
    showUnlessToggle(StateOver);
  Window::mouseReleasedOver(x, y, button);
}

// --- button operations ---------------------------------------------------------

void Button::setToggleMode(bool on) { toggleMode_ = on; }
bool Button::isToggledOn() { return toggledOn_ == 1; }

void Button::setToggledOn(bool on) {
  toggledOn_ = on ? 1 : 0;
  state_ = toggledOn_;
}

void Button::setKeepPressedOutside(bool keep) { keepPressedOutside_ = keep; }
void Button::disable() { setState(StateDisabled); }
void Button::enable() { setState(StateUp); }
bool Button::isEnabled() { return state_ != StateDisabled; }
int Button::getState() { return state_; }

void Button::setState(int state) {
  // Asking for the present state again does nothing, so onStateChanged runs for real changes only.
  if (state == state_)
    return;
  state_ = state;
  onStateChanged();
}

void Button::onStateChanged() {}

void Button::setDisabled(bool disabled) {
  if (disabled)
    setState(StateDisabled);
  else if (getState() == StateDisabled)
    setState(StateUp);
}

void Button::setClickTolerance(int pixels) { clickTolerance_ = pixels; }
void Button::setListener(Listener *listener) { listener_ = listener; }

} // namespace HGUI
