// Layout, conversions, world frame and child order of the window base.
#include "tests/gui/WindowTestFixture.h"

using namespace windowtest;
using HGUI::Window;

namespace {

class LayoutTest : public WindowTreeTest {};

// One row of the alignment table: the alignment codes, which axes use fractions, the parent's
// size, the settings in both units, and the rectangle expected after layout. Each test window gets
// a single flag for position and one for size, applied to both axes.
struct LayoutCase {
  const char *what;
  // In the rows below, 0 and 1 put the window at the left and right, 2 and 3 at the top and
  // bottom, and 4 centres it on either axis.
  int horizontal, vertical;
  bool relativePosition, relativeSize;
  int parentW, parentH;
  // Pixel settings (used when the axis is in pixels).
  int marginX, marginY, width, height;
  // Relative settings (used when the axis is relative).
  double relMarginX, relMarginY, relWidth, relHeight;
  int x, y, w, h;
};

// Fractions are taken of the parent and rounded with halves going up. In the "left top, relative"
// row, 0.1 of 333 is 33.3 and gives 33, while 0.5 of 101 is 50.5 and gives 51. Centred rows ignore
// relative margins too: the 0.3 in the last row plays no part in 50 and 38.
const LayoutCase kLayout[] = {
    {"left top, pixels", 0, 2, false, false, 200, 100, 10, 20, 50, 30, 0, 0, 0, 0, 10, 20, 50, 30},
    {"right bottom, pixels", 1, 3, false, false, 200, 100, 10, 5, 50, 30, 0, 0, 0, 0, 140, 65, 50,
     30},
    // 49.5 and 34.5 go up; the margins are ignored.
    {"centred, pixels", 4, 4, false, false, 200, 100, 7, 7, 101, 31, 0, 0, 0, 0, 50, 35, 101, 31},
    // -0.5 goes up to 0 as well.
    {"centred, wider than the parent", 4, 4, false, false, 100, 100, 0, 0, 101, 101, 0, 0, 0, 0, 0,
     0, 101, 101},
    {"left top, relative", 0, 2, true, true, 333, 101, 0, 0, 0, 0, 0.1, 0.2, 0.25, 0.5, 33, 20, 83,
     51},
    // Relative right: 1 - 0.25 - 0.125 = 0.625 of 204 = 127.5, up to 128,
    // where pixel units would give 204 - 26 - 51 = 127.
    {"right bottom, relative", 1, 3, true, true, 204, 80, 0, 0, 0, 0, 0.125, 0.25, 0.25, 0.5, 128,
     20, 51, 40},
    {"right, relative size only", 1, 2, false, true, 204, 80, 26, 0, 0, 0, 0, 0, 0.25, 0.5, 127,
     0, 51, 40},
    {"centred, relative", 4, 4, true, true, 201, 100, 0, 0, 0, 0, 0.3, 0.3, 0.5, 0.25, 50, 38, 101,
     25},
};

TEST_F(LayoutTest, AlignmentTableInPixelAndRelativeUnits) {
  for (const LayoutCase &c : kLayout) {
    SCOPED_TRACE(c.what);
    Window w;
    // The window has no parent in this test, so the size that its fractions and far edges are
    // measured from is given by hand.
    w.setParentSize(c.parentW, c.parentH);
    w.setUseRelativePosition(c.relativePosition, c.relativePosition);
    w.setUseRelativeSize(c.relativeSize, c.relativeSize);
    w.setAlignment(c.horizontal, c.vertical);
    // Only the setter for the row's own unit is called, so the zeros in the unused columns never
    // reach the window.
    if (c.relativePosition)
      w.setRelativeMargins(c.relMarginX, c.relMarginY);
    else
      w.setMargins(c.marginX, c.marginY);
    if (c.relativeSize)
      w.setRelativeSize(c.relWidth, c.relHeight);
    else
      w.setSize(c.width, c.height);
    // The window is not in the root's tree, so a tick would not reach it and the layout is run
    // directly.
    w.update();
    EXPECT_EQ(c.x, w.getX());
    EXPECT_EQ(c.y, w.getY());
    EXPECT_EQ(c.w, w.getWidth());
    EXPECT_EQ(c.h, w.getHeight());
    // The other unit follows.
    if (!c.relativeSize)
      EXPECT_DOUBLE_EQ(double(c.width) / c.parentW, w.getRelativeWidth());
  }
}

TEST_F(LayoutTest, NoAlignmentKeepsThePositionOrFollowsTheRelativeOne) {
  Window w;
  w.setParentSize(200, 100);
  // With these codes the axis is not aligned to anything, so update() must leave positions from
  // setX() and setY() alone, even a negative one.
  w.setAlignment(5, 7);
  w.setX(37);
  w.setY(-12);
  w.update();
  EXPECT_EQ(37, w.getX());
  EXPECT_EQ(-12, w.getY());
  EXPECT_DOUBLE_EQ(37.0 / 200, w.getRelativeX());

  w.setUseRelativePosition(true, true);
  w.setRelativePosition(0.25, 0.5);
  // The pixel value follows the setter at once, with no update: 0.25 of 200 is 50.
  EXPECT_EQ(50, w.getX());
  // The fraction is now the master value, so a new parent size moves the window at the next
  // update: 0.25 of 400 is 100 and 0.5 of 300 is 150.
  w.setParentSize(400, 300);
  w.update();
  EXPECT_EQ(100, w.getX());
  EXPECT_EQ(150, w.getY());
}

TEST_F(LayoutTest, ChildrenFollowTheirParentEachTick) {
  Window parent, child;
  parent.setMargins(30, 40);
  parent.setSize(400, 200);
  root->addChild(&parent);
  parent.addChild(&child);
  child.setUseRelativeSize(true, true);
  child.setRelativeSize(0.5, 0.25);
  child.setAlignment(1, 3);
  child.setMargins(10, 10);
  parent.setAlpha(0.5);
  child.setAlpha(0.5);
  tick();
  // Half of 400 is 200 and a quarter of 200 is 50. The right and bottom margins of 10 then leave x
  // at 400 - 200 - 10 = 190 and y at 200 - 50 - 10 = 140.
  EXPECT_EQ(200, child.getWidth());
  EXPECT_EQ(50, child.getHeight());
  EXPECT_EQ(190, child.getX());
  EXPECT_EQ(140, child.getY());
  // Screen coordinates add the parent's own offset of 30, 40 to the child's position, and
  // effective alpha multiplies down the tree, 0.5 by 0.5.
  EXPECT_EQ(30 + 190, child.getScreenLeft());
  EXPECT_EQ(40 + 140 + 50, child.getScreenBottom());
  EXPECT_DOUBLE_EQ(0.25, child.getEffectiveAlpha());

  // The parent grows; the child follows at the next tick.
  parent.setSize(600, 200);
  tick();
  EXPECT_EQ(300, child.getWidth());
  EXPECT_EQ(290, child.getX());
}

TEST_F(LayoutTest, ConversionsRoundHalvesUpAndSurviveZeroSizes) {
  Window w;
  w.setParentSize(101, 100);
  EXPECT_EQ(51, w.relToPixelsX(0.5));       // 50.5
  // A half goes up towards positive infinity, not away from zero, so -0.5 becomes 0 where
  // std::round would give -1.
  EXPECT_EQ(0, w.relToPixelsY(-0.005));     // -0.5
  EXPECT_EQ(-1, w.relToPixelsY(-0.0051));   // -0.51
  EXPECT_DOUBLE_EQ(0.5, w.pixelsToRelY(50));
  w.setSize(10, 4);
  // The local conversions measure against the window's own 10 by 4, not the parent's 101 by 100.
  EXPECT_EQ(3, w.localRelToPixelsX(0.25));  // 2.5
  EXPECT_DOUBLE_EQ(0.25, w.localPixelsToRelHeight(1));

  // A window sized to nothing, in a parent of no size: fractions are 0, not
  // infinities that would wreck the next layout.
  w.setParentSize(0, 0);
  // Had this stored 50 / 0 as the fraction, the later update would multiply infinity by a width of
  // 0 and have no number to turn into pixels.
  w.setX(50);
  EXPECT_EQ(0.0, w.getRelativeX());
  w.setSize(0, 0);
  EXPECT_EQ(0.0, w.localPixelsToRelX(5));
  w.setUseRelativePosition(true, true);
  w.update();
  EXPECT_EQ(0, w.getX());
}

TEST_F(LayoutTest, SettersKeepBothUnitsAndClearAutoSize) {
  // Exposes the protected flag, which starts true and is cleared by setting a size.
  struct Probe : Window {
    bool autoSize() const { return autoSize_; }
  } w;
  w.setParentSize(200, 50);
  EXPECT_TRUE(w.autoSize());
  w.setRelativeWidth(0.5);
  EXPECT_EQ(100, w.getWidth());
  EXPECT_FALSE(w.autoSize());
  w.setHeight(20);
  EXPECT_DOUBLE_EQ(0.4, w.getRelativeHeight());
  // One margin is set as a fraction and the other in pixels without switching units. Since each
  // setter keeps both forms, 0.1 of 200 still arrives as 20 pixels.
  w.setRelativeMarginX(0.1);
  w.setMarginY(5);
  w.update();
  EXPECT_EQ(20, w.getX());
  EXPECT_EQ(5, w.getY());

  manager->setScreenSize(801, 601);
  w.setSize(100, 50);
  w.centreOnScreenX();
  w.centreOnScreenY();
  w.update();
  // Centring on the screen uses the manager's size, not the parent's 200 by 50, and drops the
  // half: 350.5 becomes 350. Centred alignment would round it up.
  EXPECT_EQ(350, w.getX());  // 701 / 2 toward zero
  EXPECT_EQ(275, w.getY());
}

TEST_F(LayoutTest, OperationsAreSeparatelyOverridable) {
  struct Custom : Window {
    int relToPixelsX(double) override { return 7; }
    int getScreenX() override { return 1234; }
  } w;
  w.setParentSize(100, 100);
  // Overriding the position conversion must not change the width conversion, which still gives 0.5
  // of 100.
  EXPECT_EQ(7, w.relToPixelsX(0.5));
  EXPECT_EQ(50, w.relToPixelsWidth(0.5));
  // The left, absolute and right positions all have to go through the virtual getScreenX(), so one
  // override moves them together.
  EXPECT_EQ(1234, w.getScreenLeft());
  EXPECT_EQ(1234, w.getAbsoluteX());
  EXPECT_EQ(1234 + 100, w.getScreenRight());
}

TEST_F(LayoutTest, WorldFrame) {
  struct Probe : Window {
    double originX() const { return worldOriginX_; }
  };
  // Set before the window is made, so its initial frame has this size to come from: 801 / 2 gives
  // 400 and 601 / 2 gives 300.
  manager->setScreenSize(801, 601);
  Probe w;
  // The default frame is centred on the settings' screen, halved toward zero.
  EXPECT_EQ(-400.0, w.getWorldLeft());
  EXPECT_EQ(400.0, w.getWorldRight());
  EXPECT_EQ(-300.0, w.getWorldTop());
  EXPECT_EQ(300.0, w.getWorldBottom());

  w.setParentPosition(100, 50);
  w.setSize(200, 100);
  w.setWorldLeft(-100);
  // The origin is the screen position of world zero at one pixel per unit: the parent position 100
  // minus the world left of -100.
  EXPECT_EQ(200.0, w.originX());
  w.setWorldRight(300);  // origin left stale
  w.setWorldTop(-50);
  w.setWorldBottom(50);
  // The frame spans 400 units across 200 pixels, a scale of 0.5, so world 0 lies 100 units from
  // the left edge and lands at 100 + 50 = 150. Vertically 100 units cover 100 pixels, and 0 lands
  // at 50 + 50 = 100.
  EXPECT_DOUBLE_EQ(150.0, w.worldToScreenX(0));
  EXPECT_DOUBLE_EQ(100.0, w.worldToScreenY(0));
  EXPECT_EQ(151, w.worldToScreenPixelX(1.0));  // 150.5 goes up
  EXPECT_EQ(100, w.intWorldToScreenPixelY(0));
  EXPECT_DOUBLE_EQ(50.0, w.worldWidthToPixels(100));
  EXPECT_DOUBLE_EQ(100.0, w.worldHeightToPixels(100));
  // Screen to world does not scale.
  EXPECT_EQ(-50, w.screenToWorldX(150));
  // Only the origin is subtracted, 60 - 100 here, so with a scale other than 1 this is not the
  // inverse of worldToScreen: world 0 maps to x 150, yet 150 maps back to -50.
  EXPECT_EQ(-40, w.screenToWorldY(60));
  EXPECT_EQ(-90, w.localToWorldX(10));
  int wx = 0, wy = 0;
  w.parentToWorld(5, 6, wx, wy);
  EXPECT_EQ(5 + 100 - 100 - 100, wx);
  EXPECT_EQ(6 + 50 - 50 - 50, wy);

  manager->pollMouse(120, 70, false);
  Point p = w.getMouseWorldPosition();
  // The mouse takes the same unscaled path: 120 - 200 and 70 - 100.
  EXPECT_EQ(-80.0, p.x);
  EXPECT_EQ(-30.0, p.y);
}

// --- child order -------------------------------------------------------------

std::vector<std::string> names(Window &w) {
  std::vector<std::string> out;
  // The list runs from front to back, so the first name is the frontmost child.
  for (Window *c : w.getChildren())
    out.push_back(c->getName());
  return out;
}

TEST_F(LayoutTest, InsertionKeepsAlwaysOnTopChildrenInFront) {
  Window parent;
  RecordingWindow top1("top1"), top2("top2"), a("a"), b("b"), top3("top3");
  top1.setAlwaysOnTop(true);
  top2.setAlwaysOnTop(true);
  top3.setAlwaysOnTop(true);
  parent.addChild(&top1);
  parent.addChild(&top2);
  parent.addChild(&a);
  // A new always-on-top child goes to the very front, an ordinary one just behind the last
  // always-on-top child. That is why a comes third here and b later slips in before a.
  EXPECT_EQ((std::vector<std::string>{"top2", "top1", "a"}), names(parent));
  parent.addChild(&b);
  EXPECT_EQ((std::vector<std::string>{"top2", "top1", "b", "a"}), names(parent));
  parent.addChild(&top3);
  EXPECT_EQ("top3", names(parent)[0]);
  EXPECT_EQ(&parent, a.getParent());

  parent.bringChildToFront(&a);
  // Bringing an ordinary child forward stops behind the always-on-top group.
  EXPECT_EQ((std::vector<std::string>{"top3", "top2", "top1", "a", "b"}), names(parent));
  parent.sendChildToBack(&top2);
  // Sending to the back has no such limit: an always-on-top child ends up behind the ordinary
  // ones.
  EXPECT_EQ((std::vector<std::string>{"top3", "top1", "a", "b", "top2"}), names(parent));
  parent.bringChildToFront(nullptr);
  EXPECT_EQ(5u, parent.getChildren().size());

  // Back insertion does not set the parent.
  RecordingWindow c("c");
  parent.addChildAtBack(&c);
  EXPECT_EQ("c", names(parent).back());
  EXPECT_EQ(nullptr, c.getParent());
}

TEST_F(LayoutTest, QueuedOrderIsAppliedAtTheEndOfTheTick) {
  RecordingWindow a("a"), b("b"), c("c");
  root->addChild(&a);
  root->addChild(&b);
  root->addChild(&c);
  root->queueBringToFrontByName("a");
  root->queueSendToBack(&c);
  root->queueBringToFront(nullptr);
  root->queueBringToFrontByName("nobody");
  // Each child was added in front of the one before, and the queued requests have not moved
  // anything yet. The null and the unknown name are ignored.
  EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), names(*root));
  tick();
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), names(*root));
}

