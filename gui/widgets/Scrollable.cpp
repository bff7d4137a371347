/*
 * Works out on each update which scroll bars a window needs, how much view they leave and where
 * the thumbs sit, then turns presses, drags, wheel turns and arrow keys into a scroll offset per
 * axis. Input is tested against the geometry stored by the last layoutScroll, so a new content
 * size or offset shows in the bars only after the next one. What mouseDown remembers about a press
 * steers mouseDrag until a mouse up clears it. Input changes the offsets through the virtual
 * setScrollX and setScrollY, which lets a subclass snap them.
 */
#include "gui/widgets/Scrollable.h"

#include <algorithm>

#include "gui/widgets/CellDrawing.h"
#include "gui/text/Font.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/window/GuiEvent.h"
#include "gui/image/ImageMaps.h"
#include "gui/util/NumberUtils.h"
#include "gui/shapes/Shapes.h"

namespace HGUI {

namespace {

// A pointer dragging a thumb may stray this far sideways before the content
// snaps back to where the drag began.
constexpr int kThumbSlack = 150;
// Page repeat: after the track was held this long, one page per interval.
constexpr double kPageDelay = 0.5;
constexpr double kPageRepeat = 0.1;

constexpr int kKeyUp = 1, kKeyDown = 2;

CellRef *cell(const char *name) { return ImageMaps::getInstance()->getCell(name); }

// Scroll offset for a thumb moved by `moved` pixels along a track of that
// length over the content; no movement on a track without room.
int thumbOffset(int moved, int track, int content) {
  if (track <= 0 || content <= 0)
    return 0;
  // A thumb moved 10 pixels on a 100 pixel track over 400 pixels of content scrolls by 10 / 0.25 =
  // 40.
  return roundToInt(moved / (static_cast<double>(track) / content));
}

} // namespace

Scrollable::Scrollable() {
  upHeight_ = cellHeight(cell("gui_up_scroll_up"));
  barWidth_ = cellWidth(cell("gui_up_scroll_up"));
  downHeight_ = cellHeight(cell("gui_down_scroll_up"));
  leftWidth_ = cellWidth(cell("gui_left_scroll_up"));
  barHeight_ = cellHeight(cell("gui_left_scroll_up"));
  rightWidth_ = cellWidth(cell("gui_right_scroll_up"));
  upButton_ = makeArrow("gui_up_scroll_up", "gui_up_scroll_down");
  downButton_ = makeArrow("gui_down_scroll_up", "gui_down_scroll_down");
  leftButton_ = makeArrow("gui_left_scroll_up", "gui_left_scroll_down");
  rightButton_ = makeArrow("gui_right_scroll_up", "gui_right_scroll_down");
}

Scrollable::~Scrollable() {
  delete upButton_;
  delete downButton_;
  delete leftButton_;
  delete rightButton_;
}

GraphicButton *Scrollable::makeArrow(const char *up, const char *down) {
  auto *button = new GraphicButton();
  button->setImages(up, down, up, up);
  button->setUseRelativePosition(false, false);
  button->setUseRelativeSize(false, false);
  button->setListener(this);
  button->setVisible(false);
  Window::addChild(button);
  return button;
}

void Scrollable::update() {
  Window::update();
  layoutScroll();
}

// Each bar takes room from the other axis, so the order matters: vertical bar, horizontal bar with
// the width that is left, then vertical again with the reduced height. With a 100 x 100 window,
// bars 16 thick and content 120 x 95, no vertical bar is needed at first; the horizontal one cuts
// the view height to 84, which is less than 95, so the vertical bar appears and the view becomes
// 84 x 84. A vertical bar found in the first pass stays, as the height only shrinks.
void Scrollable::layoutScroll() {
  repeatTime_ += FrameTimer::getInstance()->getFrameTime();
  const int width = getWidth(), height = getHeight();

  // A bar needs content (which also keeps the divisions below sound).
  verticalBar_ = height < contentHeight_ && contentHeight_ > 0;
  viewWidth_ = verticalBar_ ? width - barWidth_ : width;
  horizontalBar_ = viewWidth_ < contentWidth_ && contentWidth_ > 0;
  if (horizontalBar_) {
    viewHeight_ = height - barHeight_;
    // The horizontal bar may take the room the content needed.
    verticalBar_ = viewHeight_ < contentHeight_ && contentHeight_ > 0;
    viewWidth_ = verticalBar_ ? width - barWidth_ : width;
  } else {
    viewHeight_ = height;
  }

  if (verticalBar_) {
    verticalTrack_ = viewHeight_ - downHeight_ - upHeight_;
    const double track = verticalTrack_;
    // With a view of 132, arrows 16 high and content of 400, the track is 100; an offset of 80
    // puts the thumb's top at 20 + 16 = 36 and its bottom at 36 + 33 = 69.
    thumbTop_ = roundToInt(track * scrollY_ / contentHeight_) + upHeight_;
    thumbBottom_ = thumbTop_ + roundToInt(track * viewHeight_ / contentHeight_);
  }
  if (horizontalBar_) {
    horizontalTrack_ = viewWidth_ - rightWidth_ - leftWidth_;
    const double track = horizontalTrack_;
    thumbLeft_ = roundToInt(track * scrollX_ / contentWidth_) + leftWidth_;
    thumbRight_ = thumbLeft_ + roundToInt(track * viewWidth_ / contentWidth_);
  }

  upButton_->setVisible(verticalBar_);
  downButton_->setVisible(verticalBar_);
  if (verticalBar_) {
    // Margins are relative to this window, so the arrows sit just outside the view, in the strip
    // the bar took from it.
    upButton_->setMargins(viewWidth_, 0);
    downButton_->setMargins(viewWidth_, viewHeight_ - downHeight_);
  }
  leftButton_->setVisible(horizontalBar_);
  rightButton_->setVisible(horizontalBar_);
  if (horizontalBar_) {
    leftButton_->setMargins(0, viewHeight_);
    rightButton_->setMargins(viewWidth_ - rightWidth_, viewHeight_);
  }
}

void Scrollable::draw() {
  Shapes *shapes = Shapes::getInstance();
  const int L = getScreenLeft(), T = getScreenTop();
  const double alpha = getEffectiveAlpha();
  if (backgroundA_ > 0.01f)
    shapes->fillRect(nullptr, L, T, getScreenRight(), getScreenBottom(), backgroundR_, backgroundG_, backgroundB_,
                     backgroundA_ * alpha);
  if (verticalBar_) {
    shapes->fillRect(nullptr, L + viewWidth_, T + upHeight_, L + getWidth(), T + viewHeight_ - downHeight_, 0.8,
                     0.8, 0.8, alpha);
    drawBevelBox(L + viewWidth_, T + thumbTop_, L + getWidth(), T + thumbBottom_);
  }
  if (horizontalBar_) {
    shapes->fillRect(nullptr, L + leftWidth_, T + viewHeight_, L + viewWidth_ - rightWidth_, T + getHeight(), 0.8,
                     0.8, 0.8, alpha);
    drawBevelBox(L + thumbLeft_, T + viewHeight_, L + thumbRight_, T + getHeight());
  }
  Window::draw();
}

void Scrollable::drawBevelBox(int x1, int y1, int x2, int y2) {
  Shapes *shapes = Shapes::getInstance();
  const double a = getEffectiveAlpha();
  shapes->fillRect(nullptr, x1, y1, x2, y2, 0.75, 0.75, 0.75, a);
  auto light = [&](int ax, int ay, int bx, int by) { shapes->drawLine(nullptr, ax, ay, bx, by, 0.9, 0.9, 0.9, a); };
  auto dark = [&](int ax, int ay, int bx, int by) { shapes->drawLine(nullptr, ax, ay, bx, by, 0.2, 0.2, 0.2, a); };
  // Each side is two lines thick. The dark lines follow the light ones and so cover them where
  // they meet at the corners.
  light(x1 + 1, y1 + 1, x2 - 2, y1 + 1);
  light(x1, y1, x2 - 1, y1);
  light(x1 + 1, y1 + 1, x1 + 1, y2 - 2);
  light(x1, y1, x1, y2 - 1);
  dark(x1 + 1, y2 - 2, x2 - 2, y2 - 2);
  dark(x1, y2 - 1, x2 - 1, y2 - 1);
  dark(x2 - 2, y1 + 1, x2 - 2, y2 - 2);
  dark(x2 - 1, y1, x2 - 1, y2 - 1);
}

void Scrollable::mouseDown(int x, int y, int button) {
  const int lx = parentToLocalX(x), ly = parentToLocalY(y);
  // The press point is kept in window-local pixels, the same space as the thumb extents; mouseDrag
  // measures a thumb's movement from it.
  pressX_ = lx;
  pressY_ = ly;
  if (verticalBar_ && lx >= viewWidth_ && lx < getWidth()) {
    if (ly >= thumbTop_ && ly < thumbBottom_) {
      pressScrollY_ = scrollY_;
      draggingVertical_ = true;
    } else if (ly >= upHeight_ && ly < thumbTop_) {
      // The first page scrolls at once; the flag lets mouseDrag repeat it while the button stays
      // down.
      pageUp_ = true;
      setScrollY(scrollY_ - viewHeight_);
    } else if (ly >= thumbBottom_ && ly < viewHeight_ - downHeight_) {
      pageDown_ = true;
      setScrollY(scrollY_ + viewHeight_);
    }
  }
  if (horizontalBar_ && ly >= viewHeight_ && ly < getHeight()) {
    if (lx >= thumbLeft_ && lx < thumbRight_) {
      pressScrollX_ = scrollX_;
      draggingHorizontal_ = true;
    } else if (lx >= leftWidth_ && lx < thumbLeft_) {
      pageLeft_ = true;
      setScrollX(scrollX_ - viewWidth_);
    } else if (lx >= thumbRight_ && lx < viewWidth_ - rightWidth_) {
      pageRight_ = true;
      setScrollX(scrollX_ + viewWidth_);
    }
  }
  Window::mouseDown(x, y, button);
}

void Scrollable::mouseDrag(int x, int y, int button, bool moved) {
  const int lx = parentToLocalX(x), ly = parentToLocalY(y);
  // The offset is computed from the one at the press plus the whole movement since, not step by
  // step, so rounding errors don't add up and the thumb stays with the pointer after it has run
  // into an end.
  if (draggingVertical_) {
    if (lx > viewWidth_ - kThumbSlack && lx < viewWidth_ + kThumbSlack)
      setScrollY(pressScrollY_ + thumbOffset(ly - pressY_, verticalTrack_, contentHeight_));
    else
      setScrollY(pressScrollY_);
  }
  if (draggingHorizontal_) {
    if (ly > viewHeight_ - kThumbSlack && ly < getHeight() + kThumbSlack)
      setScrollX(pressScrollX_ + thumbOffset(lx - pressX_, horizontalTrack_, contentWidth_));
    else
      setScrollX(pressScrollX_);
  }
  // Yields true when another page is due. The timer grows in layoutScroll and is shared by the
  // four directions, so each page restarts the interval. The beyond test compares the pointer with
  // the thumb's edge from the last layout, which ends the paging once the thumb has reached the
  // pointer.
  auto repeat = [&](bool held, bool beyond) {
    if (held && beyond && pressTime_ > kPageDelay && repeatTime_ > kPageRepeat) {
      repeatTime_ = 0.0;
      return true;
    }
    return false;
  };
  if (repeat(pageUp_, ly < thumbTop_))
    setScrollY(scrollY_ - viewHeight_);
  if (repeat(pageDown_, ly >= thumbBottom_))
    setScrollY(scrollY_ + viewHeight_);
  if (repeat(pageLeft_, lx < thumbLeft_))
    setScrollX(scrollX_ - viewWidth_);
  if (repeat(pageRight_, lx >= thumbRight_))
    setScrollX(scrollX_ + viewWidth_);
  Window::mouseDrag(x, y, button, moved);
}

// Ends thumb drags and page repeats on both axes, wherever the button was released; a flag left
// set would make the next drag scroll again.
void Scrollable::stopInteraction() {
  draggingVertical_ = pageUp_ = pageDown_ = false;
  draggingHorizontal_ = pageLeft_ = pageRight_ = false;
}

void Scrollable::mouseUpInside(int x, int y, int button) {
  stopInteraction();
  Window::mouseUpInside(x, y, button);
}

void Scrollable::mouseUpOutside(int x, int y, int button) {
  stopInteraction();
  Window::mouseUpInside(x, y, button);
}

void Scrollable::handleEvent(GuiEvent *event) {
  if (wheelScrolling_) {
    if (event->kind == GuiEvent::WheelUp)
      setScrollY(scrollY_ - wheelStep_);
    else if (event->kind == GuiEvent::WheelDown)
      setScrollY(scrollY_ + wheelStep_);
  }
  if (keyScrolling_ && event->kind == GuiEvent::KeyDown) {
    if (event->key == kKeyUp)
      setScrollY(scrollY_ - keyStep_);
    else if (event->key == kKeyDown)
      setScrollY(scrollY_ + keyStep_);
  }
  Window::handleEvent(event);
}

// The arrows report here because makeArrow sets this object as their listener. Other sources are
// ignored, so a subclass that overrides this for its own buttons must pass the arrows' calls on.
void Scrollable::onButtonDown(Window *source) {
  if (source == upButton_)
    setScrollY(scrollY_ - arrowStep_);
  else if (source == downButton_)
    setScrollY(scrollY_ + arrowStep_);
  else if (source == leftButton_)
    setScrollX(scrollX_ - arrowStep_);
  else if (source == rightButton_)
    setScrollX(scrollX_ + arrowStep_);
}

void Scrollable::onButtonHeld(Window *source) { onButtonDown(source); }

// The inner max keeps the upper bound from falling below 0 when the content fits, since std::clamp
// needs ordered bounds. Before the first layout the view size is 0, so offsets up to the full
// content size are accepted.
void Scrollable::setScrollX(int x) { scrollX_ = std::clamp(x, 0, std::max(0, contentWidth_ - viewWidth_)); }
void Scrollable::setScrollY(int y) { scrollY_ = std::clamp(y, 0, std::max(0, contentHeight_ - viewHeight_)); }

int Scrollable::fontLineHeight() {
  Font *font = getFont();
  return font ? std::max(1, font->getHeight()) : 1;
}

void Scrollable::setScrollYInSteps(int y, int step) {
  step = std::max(1, step);
  // With a step of 12, y = 20 rounds to 2 steps and gives 24. The product is formed in long long
  // because rounding up near the int limit could overflow.
  const long long snapped = static_cast<long long>(step) * roundToInt(static_cast<double>(y) / step);
  // The qualified call avoids endless recursion, since a subclass's setScrollY may be what called
  // this. Its clamp comes after the snapping, so at the bottom end the offset can be something
  // other than a multiple of the step.
  Scrollable::setScrollY(static_cast<int>(std::clamp<long long>(snapped, 0, std::max(0, contentHeight_))));
}

void Scrollable::setReservedFlag(bool flag) { reservedFlag_ = flag; }
void Scrollable::setKeyScrolling(bool on) { keyScrolling_ = on; }
void Scrollable::setWheelScrolling(bool on) { wheelScrolling_ = on; }

void Scrollable::setBackgroundColour(float r, float g, float b, float a) {
  backgroundR_ = r;
  backgroundG_ = g;
  backgroundB_ = b;
  backgroundA_ = a;
}

// Only stores the size; the bars, the view and the current offset are left as they are.
void Scrollable::setContentHeight(int h) { contentHeight_ = h; }
void Scrollable::setContentWidth(int w) { contentWidth_ = w; }
int Scrollable::getContentHeight() { return contentHeight_; }
int Scrollable::getContentWidth() { return contentWidth_; }
void Scrollable::scrollToTop() { setScrollY(0); }

} // namespace HGUI
