#pragma once
// The base of every window and widget: a child list in z-order, a rectangle
// kept in pixels and relative to the parent, alignment with margins, a world
// frame, alpha, visibility, focus, hit shapes, a hover tooltip and an
// optional transition. Every operation is virtual so widgets and screens can
// replace any piece and usually call the base after their own work.
//
// A window does not own its children (whoever creates a window deletes it);
// it owns its transition. Deleting a window detaches it from every window
// that lists it, forgets its pending transitions and clears its children's
// parent pointer, so no list is left pointing at it.
#include <memory>
#include <string>
#include <vector>

#include "gui/util/Point.h"

class Font;
struct GuiEvent;

namespace HGUI {

class Transition;
class Window;

// Told when a window starts and ends drawing as its parent's child, so that
// checks of a screen's layout know which window drew what and in which
// order.
class WindowDrawWatcher {
public:
  virtual ~WindowDrawWatcher() = default;
  virtual void drawing(Window &window) = 0;
  virtual void drawn(Window &window) = 0;
};

class Window {
public:
  // Null stops telling.
  static void setDrawWatcher(WindowDrawWatcher *watcher);

  enum HorizontalAlignment { AlignLeft = 0, AlignRight = 1 };
  enum VerticalAlignment { AlignTop = 2, AlignBottom = 3 };
  static constexpr int AlignCentre = 4;
  enum HitShape { HitRectangle = 0, HitCircleShape = 1, HitSubRectangle = 2 };

  Window();
  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;

  // --- relative <-> pixel conversions (parent size, then own size) --------
  virtual int relToPixelsX(double rel);
  virtual int relToPixelsY(double rel);
  virtual int relToPixelsWidth(double rel);
  virtual int relToPixelsHeight(double rel);
  // A parent dimension of 0 gives 0 rather than an infinite fraction.
  virtual double pixelsToRelX(int pixels);
  virtual double pixelsToRelY(int pixels);
  virtual double pixelsToRelWidth(int pixels);
  virtual double pixelsToRelHeight(int pixels);
  virtual int localRelToPixelsX(double rel);
  virtual int localRelToPixelsY(double rel);
  virtual int localRelToPixelsWidth(double rel);
  virtual int localRelToPixelsHeight(double rel);
  virtual double localPixelsToRelX(int pixels);
  virtual double localPixelsToRelY(int pixels);
  virtual double localPixelsToRelWidth(int pixels);
  virtual double localPixelsToRelHeight(int pixels);

  // --- coordinates ---------------------------------------------------------
  virtual int parentToLocalX(int v);
  virtual int parentToLocalY(int v);
  virtual int localToParentX(int v);
  virtual int localToParentY(int v);
  virtual int parentToScreenX(int v);
  virtual int parentToScreenY(int v);
  virtual int getScreenX();
  virtual int getScreenY();
  virtual int getAbsoluteX();
  virtual int getAbsoluteY();

  virtual void setRelativePosition(double rx, double ry);
  virtual void setX(int x);
  virtual void setY(int y);
  virtual void setParent(Window *parent);
  virtual void insertChildFront(Window *child);
  virtual void insertChildBack(Window *child);
  virtual void setDimBackground(bool dim);
  virtual bool isInputBlocked();
  virtual bool isOverChild(int x, int y);
  virtual bool hasFocusedChild();
  virtual void onTransitionFinished(bool shown);
  virtual void bringChildToFront(Window *child);
  virtual void sendChildToBack(Window *child);
  // Unused slot; kept so the operation set stays complete.
  virtual void reservedPair(int, int);
  virtual void updateOrigin();
  virtual void update();
  virtual void tickChildren();
  virtual ~Window();

  // --- geometry --------------------------------------------------------------
  virtual void setHitCircle(int cx, int cy, int radius);
  virtual void setHitRect(int x1, int y1, int x2, int y2);
  virtual void setParentPosition(int x, int y);
  virtual void setParentSize(int w, int h);
  virtual void setRelativeSize(double w, double h);
  virtual void setRelativeWidth(double w);
  virtual void setRelativeHeight(double h);
  virtual void setSize(int w, int h);
  virtual void setWidth(int w);
  virtual void setHeight(int h);
  virtual void setRelativeMargins(double mx, double my);
  virtual void setRelativeMarginX(double mx);
  virtual void setRelativeMarginY(double my);
  virtual void setMargins(int mx, int my);
  virtual void setMarginX(int mx);
  virtual void setMarginY(int my);
  virtual void centreOnScreenX();
  virtual void centreOnScreenY();
  virtual int getX();
  virtual int getY();
  virtual int getWidth();
  virtual int getHeight();
  virtual int getParentX();
  virtual int getParentY();
  virtual int getParentWidth();
  virtual int getParentHeight();
  virtual double getRelativeX();
  virtual double getRelativeY();
  virtual double getRelativeWidth();
  virtual double getRelativeHeight();
  virtual int getScreenLeft();
  virtual int getScreenRight();
  virtual int getScreenTop();
  virtual int getScreenBottom();

