#include "Button.h"

#include "FrameTimer.h"
#include "Listener.h"
#include "Manager.h"
#include "MouseCursors.h"

namespace HGUI {

Button::Button() = default;

Button::~Button() { *buttonAlive_ = false; }

// --- window operations ---------------------------------------------------------

void Button::update() {
  Window::update();
  if (state_ != StateDisabled && isPressed())
    repeatTime_ += FrameTimer::getInstance()->getFrameTime();
}

void Button::showHand() {
  if (Manager *m = Manager::peekInstance())
    m->getMouseCursors()->setCursor(MouseCursors::kHand);
}

void Button::showToggleState() {
  if (toggledOn_ == 0 || toggledOn_ == 1)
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
    std::shared_ptr<bool> alive = buttonAlive_;
    if (listener_) {
      listener_->onButtonDragged(x, y, this);
      if (!*alive)
        return;
    }
    if (pressTime_ > kHoldDelay && repeatTime_ > kHoldRepeat && hitTest(x, y)) {
      repeatTime_ = 0.0;
      if (listener_) {
        listener_->onButtonHeld(this);
        if (!*alive)
          return;
      }
    }
  }
  Window::mouseDrag(x, y, button, moved);
}

void Button::mouseEnter(int x, int y, bool held) {
  if (state_ != StateDisabled) {
    if (isPressed())
      setState(StateDown);
    else if (held)
      ; // a press that began elsewhere passes over
    else if (toggleMode_)
      showToggleState();
    else
      setState(StateOver);
  }
  Window::mouseEnter(x, y, held);
}

void Button::mouseLeave(int x, int y, bool held) {
  if (state_ != StateDisabled) {
    if (isPressed()) {
      if (keepPressedOutside_)
        ;
      else if (toggleMode_)
        showToggleState();
      else
        setState(StateOver);
    } else if (toggleMode_) {
      showToggleState();
    } else {
      setState(StateUp);
    }
  }
  Window::mouseLeave(x, y, held);
}

void Button::mouseDown(int x, int y, int button) {
  if (state_ != StateDisabled) {
    std::shared_ptr<bool> alive = buttonAlive_;
    if (listener_) {
      listener_->onButtonDown(this);
      if (!*alive)
        return;
    }
    // A listener that disabled the button on the press keeps it disabled.
    if (state_ != StateDisabled)
      setState(StateDown);
  }
  Window::mouseDown(x, y, button);
}

void Button::mouseUpInside(int x, int y, int button) {
  if (state_ != StateDisabled) {
    std::shared_ptr<bool> alive = buttonAlive_;
    if (listener_) {
      listener_->onButtonClicked(this);
      if (!*alive)
        return;
    }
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
    if (d >= 0 && x >= bx - d && x < bx + getWidth() + d && y >= by - d && y < by + getHeight() + d &&
        listener_) {
      std::shared_ptr<bool> alive = buttonAlive_;
      listener_->onButtonClicked(this);
      if (!*alive)
        return;
    }
    // A click by tolerance does not flip the toggle.
    if (toggleMode_)
      showToggleState();
    else
      setState(StateUp);
  }
  // The base's release handling is the same for both ends.
  Window::mouseUpInside(x, y, button);
}

void Button::mouseReleasedOver(int x, int y, int button) {
  if (state_ != StateDisabled) {
    if (toggleMode_)
      showToggleState();
    else
      setState(StateOver);
  }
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
