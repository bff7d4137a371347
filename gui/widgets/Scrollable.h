#pragma once
// A window whose content may be larger than the window: a content size, a
// scroll offset, a background behind the content, and the scroll bars it
// chooses every tick. The user scrolls with the four arrow buttons, by
// dragging a bar's thumb, by pressing or holding on a bar's track (a page
// at a time), with the wheel and with the up and down arrow keys.
// Subclasses draw the content shifted by the offset, inside the view.
#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

namespace HGUI {

class GraphicButton;

class Scrollable : public Window, public Listener {
public:
  Scrollable();
  // Deletes the arrow buttons.
  ~Scrollable() override;

  // The window's update, then layoutScroll.
  void update() override;
  // The background (when its alpha is above 0.01), the bars, then the
  // children (the arrow buttons among them).
  void draw() override;
  void mouseDrag(int x, int y, int button, bool moved) override;
  void mouseDown(int x, int y, int button) override;
  void mouseUpInside(int x, int y, int button) override;
  void mouseUpOutside(int x, int y, int button) override;
  // Wheel and, while key scrolling is on, the up and down arrow keys.
  void handleEvent(GuiEvent *event) override;

  // The arrow buttons, pressed and held alike.
  void onButtonDown(Window *source) override;
  void onButtonHeld(Window *source) override;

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
  // The view size, the bars and the arrow buttons, once per tick (named
  // apart from the window's own layout, which the window update runs).
  virtual void layoutScroll();
  // A raised grey box with light top-left and dark bottom-right edges.
  virtual void drawBevelBox(int x1, int y1, int x2, int y2);

  int getScrollX() const { return scrollX_; }
  int getScrollY() const { return scrollY_; }
  int getViewWidth() const { return viewWidth_; }
  int getViewHeight() const { return viewHeight_; }
  bool hasVerticalBar() const { return verticalBar_; }
  bool hasHorizontalBar() const { return horizontalBar_; }
  // Thumb extents in window-local pixels, from the last layoutScroll.
  int getThumbTop() const { return thumbTop_; }
  int getThumbBottom() const { return thumbBottom_; }
  int getThumbLeft() const { return thumbLeft_; }
  int getThumbRight() const { return thumbRight_; }

protected:
  // A ListBox or TextBox line: the font's height, never below 1.
  int fontLineHeight();
  // Scrolls vertically to the nearest multiple of step (at least 1).
  void setScrollYInSteps(int y, int step);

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

private:
  GraphicButton *makeArrow(const char *up, const char *down);
  void stopInteraction();

  GraphicButton *upButton_ = nullptr;
  GraphicButton *downButton_ = nullptr;
  GraphicButton *leftButton_ = nullptr;
  GraphicButton *rightButton_ = nullptr;
  // Arrow picture sizes, measured once.
  int upHeight_ = 0, downHeight_ = 0, barWidth_ = 0;
  int leftWidth_ = 0, rightWidth_ = 0, barHeight_ = 0;

  bool verticalBar_ = false;
  bool horizontalBar_ = false;
  int verticalTrack_ = 0, horizontalTrack_ = 0;
  int thumbTop_ = 0, thumbBottom_ = 0, thumbLeft_ = 0, thumbRight_ = 0;

  int pressX_ = 0, pressY_ = 0;
  int pressScrollX_ = 0, pressScrollY_ = 0;
  bool draggingVertical_ = false, pageUp_ = false, pageDown_ = false;
  bool draggingHorizontal_ = false, pageLeft_ = false, pageRight_ = false;
  double repeatTime_ = 0.0;
};

} // namespace HGUI