  // --- world frame -------------------------------------------------------
  virtual void setWorldLeft(double v);
  virtual void setWorldRight(double v);
  virtual void setWorldTop(double v);
  virtual void setWorldBottom(double v);
  virtual double getWorldLeft();
  virtual double getWorldRight();
  virtual double getWorldTop();
  virtual double getWorldBottom();
  virtual int worldToScreenPixelX(double v);
  virtual int intWorldToScreenPixelX(int v);
  virtual int worldToScreenPixelY(double v);
  virtual int intWorldToScreenPixelY(int v);
  virtual double worldToScreenX(double v);
  virtual double worldToScreenY(double v);
  virtual double worldWidthToPixels(double v);
  virtual double worldHeightToPixels(double v);
  virtual int screenToWorldX(int v);
  virtual int screenToWorldY(int v);
  virtual int localToWorldX(int v);
  virtual int localToWorldY(int v);
  virtual Point getMouseWorldPosition();
  virtual void parentToWorld(int x, int y, int &worldX, int &worldY);

  // --- alpha, tooltip, font ---------------------------------------------------
  virtual void setAlpha(double alpha);
  virtual double getAlpha();
  virtual void setEffectiveAlpha(double alpha);
  virtual double getEffectiveAlpha();
  virtual void startHoverTimer();
  virtual void stopHoverTimer();
  virtual void updateHoverTimer();
  virtual void drawTooltip();
  virtual void setTooltip(bool enabled, const std::string &text);
  virtual void setTooltipDelay(double seconds);
  // Until a font is set, the window uses font table entry 2 (looked up on
  // first use, so creating windows does not load fonts).
  virtual Font *getFont();
  virtual void setFontIndex(int index);
  virtual void setFont(Font *font);

  // --- layout settings and flags -------------------------------------------
  virtual void setUseRelativePosition(bool x, bool y);
  virtual void setUseRelativeSize(bool w, bool h);
  virtual void setAlignment(int horizontal, int vertical);
  virtual int getHorizontalAlignment();
  virtual int getVerticalAlignment();
  virtual void setBringToFrontOnClick(bool flag);
  virtual void setInputTransparent(bool flag);
  virtual void setModal(bool flag);

  // --- tree ------------------------------------------------------------------
  virtual void addChild(Window *child);
  // Does nothing for a window that is not a child.
  virtual void removeChild(Window *child);
  // Appends without setting the child's parent.
  virtual void addChildAtBack(Window *child);
  virtual void queueBringToFrontByName(const std::string &name);
  virtual void queueBringToFront(Window *child);
  virtual void queueSendToBackByName(const std::string &name);
  virtual void queueSendToBack(Window *child);
  virtual void applyQueuedOrder();

  // --- hit testing, transition, drawing ------------------------------------
  // The point is in the parent's coordinates.
  virtual bool hitTest(int x, int y);
  virtual bool hitTestRelative(double rx, double ry);
  // Deletes the present transition and attaches the new one (null clears).
  virtual void setTransition(Transition *transition);
  virtual Transition *getTransition();
  virtual void drawAfterChildren();
  virtual void drawAfterDim();
  virtual void tick();
  virtual void draw();

  // --- mouse (points in the parent's coordinates) ----------------------------
  virtual void mouseMove(int x, int y, int button, bool moved);
  virtual void mouseDrag(int x, int y, int button, bool moved);
  virtual void mouseEnter(int x, int y, bool held);
  virtual void mouseLeave(int x, int y, bool held);
  virtual void mouseDown(int x, int y, int button);
  virtual void mouseUpInside(int x, int y, int button);
  virtual void mouseUpOutside(int x, int y, int button);
  // The point is already in this window's coordinates.
  virtual void dispatchMouseUp(int x, int y, int button);
  virtual void mouseReleasedOver(int x, int y, int button);

