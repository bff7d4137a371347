#pragma once
// A window whose content may be larger than the window: a content size, a
// scroll offset and a background behind the content.
//
// For now the view is always the whole window: the scroll bars, their arrow
// buttons and the mouse, wheel and key scrolling are not built yet, so
// nothing here draws a bar or reacts to input beyond the window's own.
#include "Listener.h"
#include "Window.h"

namespace HGUI {

class Scrollable : public Window, public Listener {
public:
  Scrollable();
  ~Scrollable() override;

  // The window's update, then layoutScroll.
  void update() override;
  // The background (when its alpha is above 0.01), then the children.
  void draw() override;

  // Clamped to 0..max(0, content - view) of the last layoutScroll.
  virtual void setScrollX(int x);
  virtual void setScrollY(int y);
  virtual void setReservedFlag(bool flag);
  virtual void setKeyScrolling(bool on);
  virtual void setWheelScrolling(bool on);
  virtual void setBackgroundColour(float r, float g, float b, float a);
  virtual void setContentHeight(int h);
  virtual void setContentWidth(int w);
  virtual int getContentHeight();
  virtual int getContentWidth();
  virtual void scrollToTop();
  // The view size and the scroll bars, once per tick (named apart from the
  // window's own layout, which the window update runs).
  virtual void layoutScroll();

  int getScrollX() const { return scrollX_; }
  int getScrollY() const { return scrollY_; }
  int getViewWidth() const { return viewWidth_; }
  int getViewHeight() const { return viewHeight_; }

protected:
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  int keyStep_ = 5;
  int arrowStep_ = 10;
  int wheelStep_ = 80;
  bool keyScrolling_ = true;
  bool wheelScrolling_ = true;
  bool reservedFlag_ = true;
  float backgroundR_ = 1.0f, backgroundG_ = 1.0f, backgroundB_ = 1.0f, backgroundA_ = 1.0f;
};

} // namespace HGUI
