/*
 * Runs one window in a tree of windows, with its layout, drawing order, alpha, focus and mouse
 * handling. Each tick copies the parent's position, size and alpha, lays the window out, advances
 * its transition, ticks the children and then applies queued reordering, so changes flow from
 * parent to child within one tick. Child lists run front to back: input takes the first hit, and
 * drawing goes through them in reverse. Mouse coordinates arrive in the parent's frame and are
 * made local before they go down a level. Handlers may delete windows, so walks that call them use
 * a snapshot of the children and a shared alive flag.
 */
#include "gui/window/Window.h"

#include <algorithm>
#include <cmath>

#include "gui/text/Fonts.h"
#include "gui/time/FrameTimer.h"
#include "gui/host/GameHost.h"
#include "gui/window/WindowHost.h"
#include "gui/util/NumberUtils.h"
#include "gui/shapes/Shapes.h"
#include "gui/window/Tooltip.h"
#include "gui/window/Transition.h"

namespace HGUI {

namespace {

bool contains(const std::vector<Window *> &list, const Window *w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Removes every occurrence, because the lists may hold the same window more than once.
void eraseAll(std::vector<Window *> &list, const Window *w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Conversions to relative values divide by a size that may be 0 (a window
// sized to nothing); 0 keeps NaN and infinities out of the layout.
double divideOrZero(int pixels, int size) {
  // The cast comes before the division, so 50 pixels of 200 give 0.25 and not the 0 of integer
  // division.
  return size == 0 ? 0.0 : static_cast<double>(pixels) / size;
}

double clamp01(double v) {
  // Written as a negated test so that NaN, for which every comparison is false, also ends up as 0.
  if (!(v > 0.0))
    return 0.0;
  return v > 1.0 ? 1.0 : v;
}

double frameTime() { return FrameTimer::getInstance()->getFrameTime(); }

void settingsScreenSize(int &w, int &h) {
  w = settings().getWidth();
  h = settings().getScreenHeight();
}

Font *tableFont(int index) { return Fonts::getInstance()->getFont(index); }

} // namespace

// The world frame starts centred on the configured screen with y growing downwards: 1280 by 720
// gives -640 to 640 across and -360 to 360 down. The halves are integer divisions, so an odd size
// loses one unit.
Window::Window() : alive_(std::make_shared<bool>(true)) {
  int w, h;
  settingsScreenSize(w, h);
  worldLeft_ = -(w / 2);
  worldRight_ = w / 2;
  worldTop_ = -(h / 2);
  worldBottom_ = h / 2;
  worldOriginX_ = getScreenX() - worldLeft_;
  worldOriginY_ = getScreenY() - worldTop_;
}

// The alive flag drops first. Code further up the call stack that holds a copy of the shared
// pointer can then tell that this window is gone without touching its members.
Window::~Window() {
  *alive_ = false;
  // The member is cleared before the delete because the transition's destructor can pass a chained
  // transition on, and nothing it reaches should find the dying one here.
  Transition *t = transition_;
  transition_ = nullptr;
  delete t;
  Transition::forgetWindow(this);
  if (WindowHost *m = WindowHost::current())
    m->forgetWindow(this);
  // holders_ lists the windows that have this one among their children or in a reorder queue.
  // Taking it out of their lists is what keeps them free of dangling pointers.
  for (Window *holder : holders_) {
    eraseAll(holder->children_, this);
    eraseAll(holder->bringToFrontQueue_, this);
    eraseAll(holder->sendToBackQueue_, this);
  }
  // Children are unlinked but not deleted; a parent does not own them.
  for (auto *list : {&children_, &bringToFrontQueue_, &sendToBackQueue_}) {
    for (Window *child : *list) {
      // The queues can contain null, since a lookup by name that finds nothing is queued as it is.
      if (!child)
        continue;
      eraseAll(child->holders_, this);
      // A child may be held by one window while its parent is another, so only a link to this
      // window is cut.
      if (child->parent_ == this)
        child->parent_ = nullptr;
    }
  }
}

// --- bookkeeping -------------------------------------------------------------

template <typename Fn> bool Window::walkChildren(bool frontToBack, Fn fn) {
  // This copy of the shared pointer outlives the window, so the flag can still be read after fn
  // has deleted it.
  std::shared_ptr<bool> alive = alive_;
  // fn may add, remove or reorder children, which would invalidate iterators into children_
  // itself.
  std::vector<Window *> snapshot = children_;
  if (!frontToBack)
    std::reverse(snapshot.begin(), snapshot.end());
  for (Window *child : snapshot) {
    // Looks only at the pointer value. A child deleted by an earlier call has already taken itself
    // out of children_, so it is skipped without being dereferenced.
    if (!isChild(child))
      continue;
    fn(child);
    // False tells the caller that this window no longer exists and that it must return without
    // using any member.
    if (!*alive)
      return false;
  }
  return true;
}

bool Window::isChild(const Window *w) const { return contains(children_, w); }

// Records the reverse link that the destructor follows. Every insertion into one of the three
// lists must be paired with this call; repeated calls add nothing.
void Window::noteHeldBy(Window *holder) {
  if (!contains(holders_, holder))
    holders_.push_back(holder);
}

// The reverse link may go only when the child is in none of the three lists. Dropped earlier, it
// would leave a stale pointer behind when the child is deleted.
void Window::releaseIfUnheld(Window *child) {
  if (child && !contains(children_, child) && !contains(bringToFrontQueue_, child) &&
      !contains(sendToBackQueue_, child))
    eraseAll(child->holders_, this);
}

void Window::eraseEverywhere(Window *child) {
  eraseAll(children_, child);
  eraseAll(bringToFrontQueue_, child);
  eraseAll(sendToBackQueue_, child);
  releaseIfUnheld(child);
}

// --- conversions -------------------------------------------------------------

int Window::relToPixelsX(double rel) { return roundToInt(rel * parentWidth_); }
int Window::relToPixelsY(double rel) { return roundToInt(rel * parentHeight_); }
int Window::relToPixelsWidth(double rel) { return roundToInt(rel * parentWidth_); }
int Window::relToPixelsHeight(double rel) { return roundToInt(rel * parentHeight_); }
// A parent size of 0 gives 0, so the original pixel value cannot be recovered from the relative
// one afterwards.
double Window::pixelsToRelX(int pixels) { return divideOrZero(pixels, parentWidth_); }
double Window::pixelsToRelY(int pixels) { return divideOrZero(pixels, parentHeight_); }
double Window::pixelsToRelWidth(int pixels) { return divideOrZero(pixels, parentWidth_); }
double Window::pixelsToRelHeight(int pixels) { return divideOrZero(pixels, parentHeight_); }
// The local conversions measure against this window's own size instead of the parent's: 0.25 in a
// window 200 pixels wide is pixel 50.
int Window::localRelToPixelsX(double rel) { return roundToInt(rel * width_); }
int Window::localRelToPixelsY(double rel) { return roundToInt(rel * height_); }
int Window::localRelToPixelsWidth(double rel) { return roundToInt(rel * width_); }
int Window::localRelToPixelsHeight(double rel) { return roundToInt(rel * height_); }
double Window::localPixelsToRelX(int pixels) { return divideOrZero(pixels, width_); }
double Window::localPixelsToRelY(int pixels) { return divideOrZero(pixels, height_); }
double Window::localPixelsToRelWidth(int pixels) { return divideOrZero(pixels, width_); }
double Window::localPixelsToRelHeight(int pixels) { return divideOrZero(pixels, height_); }

// --- coordinates -------------------------------------------------------------

int Window::parentToLocalX(int v) { return v - x_; }
// There are three frames: local, parent and screen. With the parent at screen x 100 and this
// window at x 20, local 5 is 25 for the parent and 125 on screen.
int Window::parentToLocalY(int v) { return v - y_; }
int Window::localToParentX(int v) { return v + x_; }
int Window::localToParentY(int v) { return v + y_; }
// parentX_ and parentY_ are copies taken in update, so after the parent moves, screen positions
// here stay old until the next tick.
int Window::parentToScreenX(int v) { return v + parentX_; }
int Window::parentToScreenY(int v) { return v + parentY_; }
int Window::getScreenX() { return parentToScreenX(x_); }
int Window::getScreenY() { return parentToScreenY(y_); }
int Window::getAbsoluteX() { return getScreenX(); }
int Window::getAbsoluteY() { return getScreenY(); }

// Sets both forms at once, but the next update keeps only one as the source: the relative one if
// useRelativeX_ or useRelativeY_ is set, otherwise the pixels. An alignment handled in layout
// overrides both.
void Window::setRelativePosition(double rx, double ry) {
  relativeX_ = rx;
  relativeY_ = ry;
  x_ = relToPixelsX(rx);
  y_ = relToPixelsY(ry);
}

// The relative value depends on the parent's width at this moment. While that is 0 it becomes 0,
// and with useRelativeX_ set the pixel position then follows it to 0.
void Window::setX(int x) {
  x_ = x;
  relativeX_ = pixelsToRelX(x);
}

void Window::setY(int y) {
  y_ = y;
  relativeY_ = pixelsToRelY(y);
}

// Stores the link only; it neither adds the window to the parent's children nor takes it out of a
// former parent's list.
void Window::setParent(Window *parent) { parent_ = parent; }

void Window::insertChildFront(Window *child) {
  if (!child)
    return;
  // Index 0 is the front. With always-on-top windows T1 and T2 ahead of A, inserting an ordinary B
  // gives T1, T2, B, A, while an always-on-top window goes straight to index 0. Duplicates are not
  // checked, so reordering erases the old entry first.
  auto pos = children_.begin();
  // Ordinary windows never cover always-on-top siblings.
  if (!child->isAlwaysOnTop()) {
    while (pos != children_.end() && (*pos)->isAlwaysOnTop())
      ++pos;
  }
  children_.insert(pos, child);
  child->noteHeldBy(this);
}

// The always-on-top flag is not consulted here, so such a window can be placed behind ordinary
// ones.
void Window::insertChildBack(Window *child) {
  if (!child)
    return;
  children_.push_back(child);
  child->noteHeldBy(this);
}

void Window::setDimBackground(bool dim) { dimBackground_ = dim; }

// A transition on the window or on its direct parent blocks input, so nothing can be clicked while
// either is coming or going.
bool Window::isInputBlocked() {
  return (parent_ && parent_->getTransition()) || !visible_ || transition_;
}

// Takes a point in the parent's frame, like hitTest, and converts it once because the children's
// hitTest expects this window's local frame.
bool Window::isOverChild(int x, int y) {
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  for (Window *child : children_)
    if (child->hitTest(lx, ly))
      return true;
  return false;
}

bool Window::hasFocusedChild() {
  for (Window *child : children_)
    if (child->isFocused())
      return true;
  return false;
}

void Window::onTransitionFinished(bool) {}

// A window that was not in the list yet is added by this, without its parent being set.
void Window::bringChildToFront(Window *child) {
  if (!child)
    return;
  eraseAll(children_, child);
  insertChildFront(child);
}

void Window::sendChildToBack(Window *child) {
  if (!child)
    return;
  eraseAll(children_, child);
  insertChildBack(child);
}

void Window::reservedPair(int, int) {}

// The screen position of world point 0, counting one world unit as one pixel: a left edge at 100
// with worldLeft_ -640 puts it at 740.
void Window::updateOrigin() {
  worldOriginX_ = getScreenLeft() - worldLeft_;
  worldOriginY_ = getScreenTop() - worldTop_;
}

void Window::update() {
  if (pressed_)
    pressTime_ += frameTime();
  // Without a parent the values last given to setParentPosition and setParentSize stay in force.
  if (parent_) {
    parentX_ = parent_->getScreenX();
    parentY_ = parent_->getScreenY();
    parentWidth_ = parent_->getWidth();
    parentHeight_ = parent_->getHeight();
    parentAlpha_ = parent_->getEffectiveAlpha();
  }
  // Must follow the copying of the parent's size and come before the position is settled below,
  // since alignment writes both the pixel and the relative position.
  layout();
  updateAlpha();
  // One form is the source and the other is derived each tick, so a relative position follows a
  // resized parent while a pixel position stays put.
  if (useRelativeX_)
    x_ = relToPixelsX(relativeX_);
  else
    relativeX_ = pixelsToRelX(x_);
  if (useRelativeY_)
    y_ = relToPixelsY(relativeY_);
  else
    relativeY_ = pixelsToRelY(y_);
  updateOrigin();
  updateHoverTimer();
  drawTooltip();

  Transition *t = transition_;
  if (!t)
    return;
  // A transition that reaches its end in this call is completed on the next tick, not on this one.
  if (!t->isFinished()) {
    t->update();
    return;
  }
  // The hooks may replace the transition or delete this window.
  std::shared_ptr<bool> alive = alive_;
  // Read beforehand, because the calls below may delete the transition.
  bool shown = t->isShowing();
  t->applyEndVisibility();
  if (!*alive)
    return;
  // The finished transition is still installed during this hook, so getTransition returns it
  // unless a hook has replaced it.
  onTransitionFinished(shown);
  // If a hook installed another transition, setTransition has already deleted t, and if the window
  // died its destructor did. Deleting it here in either case would free it twice.
  if (*alive && transition_ == t) {
    transition_ = nullptr;
    delete t;
  }
}

void Window::tickChildren() {
  walkChildren(false, [](Window *child) { child->tick(); });
}

// --- geometry ----------------------------------------------------------------

void Window::setHitCircle(int cx, int cy, int radius) {
  // The centre is an offset from the window's top left corner, so the circle moves with the
  // window.
  hitShape_ = HitCircleShape;
  hitCircle_[0] = cx;
  hitCircle_[1] = cy;
  hitCircle_[2] = radius;
}

void Window::setHitRect(int x1, int y1, int x2, int y2) {
  // The corners are offsets from the top left corner; x2 and y2 lie just outside the area.
  hitShape_ = HitSubRectangle;
  hitRect_[0] = x1;
  hitRect_[1] = y1;
  hitRect_[2] = x2;
  hitRect_[3] = y2;
}

// Lasts only for a window without a parent, since update overwrites these values from the parent
// every tick.
void Window::setParentPosition(int x, int y) {
  parentX_ = x;
  parentY_ = y;
}

void Window::setParentSize(int w, int h) {
  parentWidth_ = w;
  parentHeight_ = h;
}

void Window::setRelativeSize(double w, double h) {
  setRelativeWidth(w);
  setRelativeHeight(h);
}

// Without useRelativeWidth_ the pixel width computed here stays fixed, and layout recalculates the
// relative width as the parent changes size.
void Window::setRelativeWidth(double w) {
  relativeWidth_ = w;
  width_ = relToPixelsWidth(w);
  autoSize_ = false;
}

void Window::setRelativeHeight(double h) {
  relativeHeight_ = h;
  height_ = relToPixelsHeight(h);
  autoSize_ = false;
}

void Window::setSize(int w, int h) {
  setWidth(w);
  setHeight(h);
}

void Window::setWidth(int w) {
  width_ = w;
  relativeWidth_ = pixelsToRelWidth(w);
  autoSize_ = false;
}

void Window::setHeight(int h) {
  height_ = h;
  relativeHeight_ = pixelsToRelHeight(h);
  autoSize_ = false;
}

void Window::setRelativeMargins(double mx, double my) {
  setRelativeMarginX(mx);
  setRelativeMarginY(my);
}

// Margins share the useRelativeX_ and useRelativeY_ flags with the position, and layout uses them
// only for edge alignments, not for centring.
void Window::setRelativeMarginX(double mx) {
  relativeMarginX_ = mx;
  marginX_ = relToPixelsX(mx);
}

void Window::setRelativeMarginY(double my) {
  relativeMarginY_ = my;
  marginY_ = relToPixelsY(my);
}

void Window::setMargins(int mx, int my) {
  setMarginX(mx);
  setMarginY(my);
}

void Window::setMarginX(int mx) {
  marginX_ = mx;
  relativeMarginX_ = pixelsToRelX(mx);
}

void Window::setMarginY(int my) {
  marginY_ = my;
  relativeMarginY_ = pixelsToRelY(my);
}

// Sets a margin and not the position, so it shows only after the next layout with left or right
// alignment. On a 1280 pixel screen a 300 pixel window gets 490, which is the middle if the parent
// spans the screen.
void Window::centreOnScreenX() {
  setMarginX((screenWidth() - width_) / 2);
}

void Window::centreOnScreenY() {
  setMarginY((screenHeight() - height_) / 2);
}

int Window::getX() { return x_; }
int Window::getY() { return y_; }
int Window::getWidth() { return width_; }
int Window::getHeight() { return height_; }
int Window::getParentX() { return parentX_; }
int Window::getParentY() { return parentY_; }
int Window::getParentWidth() { return parentWidth_; }
int Window::getParentHeight() { return parentHeight_; }
double Window::getRelativeX() { return relativeX_; }
double Window::getRelativeY() { return relativeY_; }
double Window::getRelativeWidth() { return relativeWidth_; }
double Window::getRelativeHeight() { return relativeHeight_; }
int Window::getScreenLeft() { return getScreenX(); }
int Window::getScreenRight() { return getScreenLeft() + width_; }
int Window::getScreenTop() { return getScreenY(); }
int Window::getScreenBottom() { return getScreenTop() + height_; }

// --- world frame -------------------------------------------------------------

void Window::setWorldLeft(double v) {
  worldLeft_ = v;
  updateOrigin();
}

// The right and bottom edges play no part in the world origin, so unlike left and top they need no
// updateOrigin.
void Window::setWorldRight(double v) { worldRight_ = v; }

void Window::setWorldTop(double v) {
  worldTop_ = v;
  updateOrigin();
}

void Window::setWorldBottom(double v) { worldBottom_ = v; }
double Window::getWorldLeft() { return worldLeft_; }
double Window::getWorldRight() { return worldRight_; }
double Window::getWorldTop() { return worldTop_; }
double Window::getWorldBottom() { return worldBottom_; }
int Window::worldToScreenPixelX(double v) { return roundToInt(worldToScreenX(v)); }
int Window::intWorldToScreenPixelX(int v) { return roundToInt(worldToScreenX(v)); }
int Window::worldToScreenPixelY(double v) { return roundToInt(worldToScreenY(v)); }
int Window::intWorldToScreenPixelY(int v) { return roundToInt(worldToScreenY(v)); }

// Scales the world range onto the window's width: with -640 to 640 in a window 320 wide at screen
// x 100, world 0 lands at 0.5 * 320 + 100 = 260. The two edges must differ, as their distance is
// the divisor.
double Window::worldToScreenX(double v) {
  return (v - worldLeft_) / (worldRight_ - worldLeft_) * width_ + getScreenLeft();
}

double Window::worldToScreenY(double v) {
  return (v - worldTop_) / (worldBottom_ - worldTop_) * height_ + getScreenTop();
}

// Converts lengths, so only the scale applies and no offset is added.
double Window::worldWidthToPixels(double v) { return v / (worldRight_ - worldLeft_) * width_; }
double Window::worldHeightToPixels(double v) { return v / (worldBottom_ - worldTop_) * height_; }
// Applies no scale: one pixel counts as one world unit. It reverses worldToScreenX only while the
// world range is as wide as the window.
int Window::screenToWorldX(int v) { return roundToInt(v + worldLeft_ - getScreenLeft()); }
int Window::screenToWorldY(int v) { return roundToInt(v + worldTop_ - getScreenTop()); }
int Window::localToWorldX(int v) { return roundToInt(v + worldLeft_); }
int Window::localToWorldY(int v) { return roundToInt(v + worldTop_); }

Point Window::getMouseWorldPosition() {
  WindowHost *m = WindowHost::current();
  // Without a current host the mouse counts as being at screen 0, 0.
  const int x = m ? m->getMouseX() : 0, y = m ? m->getMouseY() : 0;
  return Point(screenToWorldX(x), screenToWorldY(y));
}

void Window::parentToWorld(int x, int y, int &worldX, int &worldY) {
  // The step to local and back cancels out, leaving parent to screen to world.
  worldX = screenToWorldX(parentToScreenX(localToParentX(parentToLocalX(x))));
  worldY = screenToWorldY(parentToScreenY(localToParentY(parentToLocalY(y))));
}

// --- alpha, tooltip, font ------------------------------------------------------

void Window::setAlpha(double alpha) { alpha_ = clamp01(alpha); }
double Window::getAlpha() { return alpha_; }
// Holds only until the next update, where updateAlpha computes the value afresh.
void Window::setEffectiveAlpha(double alpha) { effectiveAlpha_ = clamp01(alpha); }
double Window::getEffectiveAlpha() { return effectiveAlpha_; }
void Window::startHoverTimer() { hoverTimerRunning_ = true; }

// Clearing the time makes the next hover wait the full delay again. A tooltip already showing goes
// away at the next updateHoverTimer.
void Window::stopHoverTimer() {
  hoverTimerRunning_ = false;
  hoverTime_ = 0.0;
}

void Window::updateHoverTimer() {
  if (tooltipEnabled_ && hoverTimerRunning_) {
    hoverTime_ += frameTime();
    if (hoverTime_ > tooltipDelay_) {
      // The tooltip stays where the mouse was when it became due.
      if (!tooltipShowing_) {
        // Kept as a fraction of the window's size, so the tooltip's place moves along when the
        // window is moved or resized.
        tooltipX_ = mouseRelX_;
        tooltipY_ = mouseRelY_;
      }
      tooltipShowing_ = true;
      return;
    }
  }
  tooltipShowing_ = false;
}

void Window::drawTooltip() {
  if (!tooltipShowing_)
    return;
  int sx = parentToScreenX(localToParentX(localRelToPixelsX(tooltipX_)));
  int sy = parentToScreenY(localToParentY(localRelToPixelsY(tooltipY_)));
  WindowHost *m = WindowHost::current();
  if (m && m->getTooltip())
    m->getTooltip()->show(sx, sy, tooltipText_);
}

void Window::setTooltip(bool enabled, const std::string &text) {
  tooltipEnabled_ = enabled;
  tooltipText_ = text;
}

void Window::setTooltipDelay(double seconds) { tooltipDelay_ = seconds; }

Font *Window::getFont() {
  // The default font is looked up on first use. A separate flag records the choice, so a null
  // passed to setFont stays null and is not replaced by the default.
  if (!fontChosen_) {
    font_ = tableFont(2);
    fontChosen_ = true;
  }
  return font_;
}

void Window::setFontIndex(int index) { setFont(tableFont(index)); }

void Window::setFont(Font *font) {
  font_ = font;
  fontChosen_ = true;
}

// --- layout settings and flags -----------------------------------------------

void Window::setUseRelativePosition(bool x, bool y) {
  // The flags decide which form survives a change of the parent's size, for the margin as well as
  // the position.
  useRelativeX_ = x;
  useRelativeY_ = y;
}

void Window::setUseRelativeSize(bool w, bool h) {
  useRelativeWidth_ = w;
  useRelativeHeight_ = h;
}

void Window::setAlignment(int horizontal, int vertical) {
  horizontalAlignment_ = horizontal;
  verticalAlignment_ = vertical;
}

int Window::getHorizontalAlignment() { return horizontalAlignment_; }
int Window::getVerticalAlignment() { return verticalAlignment_; }
void Window::setBringToFrontOnClick(bool flag) { bringToFrontOnClick_ = flag; }
void Window::setInputTransparent(bool flag) { inputTransparent_ = flag; }
void Window::setModal(bool flag) { modal_ = flag; }

// --- tree --------------------------------------------------------------------

void Window::addChild(Window *child) {
  if (!child)
    return;
  insertChildFront(child);
  child->setParent(this);
}

void Window::removeChild(Window *child) {
  // A window that is not ours keeps its place and its parent.
  if (!child || !isChild(child))
    return;
  // A queued reorder must not put the removed window back.
  eraseEverywhere(child);
  // The window is only detached; deleting it remains the caller's business.
  child->setParent(nullptr);
}

// Unlike addChild this leaves the child's parent as it was. Until setParent is called, the child's
// update does not copy this window's position, size or alpha.
void Window::addChildAtBack(Window *child) { insertChildBack(child); }

void Window::queueBringToFrontByName(const std::string &name) {
  // The name is resolved now, so a later rename or a new child of that name does not affect the
  // queued entry.
  queueBringToFront(findChild(name));
}

// Reordering waits until the end of tick. The holder link is noted at once so that a window
// deleted in the meantime also vanishes from the queue; a null entry is ignored when its turn
// comes.
void Window::queueBringToFront(Window *child) {
  bringToFrontQueue_.push_back(child);
  if (child)
    child->noteHeldBy(this);
}

void Window::queueSendToBackByName(const std::string &name) { queueSendToBack(findChild(name)); }

void Window::queueSendToBack(Window *child) {
  sendToBackQueue_.push_back(child);
  if (child)
    child->noteHeldBy(this);
}

// Requests run in the order they were made, so queueing A and then B leaves B in front of A. The
// back queue runs second, so a window in both queues ends up at the back.
void Window::applyQueuedOrder() {
  while (!bringToFrontQueue_.empty()) {
    Window *child = bringToFrontQueue_.front();
    bringToFrontQueue_.erase(bringToFrontQueue_.begin());
    bringChildToFront(child);
    releaseIfUnheld(child);
  }
  while (!sendToBackQueue_.empty()) {
    Window *child = sendToBackQueue_.front();
    sendToBackQueue_.erase(sendToBackQueue_.begin());
    sendChildToBack(child);
    releaseIfUnheld(child);
  }
}

// --- hit testing, transition, drawing ----------------------------------------

bool Window::hitTest(int x, int y) {
  // Tested first, so a transparent window lets the mouse through even when it is modal or locked.
  if (inputTransparent_)
    return false;
  if (modal_) {
    // A locked modal window holds the mouse even while it comes and goes.
    if (focusLocked_)
      return true;
    // A modal window claims every point, inside its bounds or not, so siblings behind it receive
    // no input.
    return !isInputBlocked();
  }
  if (isInputBlocked())
    return false;
  switch (hitShape_) {
  case HitRectangle:
    // The right and bottom edges are excluded: x 10 with width 20 covers 10 to 29, and a neighbour
    // starting at 30 does not share a pixel with it.
    return x_ <= x && x < x_ + width_ && y_ <= y && y < y_ + height_;
  case HitCircleShape: {
    double dx = x - (x_ + hitCircle_[0]);
    double dy = y - (y_ + hitCircle_[1]);
    return std::sqrt(dx * dx + dy * dy) <= hitCircle_[2];
  }
  case HitSubRectangle:
    return x_ + hitRect_[0] <= x && x < x_ + hitRect_[2] && y_ + hitRect_[1] <= y &&
           y < y_ + hitRect_[3];
  default:
    return false;
  }
}

// Takes fractions of the parent's size and tests the whole rectangle; a hit circle or
// sub-rectangle has no influence here.
bool Window::hitTestRelative(double rx, double ry) {
  if (inputTransparent_)
    return false;
  if (modal_) {
    if (focusLocked_)
      return true;
    return !isInputBlocked();
  }
  if (isInputBlocked())
    return false;
  return relativeX_ <= rx && rx < relativeX_ + relativeWidth_ && relativeY_ <= ry &&
         ry < relativeY_ + relativeHeight_;
}

void Window::setTransition(Transition *transition) {
  // Setting the same transition again must do nothing, or the delete below would destroy the one
  // being kept.
  if (transition == transition_)
    return;
  Transition *old = transition_;
  // The new transition is installed before the old one is deleted, so anything run by the old
  // destructor already sees the new one. The window owns whatever is stored here.
  transition_ = transition;
  delete old;
  if (transition)
    transition->attach(this);
}

Transition *Window::getTransition() { return transition_; }
void Window::drawAfterChildren() {}
void Window::drawAfterDim() {}

void Window::tick() {
  // Snapshots for this frame: handleEvent sends events to children that had focus at this point,
  // and draw skips windows that were hidden at it.
  focusedLastTick_ = focused_;
  visibleLastTick_ = visible_;
  // A hidden window stops here together with all its children, so neither layout nor a transition
  // advances in it.
  if (!visible_)
    return;
  std::shared_ptr<bool> alive = alive_;
  update();
  if (!*alive)
    return;
  tickChildren();
  if (!*alive)
    return;
  // Done after the children have ticked, so what they queued on this window takes effect in the
  // same tick.
  applyQueuedOrder();
}

namespace {
WindowDrawWatcher *g_drawWatcher = nullptr;
} // namespace

// One watcher serves all windows. Null turns watching off, and the watcher is not deleted here.
void Window::setDrawWatcher(WindowDrawWatcher *watcher) { g_drawWatcher = watcher; }

void Window::draw() {
  // A window shown since its last tick waits for the next one, so it is not drawn with a layout
  // that has not been updated.
  if (!visible_ || !visibleLastTick_)
    return;
  // Back to front, so the front child is drawn last.
  if (!walkChildren(false, [](Window *child) {
        // Tests visibility before draw does, so the watcher is not told of windows that paint
        // nothing. The drawable flag is checked only here, by the parent, so it has no effect on a
        // window whose draw is called directly.
        if (!child->visible_ || !child->visibleLastTick_ || !child->drawable_)
          return;
        if (!g_drawWatcher) {
          child->draw();
          return;
        }
        // Copied so that both calls of a pair reach the same watcher even if it is exchanged
        // during the drawing.
        WindowDrawWatcher *watcher = g_drawWatcher;
        std::shared_ptr<bool> alive = child->alive_;
        watcher->drawing(*child);
        child->draw();
        if (*alive)
          watcher->drawn(*child);
      }))
    return;
  // What follows lies over the children: first this hook, then the dimming around the window, then
  // drawAfterDim and last the transition's overlay.
  drawAfterChildren();
  if (dimBackground_) {
    WindowHost *m = WindowHost::current();
    int sw = screenWidth();
    int sh = screenHeight();
    // A window at least as large as the screen in both directions skips the dimming. The effective
    // alpha makes the dimming fade together with the window.
    if (m && (width_ < sw || height_ < sh))
      Shapes::getInstance()->fillFrame(nullptr, 0, 0, sw, sh, getScreenLeft(), getScreenTop(),
                                       getScreenRight(), getScreenBottom(), m->getDefaultRed(),
                                       m->getDefaultGreen(), m->getDefaultBlue(), effectiveAlpha_);
  }
  drawAfterDim();
  if (transition_)
    transition_->drawOverlay();
}

// --- mouse ---------------------------------------------------------------------

void Window::mouseMove(int x, int y, int button, bool moved) {
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  mouseRelX_ = localPixelsToRelX(lx);
  mouseRelY_ = localPixelsToRelY(ly);
  if (blocksChildInput()) {
    // The point lies far outside ordinary hit areas, so children still pressed are released as
    // outside and none stays stuck while input is blocked.
    dispatchMouseUp(-10000, -10000, button);
    return;
  }
  bool hitFound = false;
  walkChildren(true, [&](Window *child) {
    // Only the frontmost hit child gets the move; others still marked as hovered are told that the
    // mouse left.
    if (!hitFound && child->hitTest(lx, ly)) {
      hitFound = true;
      std::shared_ptr<bool> alive = alive_;
      child->mouseMove(lx, ly, button, moved);
      // The child's handler may have deleted this window or removed the child, so both are checked
      // before the child is used again.
      if (*alive && isChild(child) && !child->hovered_)
        child->mouseEnter(lx, ly, button != 0);
    } else if (child->hovered_) {
      child->mouseLeave(lx, ly, button != 0);
    }
  });
}

void Window::mouseDrag(int x, int y, int button, bool moved) {
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  mouseRelX_ = localPixelsToRelX(lx);
  mouseRelY_ = localPixelsToRelY(ly);
  if (blocksChildInput()) {
    dispatchMouseUp(-10000, -10000, button);
    return;
  }
  bool hitFound = false;
  walkChildren(true, [&](Window *child) {
    std::shared_ptr<bool> alive = alive_;
    // A pressed child keeps receiving the drag even when the pointer has left it. Hovering is
    // worked out separately below, so another child can be entered meanwhile without getting the
    // drag.
    if (child->pressed_) {
      child->mouseDrag(lx, ly, button, moved);
      if (!*alive || !isChild(child))
        return;
    }
    if (!hitFound && child->hitTest(lx, ly)) {
      hitFound = true;
      if (!child->hovered_)
        child->mouseEnter(lx, ly, button != 0);
    } else if (child->hovered_) {
      child->mouseLeave(lx, ly, button != 0);
    }
  });
}

void Window::mouseEnter(int, int, bool held) {
  hovered_ = true;
  // With a button held no tooltip is timed; mouseReleasedOver starts the timer once the button is
  // let go over the window.
  if (!held)
    startHoverTimer();
}

void Window::mouseLeave(int x, int y, bool held) {
  hovered_ = false;
  stopHoverTimer();
  if (blocksChildInput()) {
    // Only whether a button is held is known here, so 1 stands in for the button number and 0 for
    // none.
    dispatchMouseUp(-10000, -10000, held ? 1 : 0);
    return;
  }
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  walkChildren(true, [&](Window *child) {
    if (child->hovered_)
      child->mouseLeave(lx, ly, held);
  });
}

void Window::mouseDown(int x, int y, int button) {
  pressed_ = true;
  pressTime_ = 0.0;
  stopHoverTimer();
  if (blocksChildInput()) {
    dispatchMouseUp(-10000, -10000, button);
    return;
  }
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  Window *hit = nullptr;
  // The frontmost hit child takes the press first and the focus afterwards; all other children
  // lose their focus, also when nothing was hit.
  bool alive = walkChildren(true, [&](Window *child) {
    if (!hit && child->hitTest(lx, ly)) {
      hit = child;
      std::shared_ptr<bool> self = alive_;
      child->mouseDown(lx, ly, button);
      if (*self && isChild(child))
        child->setFocused(true);
    } else {
      child->setFocused(false);
    }
  });
  // Raised only after the walk, and only if the child survived its own handler; isChild compares
  // pointers, so a deleted child is not dereferenced.
  if (alive && hit && isChild(hit) && hit->bringToFrontOnClick_)
    bringChildToFront(hit);
}

void Window::mouseUpInside(int x, int y, int button) {
  pressed_ = false;
  pressTime_ = 0.0;
  dispatchMouseUp(parentToLocalX(x), parentToLocalY(y), button);
}

void Window::mouseUpOutside(int x, int y, int button) {
  pressed_ = false;
  pressTime_ = 0.0;
  dispatchMouseUp(parentToLocalX(x), parentToLocalY(y), button);
}

// Expects coordinates that are already local, unlike the mouse methods that call it.
void Window::dispatchMouseUp(int x, int y, int button) {
  bool hitFound = false;
  walkChildren(true, [&](Window *child) {
    std::shared_ptr<bool> alive = alive_;
    bool hit = child->hitTest(x, y);
    if (hit && !hitFound) {
      // The frontmost hit child gets a click if the press began on it, otherwise just a release
      // over it.
      hitFound = true;
      if (child->pressed_)
        child->mouseUpInside(x, y, button);
      else
        child->mouseReleasedOver(x, y, button);
    } else if (hit && child->pressed_) {
      child->mouseUpOutside(x, y, button);
    }
    // Catches children pressed earlier that the pointer has since left. The release methods clear
    // pressed_, so a child handled above is normally not told twice.
    if (*alive && isChild(child) && child->pressed_)
      child->mouseUpOutside(x, y, button);
  });
}

void Window::mouseReleasedOver(int x, int y, int button) {
  startHoverTimer();
  int lx = parentToLocalX(x);
  int ly = parentToLocalY(y);
  bool hitFound = false;
  walkChildren(true, [&](Window *child) {
    if (!hitFound && child->hitTest(lx, ly)) {
      hitFound = true;
      child->mouseReleasedOver(lx, ly, button);
    }
  });
}

// --- hooks, events, state ------------------------------------------------------

void Window::onFocusGained() {}
void Window::onFocusLost() {}
void Window::onShow() {}
void Window::onHide() {}

void Window::handleEvent(GuiEvent *event) {
  walkChildren(true, [&](Window *child) {
    // Focus is taken from the last tick, so a child focused by a click gets no events until its
    // next tick. Visibility and transition are checked as they are now, and every child that
    // qualifies receives the event.
    if (child->focusedLastTick_ && child->isVisible() && !child->getTransition())
      child->handleEvent(event);
  });
}

bool Window::blocksChildInput() { return false; }
bool Window::isPressed() { return pressed_; }

void Window::setFocused(bool focused) {
  std::shared_ptr<bool> alive = alive_;
  // The hooks run before focused_ changes, and only on a real change, so a hook that asks
  // isFocused still gets the old answer.
  if (!focused_ && focused) {
    onFocusGained();
  } else if (focused_ && !focused) {
    if (!focusLocked_)
      onFocusLost();
    if (!*alive)
      return;
    if (!walkChildren(false, [](Window *child) { child->setFocused(false); }))
      return;
  }
  if (!*alive)
    return;
  // A locked window keeps its focus; its children still lose theirs.
  if (focused || !focusLocked_)
    focused_ = focused;
}

bool Window::isFocused() { return focused_; }

void Window::setVisible(bool visible) {
  std::shared_ptr<bool> alive = alive_;
  // The hooks run only on a change and before visible_ is written, so isVisible still gives the
  // old state inside them.
  if (visible && !visible_)
    onShow();
  else if (!visible && visible_)
    onHide();
  if (*alive)
    visible_ = visible;
}

bool Window::isVisible() { return visible_; }
void Window::setDrawable(bool drawable) { drawable_ = drawable; }
void Window::setAlwaysOnTop(bool onTop) { alwaysOnTop_ = onTop; }
bool Window::isAlwaysOnTop() { return alwaysOnTop_; }

void Window::setFocusLock(bool locked) {
  // The flag must change first: when unlocking, setFocused would otherwise still find the lock,
  // skip onFocusLost and keep the focus.
  focusLocked_ = locked;
  setFocused(locked);
}

bool Window::isFocusLocked() { return focusLocked_; }
void Window::setName(const std::string &name) { name_ = name; }
std::string Window::getName() { return name_; }

Window *Window::findChild(const std::string &name) {
  // Searches direct children only, from the front, so of several with the same name the frontmost
  // is returned.
  for (Window *child : children_)
    if (child->getName() == name)
      return child;
  return nullptr;
}

bool Window::setChildVisible(const std::string &name, bool visible) {
  Window *child = findChild(name);
  if (!child)
    return false;
  child->setVisible(visible);
  return true;
}

void Window::layout() {
  // For each margin and size one form is the source and the other is derived. Sizes must be
  // settled before the alignment below, which subtracts them from the parent's size.
  if (useRelativeX_)
    marginX_ = relToPixelsX(relativeMarginX_);
  else
    relativeMarginX_ = pixelsToRelX(marginX_);
  if (useRelativeY_)
    marginY_ = relToPixelsY(relativeMarginY_);
  else
    relativeMarginY_ = pixelsToRelY(marginY_);
  if (useRelativeWidth_)
    width_ = relToPixelsWidth(relativeWidth_);
  else
    relativeWidth_ = pixelsToRelWidth(width_);
  if (useRelativeHeight_)
    height_ = relToPixelsHeight(relativeHeight_);
  else
    relativeHeight_ = pixelsToRelHeight(height_);

  switch (horizontalAlignment_) {
  case AlignLeft:
    relativeX_ = relativeMarginX_;
    x_ = marginX_;
    break;
  case AlignRight:
    // With a parent 800 wide, width 200 and margin 10, the relative x is 1 - 0.25 - 0.0125 =
    // 0.7375 and the pixel x is 590. Both forms agree, so update may derive either from the other.
    relativeX_ = 1.0 - relativeWidth_ - relativeMarginX_;
    x_ = parentWidth_ - marginX_ - width_;
    break;
  case AlignCentre:
    relativeX_ = (1.0 - relativeWidth_) * 0.5;
    x_ = roundToInt((parentWidth_ - width_) * 0.5);
    break;
  // Any other alignment leaves the position as setX or setRelativePosition made it.
  default:
    break;
  }
  switch (verticalAlignment_) {
  case AlignTop:
    relativeY_ = relativeMarginY_;
    y_ = marginY_;
    break;
  case AlignBottom:
    relativeY_ = 1.0 - relativeHeight_ - relativeMarginY_;
    y_ = parentHeight_ - height_ - marginY_;
    break;
  case AlignCentre:
    relativeY_ = (1.0 - relativeHeight_) * 0.5;
    y_ = roundToInt((parentHeight_ - height_) * 0.5);
    break;
  default:
    break;
  }
}

// Alphas multiply down the tree: 0.5 inside a parent at 0.5 gives 0.25. Parents update before
// their children, so a fade reaches all levels in one tick.
void Window::updateAlpha() { effectiveAlpha_ = clamp01(alpha_ * parentAlpha_); }
void Window::reservedHook() {}

// --- shared dialog helpers -----------------------------------------------------

bool modalHitTest(Window &window, int x, int y) {
  if (window.isFocusLocked())
    return true;
  if (window.isInputBlocked())
    return false;
  // A visible window that is not blocked claims every point. Unlike Window::hitTest, this does so
  // without the modal flag and without regard to input transparency.
  if (window.isVisible())
    return true;
  // The qualified name calls the base version directly, so an override of hitTest that uses this
  // helper does not call itself endlessly.
  return window.Window::hitTest(x, y);
}

bool modalHitTestRelative(Window &window, double rx, double ry) {
  if (window.isFocusLocked())
    return true;
  if (window.isInputBlocked())
    return false;
  if (window.isVisible())
    return true;
  return window.Window::hitTestRelative(rx, ry);
}

// Runs the base forwarding to focused children even if the window's class overrides handleEvent.
void passHandleEvent(Window &window, GuiEvent *event) { window.Window::handleEvent(event); }

} // namespace HGUI