  // --- hooks, events, state ----------------------------------------------------
  virtual void onFocusGained();
  virtual void onFocusLost();
  virtual void onShow();
  virtual void onHide();
  // Passes the event to the children that were focused at the last tick, are
  // visible and have no transition.
  virtual void handleEvent(GuiEvent *event);
  virtual bool blocksChildInput();
  virtual bool isPressed();
  virtual void setFocused(bool focused);
  virtual bool isFocused();
  virtual void setVisible(bool visible);
  virtual bool isVisible();
  virtual void setDrawable(bool drawable);
  virtual void setAlwaysOnTop(bool onTop);
  virtual bool isAlwaysOnTop();
  virtual void setFocusLock(bool locked);
  virtual bool isFocusLocked();
  virtual void setName(const std::string &name);
  virtual std::string getName();
  // First direct child with exactly that name, or null.
  virtual Window *findChild(const std::string &name);
  virtual bool setChildVisible(const std::string &name, bool visible);
  virtual void layout();
  virtual void updateAlpha();
  // Unused slot; kept so the operation set stays complete.
  virtual void reservedHook();

  // Front (topmost) first.
  const std::vector<Window *> &getChildren() const { return children_; }
  Window *getParent() const { return parent_; }

protected:
  Window *parent_ = nullptr;
  Transition *transition_ = nullptr;
  std::string name_;
  int parentX_ = 0;
  int parentY_ = 0;
  int parentWidth_ = 100;
  int parentHeight_ = 100;
  bool useRelativeX_ = false;
  bool useRelativeY_ = false;
  bool useRelativeWidth_ = false;
  bool useRelativeHeight_ = false;
  int horizontalAlignment_ = AlignLeft;
  int verticalAlignment_ = AlignTop;
  bool bringToFrontOnClick_ = false;
  bool inputTransparent_ = false;
  bool modal_ = false;
  bool autoSize_ = true;
  bool dimBackground_ = false;
  double relativeX_ = 0.0;
  double relativeY_ = 0.0;
  double relativeWidth_ = 1.0;
  double relativeHeight_ = 1.0;
  int x_ = 0;
  int y_ = 0;
  int width_ = 100;
  int height_ = 100;
  double relativeMarginX_ = 0.0;
  double relativeMarginY_ = 0.0;
  int marginX_ = 0;
  int marginY_ = 0;
  double worldLeft_;
  double worldRight_;
  double worldTop_;
  double worldBottom_;
  double worldOriginX_;
  double worldOriginY_;
  double parentAlpha_ = 1.0;
  double alpha_ = 1.0;
  double effectiveAlpha_ = 1.0;
  bool tooltipEnabled_ = false;
  bool tooltipShowing_ = false;
  bool hoverTimerRunning_ = false;
  double hoverTime_ = 0.0;
  double tooltipDelay_ = 0.7;
  double tooltipX_ = 0.0;
  double tooltipY_ = 0.0;
  std::string tooltipText_ = "None";
  Font *font_ = nullptr;
  bool fontChosen_ = false;
  int hitShape_ = HitRectangle;
  int hitCircle_[3] = {0, 0, 0};
  int hitRect_[4] = {0, 0, 0, 0};
  double mouseRelX_ = 0.0;
  double mouseRelY_ = 0.0;
  bool hovered_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  bool focusedLastTick_ = false;
  bool visible_ = true;
  bool visibleLastTick_ = true;
  bool drawable_ = true;
  double pressTime_ = 0.0;
  bool alwaysOnTop_ = false;
  bool focusLocked_ = false;
  std::vector<Window *> children_;
  std::vector<Window *> bringToFrontQueue_;
  std::vector<Window *> sendToBackQueue_;

private:
  // Calls fn on a snapshot of the children (front to back, or back to
  // front), skipping any that stopped being a child before its turn, so
  // handlers may add, remove or delete windows. Returns false when this
  // window itself was deleted meanwhile; the caller must then return at once.
  template <typename Fn> bool walkChildren(bool frontToBack, Fn fn);
  bool isChild(const Window *w) const;
  void noteHeldBy(Window *holder);
  void releaseIfUnheld(Window *child);
  void eraseEverywhere(Window *child);

  // Windows whose child list or order queues hold this one.
  std::vector<Window *> holders_;
  // Cleared when the window is deleted; walks keep a copy to notice that.
  std::shared_ptr<bool> alive_;
};

// Shared hit tests of modal dialogs: a focus-locked dialog takes every point,
// one that is blocked (hidden or under a transition) none, a visible one
// every point; otherwise the base test.
bool modalHitTest(Window &window, int x, int y);
bool modalHitTestRelative(Window &window, double rx, double ry);
// The base event handling only: to the focused, visible children.
void passHandleEvent(Window &window, GuiEvent *event);

} // namespace HGUI
