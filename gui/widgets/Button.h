#pragma once
// The clickable window every button widget is built on. It turns the window
// tree's mouse calls into a visual state (up, down, over, disabled) and into
// listener calls: down on a press, clicked on a release over it (or near it,
// within the click tolerance), held while kept pressed, dragged on every tick
// of a drag. Optional toggle mode keeps it down until clicked again. It draws
// nothing; subclasses draw according to the state.
//
// The listener is not owned and may delete the button from any callback.
#include <memory>

#include "gui/window/Window.h"

namespace HGUI {

class Listener;

class Button : public Window {
public:
  enum State { StateUp = 0, StateDown = 1, StateOver = 2, StateDisabled = 3 };

  Button();
  ~Button() override;

  // --- window operations ---------------------------------------------------
  void update() override;
  void mouseMove(int x, int y, int button, bool moved) override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  void mouseEnter(int x, int y, bool held) override;
  void mouseLeave(int x, int y, bool held) override;
  void mouseDown(int x, int y, int button) override;
  void mouseUpInside(int x, int y, int button) override;
  void mouseUpOutside(int x, int y, int button) override;
  void mouseReleasedOver(int x, int y, int button) override;

  // --- button operations -----------------------------------------------------
  virtual void setToggleMode(bool on);
  virtual bool isToggledOn();
  // Sets the toggle and shows it (down or up) at once, even when disabled;
  // no onStateChanged.
  virtual void setToggledOn(bool on);
  // Stay down (and keep the hand) while the pointer leaves during a press.
  virtual void setKeepPressedOutside(bool keep);
  virtual void disable();
  virtual void enable();
  virtual bool isEnabled();
  virtual int getState();
  virtual void setState(int state);
  // Called after every change made through setState.
  virtual void onStateChanged();
  // false only returns a disabled button to up.
  virtual void setDisabled(bool disabled);
  // Pixels around the button where a release still clicks; -1 for none.
  virtual void setClickTolerance(int pixels);
  virtual void setListener(Listener *listener);

  Listener *getListener() const { return listener_; }
  bool isToggleMode() const { return toggleMode_; }

protected:
  // Seconds before the first held call and between the following ones.
  static constexpr double kHoldDelay = 0.5;
  static constexpr double kHoldRepeat = 0.07;

  // The state, or in toggle mode the toggle's own look (down when on), so
  // hovering does not hide the toggle.
  void showUnlessToggle(int state);
  // Calls the listener, if any; false when the call deleted the button.
  template <typename Call> bool tellListener(Call call) {
    if (!listener_)
      return true;
    std::shared_ptr<bool> alive = buttonAlive_;
    call(*listener_);
    return *alive;
  }
  void showHand();

  int state_ = StateUp;
  Listener *listener_ = nullptr;
  double repeatTime_ = 0.0;
  bool keepPressedOutside_ = false;
  int clickTolerance_ = -1;
  bool toggleMode_ = false;
  int toggledOn_ = 0;

private:
  // Cleared by the destructor: a handler notices that a listener deleted
  // the button and touches nothing more.
  std::shared_ptr<bool> buttonAlive_ = std::make_shared<bool>(true);
};

} // namespace HGUI