TEST_F(LayoutTest, FindChildIsExactAndNotRecursive) {
  RecordingWindow a("panel"), grandchild("deep");
  root->addChild(&a);
  a.addChild(&grandchild);
  EXPECT_EQ(&a, root->findChild("panel"));
  EXPECT_EQ(nullptr, root->findChild("Panel"));
  EXPECT_EQ(nullptr, root->findChild("deep"));
  EXPECT_FALSE(root->setChildVisible("deep", false));
  EXPECT_TRUE(grandchild.isVisible());
  EXPECT_TRUE(root->setChildVisible("panel", false));
  EXPECT_FALSE(a.isVisible());
  // The single entry also shows that hiding the panel sends no hide notice to its child.
  EXPECT_EQ((std::vector<std::string>{"panel:hide"}), callLog());
}

TEST_F(LayoutTest, RemovingAWindowThatIsNotAChildChangesNothing) {
  RecordingWindow a("a"), b("b"), stranger("stranger");
  Window other;
  root->addChild(&a);
  other.addChild(&stranger);
  root->removeChild(&stranger);
  // The stranger must keep its link to its real parent, or it would stay in that list while
  // claiming to have none.
  EXPECT_EQ(&other, stranger.getParent());
  EXPECT_EQ(1u, other.getChildren().size());
  root->removeChild(nullptr);

  // Removing a child also drops its queued reorders, so it cannot come back.
  root->addChild(&b);
  root->queueBringToFront(&a);
  root->removeChild(&a);
  EXPECT_EQ(nullptr, a.getParent());
  tick();
  EXPECT_EQ((std::vector<std::string>{"b"}), names(*root));
}

TEST_F(LayoutTest, VisibilityAndFocusAreSeenFromTheNextTick) {
  RecordingWindow a("a");
  root->addChild(&a);
  a.setVisible(false);
  tick();
  a.setVisible(true);
  a.setFocused(true);
  GuiEvent key;
  key.kind = GuiEvent::KeyDown;
  root->handleEvent(&key);
  // The show and focus notices come at once, but no key event does: a is visible by now, yet it
  // was not focused at the last tick, and keys go to the windows focused then.
  EXPECT_EQ((std::vector<std::string>{"a:hide", "a:show", "a:focusGained"}), callLog());
  tick();
  root->handleEvent(&key);
  EXPECT_EQ("a:event 5", callLog().back());
}

} // namespace
