// Hit tests, mouse and key dispatch, focus, modal windows, hover tooltips and
// windows added, removed or deleted while the tree is being walked.
#include <functional>
#include <memory>

#include "tests/gui/WindowTestFixture.h"

using namespace windowtest;
using HGUI::Window;
using Log = std::vector<std::string>;

namespace {

class WindowDispatchTest : public WindowTreeTest {};

TEST_F(WindowDispatchTest, HitShapesAndBlocking) {
  Window w;
  w.setX(10);
  w.setY(20);
  w.setSize(30, 40);
  EXPECT_TRUE(w.hitTest(10, 20));
  EXPECT_TRUE(w.hitTest(39, 59));
  EXPECT_FALSE(w.hitTest(40, 30));  // right edge excluded
  EXPECT_FALSE(w.hitTest(20, 60));

  w.setHitCircle(0, 0, 10);
  EXPECT_TRUE(w.hitTest(20, 20));    // distance exactly 10
  EXPECT_TRUE(w.hitTest(16, 28));    // 6, 8
  EXPECT_FALSE(w.hitTest(20, 21));   // 10.05
  w.setHitRect(5, 5, 10, 10);
  EXPECT_TRUE(w.hitTest(15, 25));
  EXPECT_FALSE(w.hitTest(20, 25));
  EXPECT_FALSE(w.hitTest(15, 30));
  w.setHitRect(0, 0, 30, 40);

  w.setInputTransparent(true);
  EXPECT_FALSE(w.hitTest(15, 25));
  w.setInputTransparent(false);
  w.setVisible(false);
  EXPECT_FALSE(w.hitTest(15, 25));
  w.setVisible(true);
  w.setTransition(new HGUI::Transition());
  EXPECT_FALSE(w.hitTest(15, 25));
  w.setTransition(nullptr);
  EXPECT_TRUE(w.hitTest(15, 25));

  // A parent under a transition blocks its children.
  Window parent;
  parent.addChild(&w);
  parent.setTransition(new HGUI::Transition());
  EXPECT_TRUE(w.isInputBlocked());
  EXPECT_FALSE(w.hitTest(15, 25));
}

TEST_F(WindowDispatchTest, ModalHitRules) {
  Window w;
  w.setSize(10, 10);
  w.setModal(true);
  EXPECT_TRUE(w.hitTest(500, 500));
  EXPECT_TRUE(w.hitTestRelative(7.0, -3.0));
  w.setVisible(false);
  EXPECT_FALSE(w.hitTest(5, 5));
  EXPECT_FALSE(w.hitTestRelative(0.5, 0.5));
  // Locked: takes the mouse even while hidden or under a transition.
  w.setFocusLock(true);
  EXPECT_TRUE(w.hitTest(500, 500));
  w.setTransition(new HGUI::Transition());  // also shows it
  EXPECT_TRUE(w.hitTest(500, 500));
  EXPECT_TRUE(w.hitTestRelative(9.0, 9.0));
  w.setInputTransparent(true);
  EXPECT_FALSE(w.hitTest(5, 5));

  Window plain;
  plain.setParentSize(200, 100);
  plain.setSize(100, 50);
  EXPECT_TRUE(plain.hitTestRelative(0.0, 0.0));
  EXPECT_FALSE(plain.hitTestRelative(0.5, 0.25));
}

// A dialog that takes the shared modal forms, as the game's dialogs do.
struct Dialog : RecordingWindow {
  using RecordingWindow::RecordingWindow;
  bool hitTest(int x, int y) override { return HGUI::modalHitTest(*this, x, y); }
  bool hitTestRelative(double rx, double ry) override {
    return HGUI::modalHitTestRelative(*this, rx, ry);
  }
  void handleEvent(GuiEvent *e) override {
    note("dialog event");
    HGUI::passHandleEvent(*this, e);
  }
};

TEST_F(WindowDispatchTest, SharedModalHelpers) {
  Dialog d("dialog", 100, 100, 50, 50);
  EXPECT_TRUE(d.hitTest(0, 0));
  EXPECT_TRUE(d.hitTestRelative(-1.0, 2.0));
  d.setVisible(false);
  EXPECT_FALSE(d.hitTest(120, 120));
  d.setFocusLock(true);
  EXPECT_TRUE(d.hitTest(0, 0));
  d.setFocusLock(false);
  d.setTransition(new HGUI::Transition());
  EXPECT_FALSE(d.hitTest(120, 120));
  EXPECT_FALSE(d.hitTestRelative(0.5, 0.5));
  d.setTransition(nullptr);

  RecordingWindow child("child");
  d.addChild(&child);
  child.setFocused(true);
  root->addChild(&d);
  d.setFocused(true);
  tick();
  callLog().clear();
  GuiEvent e;
  e.kind = GuiEvent::Character;
  root->handleEvent(&e);
  EXPECT_EQ((Log{"dialog:dialog event", "child:event 4"}), callLog());
}

TEST_F(WindowDispatchTest, PressDragOutAndBackReleaseOverAnother) {
  RecordingWindow a("a", 0, 0, 100, 100), b("b", 200, 0, 100, 100);
  root->addChild(&a);
  root->addChild(&b);
  tick();
  callLog().clear();

  step(50, 50, false);
  EXPECT_EQ((Log{"a:move 50,50", "a:enter"}), callLog());
  callLog().clear();

  step(50, 50, true);
  EXPECT_EQ((Log{"a:down 50,50", "a:focusGained", "a:drag 50,50"}), callLog());
  EXPECT_TRUE(a.isPressed());
  EXPECT_TRUE(a.isFocused());
  EXPECT_TRUE(root->isPressed());
  callLog().clear();

  step(150, 50, true);  // out, over nothing
  EXPECT_EQ((Log{"a:drag 150,50", "a:leave held"}), callLog());
  callLog().clear();
  step(60, 50, true);   // back
  EXPECT_EQ((Log{"a:drag 60,50", "a:enter held"}), callLog());
  callLog().clear();
  step(250, 50, true);  // over b, which is in front
  EXPECT_EQ((Log{"b:enter held", "a:drag 250,50", "a:leave held"}), callLog());
  callLog().clear();

  step(250, 50, false);
  EXPECT_EQ((Log{"b:releasedOver", "a:upOutside", "b:move 250,50"}), callLog());
  EXPECT_FALSE(a.isPressed());
  EXPECT_FALSE(root->isPressed());
  EXPECT_TRUE(a.isFocused());  // the press gave the focus; the release keeps it
}

TEST_F(WindowDispatchTest, PressAndReleaseOnTheSameWindowNestedCoordinates) {
  RecordingWindow panel("panel", 100, 100, 200, 200), button("button", 20, 10, 50, 20);
  root->addChild(&panel);
  panel.addChild(&button);
  tick();
  callLog().clear();
  step(130, 120, true);
  step(130, 120, false);
  EXPECT_EQ((Log{"panel:down 130,120", "button:down 30,20", "button:focusGained",
                 "panel:focusGained", "panel:drag 130,120", "button:drag 30,20",
                 "button:enter held", "panel:enter held", "panel:upInside", "button:upInside",
                 "panel:move 130,120", "button:move 30,20"}),
            callLog());
}

TEST_F(WindowDispatchTest, MouseOffScreen) {
  RecordingWindow a("a", 0, 0, 100, 100);
  root->addChild(&a);
  step(50, 50, false);
  step(50, 50, true);
  callLog().clear();
  // Dragged off the screen and released there: released outside.
  step(-5, 50, true);
  step(-5, 50, false);
  EXPECT_EQ((Log{"a:drag -5,50", "a:leave held", "a:upOutside"}), callLog());
  callLog().clear();

  // A press off screen starts nothing, and its drags go nowhere.
  step(900, 50, true);
  step(50, 50, true);
  EXPECT_EQ(Log{}, callLog());
  EXPECT_FALSE(root->isPressed());
  step(51, 50, false);
  EXPECT_EQ((Log{"a:move 51,50", "a:enter"}), callLog());
}

TEST_F(WindowDispatchTest, FrontmostOverlappingChildTakesThePressAndComesForward) {
  RecordingWindow back("back", 0, 0, 100, 100), front("front", 50, 50, 100, 100);
  root->addChild(&back);
  root->addChild(&front);
  back.setBringToFrontOnClick(true);
  tick();
  step(20, 20, true);
  step(20, 20, false);
  EXPECT_EQ(&back, root->getChildren().front());  // at once, not queued
  callLog().clear();

  step(75, 75, true);  // both cover it; back is in front now
  EXPECT_EQ("back:down 75,75", callLog()[0]);
  EXPECT_EQ(0, std::count(callLog().begin(), callLog().end(), "front:down 75,75"));
  EXPECT_TRUE(back.isFocused());
  EXPECT_FALSE(front.isFocused());

  // A press on the other one takes the focus away.
  step(75, 75, false);
  callLog().clear();
  step(140, 140, true);
  EXPECT_EQ((Log{"back:focusLost", "front:down 140,140", "front:focusGained", "back:leave held",
                 "front:drag 140,140", "front:enter held"}),
            callLog());
}

TEST_F(WindowDispatchTest, FocusLockKeepsTheWindowFocusedButNotItsChildren) {
  RecordingWindow screen("screen", 0, 0, 300, 300), field("field", 10, 10, 50, 20),
      other("other", 400, 0, 100, 100);
  root->addChild(&screen);
  root->addChild(&other);
  screen.addChild(&field);
  screen.setFocusLock(true);
  field.setFocused(true);
  EXPECT_TRUE(screen.isFocused());
  callLog().clear();

  step(450, 50, true);  // press elsewhere
  EXPECT_TRUE(screen.isFocused());
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(0, std::count(callLog().begin(), callLog().end(), "screen:focusLost"));
  EXPECT_EQ(1, std::count(callLog().begin(), callLog().end(), "field:focusLost"));

  screen.setFocusLock(false);
  EXPECT_FALSE(screen.isFocused());
  EXPECT_EQ("screen:focusLost", callLog().back());
}

TEST_F(WindowDispatchTest, ModalWindowTakesEveryPressWhileShown) {
  RecordingWindow behind("behind", 0, 0, 800, 600), dialog("dialog", 300, 200, 200, 100);
  root->addChild(&behind);
  root->addChild(&dialog);
  dialog.setModal(true);
  behind.setFocused(true);
  tick();
  callLog().clear();
  step(10, 10, true);
  step(10, 10, false);
  EXPECT_EQ("dialog:down 10,10", callLog()[0]);
  EXPECT_EQ(0, std::count(callLog().begin(), callLog().end(), "behind:down 10,10"));
  EXPECT_FALSE(behind.isFocused());

  // While it comes in through a transition it takes nothing.
  dialog.setTransition(new HGUI::Transition());
  callLog().clear();
  step(10, 10, true);
  EXPECT_EQ((Log{"dialog:focusLost", "behind:down 10,10", "behind:focusGained"}),
            Log(callLog().begin(), callLog().begin() + 3));
  step(10, 10, false);

  // Hidden: nothing either, unless it is focus-locked.
  dialog.setTransition(nullptr);
  dialog.setVisible(false);
  dialog.setFocusLock(true);
  callLog().clear();
  step(10, 10, true);
  EXPECT_EQ("dialog:down 10,10", callLog()[0]);
}

TEST_F(WindowDispatchTest, KeysGoToWindowsFocusedAtTheLastTick) {
  RecordingWindow a("a"), b("b"), inner("inner"), moving("moving");
  root->addChild(&a);
  root->addChild(&b);
  root->addChild(&moving);
  a.addChild(&inner);
  a.setFocused(true);
  inner.setFocused(true);
  b.setFocused(true);
  b.setVisible(false);
  moving.setFocused(true);
  moving.setTransition(new HGUI::Transition());
  tick();
  b.setVisible(true);
  callLog().clear();
  GuiEvent e;
  e.kind = GuiEvent::KeyDown;
  root->handleEvent(&e);
  // b is visible and was focused at the tick; moving has a transition.
  EXPECT_EQ((Log{"b:event 5", "a:event 5", "inner:event 5"}), callLog());
}

TEST_F(WindowDispatchTest, BlockingWindowReleasesItsPressedChildren) {
  struct Blocker : RecordingWindow {
    using RecordingWindow::RecordingWindow;
    bool blocking = false;
    bool blocksChildInput() override { return blocking; }
  } panel("panel", 0, 0, 300, 300);
  RecordingWindow knob("knob", 10, 10, 20, 20);
  root->addChild(&panel);
  panel.addChild(&knob);
  tick();
  step(15, 15, true);
  EXPECT_TRUE(knob.isPressed());
  panel.blocking = true;
  callLog().clear();
  step(40, 40, true);
  EXPECT_EQ((Log{"panel:drag 40,40", "knob:upOutside"}), callLog());
  EXPECT_FALSE(knob.isPressed());
}

TEST_F(WindowDispatchTest, HoverTooltipAfterTheDelayWhereTheMouseWas) {
  RecordingWindow a("a", 100, 100, 200, 100);
  root->addChild(&a);
  a.setTooltip(true, "Helpful");
  step(140, 130, false);  // enters; the timer starts
  ticks(33);              // 0.68 s: not yet
  EXPECT_FALSE(a.isTooltipShowing());
  EXPECT_FALSE(manager->getTooltip()->isVisible());
  ticks(2);
  EXPECT_TRUE(a.isTooltipShowing());
  HGUI::Tooltip *tip = manager->getTooltip();
  EXPECT_TRUE(tip->isVisible());
  EXPECT_EQ("Helpful", tip->getText());
  EXPECT_EQ(140, tip->getX());
  EXPECT_EQ(130 + 35, tip->getY());

  // It stays where the mouse was when it became due.
  step(200, 150, false);
  EXPECT_EQ(140, tip->getX());
  // Leaving stops it; the next tick hides the box.
  step(500, 500, false);
  EXPECT_FALSE(a.isTooltipShowing());
  EXPECT_FALSE(tip->isVisible());

  // Entering with the button held starts no timer.
  step(500, 500, true);
  step(150, 150, true);
  ticks(60);
  EXPECT_FALSE(a.isTooltipShowing());
}

TEST_F(WindowDispatchTest, PressTimeAdvancesByTheFrameTime) {
  RecordingWindow a("a");
  root->addChild(&a);
  step(10, 10, true, 20);
  step(10, 10, true, 30);
  step(10, 10, true, 500);  // clamped to 0.04
  EXPECT_NEAR(0.02 + 0.03 + 0.04, a.getPressTime(), 1e-9);
}

// --- windows changing the tree while it is walked ---------------------------

struct Scripted : RecordingWindow {
  using RecordingWindow::RecordingWindow;
  std::function<void()> onDown, onUpdate, onEvent;
  void mouseDown(int x, int y, int b) override {
    RecordingWindow::mouseDown(x, y, b);
    if (onDown)
      onDown();
  }
  void update() override {
    Window::update();
    note("update");
    if (onUpdate)
      onUpdate();
  }
  void handleEvent(GuiEvent *e) override {
    note("event");
    if (onEvent)
      onEvent();
  }
};

TEST_F(WindowDispatchTest, PressHandlerDeletesSiblingsItselfAndItsParent) {
  // A plain recording panel: nothing of it runs after its base press.
  auto panel = std::make_unique<RecordingWindow>("panel", 0, 0, 400, 400);
  auto front = std::make_unique<Scripted>("front", 0, 0, 100, 100);
  auto later = std::make_unique<Scripted>("later", 200, 0, 100, 100);
  root->addChild(panel.get());
  panel->addChild(later.get());
  panel->addChild(front.get());
  tick();
  // The hit child deletes a sibling the walk has not reached yet.
  front->onDown = [&] { later.reset(); };
  step(10, 10, true);
  step(10, 10, false);
  EXPECT_EQ(1u, panel->getChildren().size());

  // Then itself, then the whole panel.
  front->onDown = [&] { front.reset(); };
  step(10, 10, true);
  step(10, 10, false);
  EXPECT_TRUE(panel->getChildren().empty());
  auto button = std::make_unique<Scripted>("button", 0, 0, 50, 50);
  panel->addChild(button.get());
  button->onDown = [&] { panel.reset(); };
  step(10, 10, true);
  step(10, 10, false);
  EXPECT_TRUE(root->getChildren().empty());
  EXPECT_EQ(nullptr, button->getParent());
}

TEST_F(WindowDispatchTest, TickAndEventHandlersChangeTheTree) {
  auto a = std::make_unique<Scripted>("a");
  auto b = std::make_unique<Scripted>("b");
  auto c = std::make_unique<Scripted>("c");
  auto added = std::make_unique<Scripted>("added");
  root->addChild(a.get());
  root->addChild(b.get());
  root->addChild(c.get());  // ticked back to front: a, b, c
  a->onUpdate = [&] {
    b.reset();
    root->addChild(added.get());
    a->onUpdate = nullptr;
  };
  tick();
  EXPECT_EQ((Log{"a:update", "c:update"}), callLog());
  callLog().clear();
  tick();
  EXPECT_EQ((Log{"a:update", "c:update", "added:update"}), callLog());

  // A key handler removing and deleting the windows the event goes to.
  a->setFocused(true);
  c->setFocused(true);
  added->setFocused(true);
  tick();
  added->onEvent = [&] {
    c.reset();
    root->removeChild(a.get());
  };
  callLog().clear();
  GuiEvent e;
  e.kind = GuiEvent::KeyDown;
  root->handleEvent(&e);
  EXPECT_EQ((Log{"added:event"}), callLog());

  // Deleting queued and listed windows leaves no stale entries.
  root->addChild(a.get());
  root->queueBringToFront(a.get());
  root->queueSendToBack(added.get());
  a.reset();
  added.reset();
  tick();
  EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(WindowDispatchTest, DeletedParentLeavesItsChildrenUnattached) {
  RecordingWindow child("child");
  auto parent = std::make_unique<Window>();
  parent->addChild(&child);
  parent->queueBringToFront(&child);
  parent.reset();
  EXPECT_EQ(nullptr, child.getParent());
  // The child can join another parent and later go away cleanly.
  root->addChild(&child);
  tick();
}

} // namespace
