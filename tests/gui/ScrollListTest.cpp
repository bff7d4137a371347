// Scrollable and ListBox: which bars show for which content, thumb
// geometry and dragging, paging by the track (held too), arrows, wheel and
// keys; list rows selected by click, keys and code, revealed whole, with
// the selection's listener calls; columns aligned and partly visible rows
// left out, read back.
#include "gui/text/Font.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Scrollable.h"
#include "tests/gui/ValueWidgetTestSupport.h"

using namespace valuetest;

namespace {

const Rgba kWhite{255, 255, 255, 255};

class ScrollableTest : public ValueWidgetTest {
protected:
  // A scrollable at (20, 20) on screen.
  void place(HGUI::Scrollable &s, int w, int h, int contentW, int contentH) {
    s.setMargins(20, 20);
    s.setSize(w, h);
    s.setContentWidth(contentW);
    s.setContentHeight(contentH);
    root->addChild(&s);
    at(230, 170, false);
  }
};

TEST_F(ScrollableTest, ChoosesItsBarsByTheContent) {
  struct Case {
    int contentW, contentH;
    bool vertical, horizontal;
    int viewW, viewH;
  };
  // The vertical bar is 12 wide, the horizontal 12 high.
  const Case cases[] = {
      {100, 100, false, false, 100, 100}, {80, 150, true, false, 88, 100}, {150, 80, false, true, 100, 88},
      {150, 95, true, true, 88, 88},      {95, 150, true, true, 88, 88},   {150, 150, true, true, 88, 88},
      {0, 0, false, false, 100, 100},
      // The vertical bar narrows the view below content as wide as the
      // window, which then needs the horizontal bar as well.
      {100, 150, true, true, 88, 88},
  };
  for (const Case &c : cases) {
    HGUI::Scrollable s;
    place(s, 100, 100, c.contentW, c.contentH);
    SCOPED_TRACE(std::to_string(c.contentW) + " x " + std::to_string(c.contentH));
    EXPECT_EQ(c.vertical, s.hasVerticalBar());
    EXPECT_EQ(c.horizontal, s.hasHorizontalBar());
    EXPECT_EQ(c.viewW, s.getViewWidth());
    EXPECT_EQ(c.viewH, s.getViewHeight());
    // The arrow buttons show with their bar, in its ends.
    int visible = 0;
    for (HGUI::Window *arrow : s.getChildren())
      visible += arrow->isVisible();
    EXPECT_EQ(2 * c.vertical + 2 * c.horizontal, visible);
  }
}

TEST_F(ScrollableTest, ScrollOffsetsStayInsideTheContent) {
  HGUI::Scrollable s;
  place(s, 100, 100, 0, 300);
  s.setScrollY(-20);
  EXPECT_EQ(0, s.getScrollY());
  s.setScrollY(10000);
  EXPECT_EQ(200, s.getScrollY());
  s.setScrollX(50);
  EXPECT_EQ(0, s.getScrollX());
  s.setContentHeight(80);
  tick();
  s.setScrollY(30);
  EXPECT_EQ(0, s.getScrollY());
  s.scrollToTop();
  EXPECT_EQ(0, s.getScrollY());
}

TEST_F(ScrollableTest, DraggingTheThumbScrollsByTheTrackScale) {
  // Track 100 - 20 - 20 = 60 px over content 300: the thumb is 20 long.
  HGUI::Scrollable s;
  place(s, 100, 100, 0, 300);
  EXPECT_EQ(20, s.getThumbTop());
  EXPECT_EQ(40, s.getThumbBottom());
  at(114, 50, true); // on the thumb
  EXPECT_EQ(0, s.getScrollY());
  at(114, 60, true);
  EXPECT_EQ(50, s.getScrollY());
  EXPECT_EQ(30, s.getThumbTop());
  // Far sideways the content snaps back, and follows again on return.
  at(114 + 160, 60, true);
  EXPECT_EQ(0, s.getScrollY());
  at(114 - 70, 66, true);
  EXPECT_EQ(80, s.getScrollY());
  at(114, 500, true);
  EXPECT_EQ(200, s.getScrollY());
  at(114, 500, false);
  at(114, 30, false);
  EXPECT_EQ(200, s.getScrollY()) << "the drag ended with the release";
}

TEST_F(ScrollableTest, HorizontalThumbAndTrack) {
  // Track 100 - 20 - 20 = 60 px over content 400: thumb 15 long.
  HGUI::Scrollable s;
  place(s, 100, 100, 400, 0);
  ASSERT_TRUE(s.hasHorizontalBar());
  EXPECT_EQ(20, s.getThumbLeft());
  EXPECT_EQ(35, s.getThumbRight());
  at(20 + 25, 20 + 94, true);
  at(20 + 40, 20 + 94, true);
  EXPECT_EQ(100, s.getScrollX());
  at(20 + 40, 20 + 94, false);
  at(20 + 70, 20 + 94, true); // the track right of the thumb: one page
  EXPECT_EQ(200, s.getScrollX());
  at(20 + 70, 20 + 94, false);
  at(20 + 21, 20 + 94, true); // left of the thumb
  EXPECT_EQ(100, s.getScrollX());
  at(20 + 21, 20 + 94, false);
}

TEST_F(ScrollableTest, HoldingTheTrackPagesUntilTheThumbPassesThePointer) {
  // Content 1000 over a 60 px track: the thumb is 6 long.
  HGUI::Scrollable s;
  place(s, 100, 100, 0, 1000);
  at(114, 90, true); // local y 70, below the thumb
  EXPECT_EQ(100, s.getScrollY());
  std::vector<int> pageTimes;
  int last = 100;
  for (int ms = 20; ms <= 3000; ms += 20) {
    at(114, 90, true);
    if (s.getScrollY() != last) {
      pageTimes.push_back(ms);
      EXPECT_EQ(last + 100, s.getScrollY());
      last = s.getScrollY();
    }
  }
  // Pages until the thumb (top 20 + 60 * scroll / 1000) reaches local 70.
  EXPECT_EQ(800, last);
  ASSERT_EQ(7u, pageTimes.size());
  EXPECT_GE(pageTimes[0], 500);
  EXPECT_LE(pageTimes[0], 620);
  for (size_t i = 1; i < pageTimes.size(); ++i) {
    EXPECT_GE(pageTimes[i] - pageTimes[i - 1], 100);
    EXPECT_LE(pageTimes[i] - pageTimes[i - 1], 120);
  }
  at(114, 90, false);
  // A press above the thumb pages up once.
  at(114, 50, true);
  EXPECT_EQ(700, s.getScrollY());
  at(114, 50, false);
}

TEST_F(ScrollableTest, ArrowsWheelAndKeys) {
  HGUI::Scrollable s;
  place(s, 100, 100, 0, 1000);
  at(114, 110, true); // the down arrow, at the bar's foot
  EXPECT_EQ(10, s.getScrollY());
  for (int i = 0; i < 30; ++i) // held: again after 0.5 s, then repeating
    at(114, 110, true);
  EXPECT_GE(s.getScrollY(), 10 + 10 * 1);
  EXPECT_LE(s.getScrollY(), 10 + 10 * 3);
  at(114, 110, false);
  const int before = s.getScrollY();
  at(114, 30, true); // the up arrow
  at(114, 30, false);
  EXPECT_EQ(before - 10, s.getScrollY());

  s.setScrollY(0);
  GuiEvent down = wheelEvent(true), up = wheelEvent(false);
  s.handleEvent(&down);
  EXPECT_EQ(80, s.getScrollY());
  s.handleEvent(&up);
  EXPECT_EQ(0, s.getScrollY());
  GuiEvent keyDown = keyEvent(2), keyUp = keyEvent(1);
  s.handleEvent(&keyDown);
  EXPECT_EQ(5, s.getScrollY());
  s.handleEvent(&keyUp);
  EXPECT_EQ(0, s.getScrollY());
  s.setKeyScrolling(false);
  s.setWheelScrolling(false);
  s.handleEvent(&keyDown);
  s.handleEvent(&down);
  EXPECT_EQ(0, s.getScrollY());
}

TEST_F(ScrollableTest, ArrowsOfTheHorizontalBar) {
  HGUI::Scrollable s;
  place(s, 100, 100, 400, 0);
  at(20 + 90, 20 + 94, true); // right arrow
  at(20 + 90, 20 + 94, false);
  EXPECT_EQ(10, s.getScrollX());
  at(20 + 5, 20 + 94, true); // left arrow
  at(20 + 5, 20 + 94, false);
  EXPECT_EQ(0, s.getScrollX());
}

TEST_F(ScrollableTest, BarsWithoutArrowPictures) {
  ImageMaps::destroy();
  ImageMaps::createInstance(fonts.path() + "/");
  HGUI::Scrollable s;
  place(s, 10, 4, 0, 50);
  EXPECT_TRUE(s.hasVerticalBar());
  EXPECT_EQ(10, s.getViewWidth());
  EXPECT_EQ(0, s.getThumbTop());
  EXPECT_EQ(roundToInt(4 * 4 / 50.0), s.getThumbBottom());
}

// --- ListBox ---------------------------------------------------------------------

class ListBoxTest : public ScrollableTest {
protected:
  void SetUp() override {
    ScrollableTest::SetUp();
    // Rows 20 px high: the font size whose line height is 20.
    for (int size = 10; size < 30 && font(2)->getHeight() != 20; ++size)
      font(2)->setHeight(size);
    ASSERT_EQ(20, font(2)->getHeight());
  }
  // A 100 x 100 list at (20, 20) of n rows "row i", one left column.
  void build(HGUI::ListBox &list, int n) {
    for (int i = 0; i < n; ++i)
      list.addRow("row " + std::to_string(i));
    list.addColumn(2, 1000, HGUI::ListBox::ColumnLeft);
    listener.expected = &list;
    list.setListener(&listener);
    place(list, 100, 100, 0, 0);
  }
  RecordingListener listener;
};

TEST_F(ListBoxTest, SelectingRevealsTheRowWhole) {
  HGUI::ListBox list;
  build(list, 10);
  EXPECT_EQ(200, list.getContentHeight());
  EXPECT_EQ(0, list.getScrollY());
  list.setSelectedIndex(7);
  EXPECT_EQ(7, list.getSelectedIndex());
  EXPECT_EQ(60, list.getScrollY()) << "row 7 the last fully visible";
  EXPECT_EQ("sel(7)", listener.take());
  list.setSelectedIndex(7);
  EXPECT_EQ("", listener.take());
  list.setSelectedIndex(2);
  EXPECT_EQ(40, list.getScrollY());
  list.setSelectedIndex(3);
  EXPECT_EQ(40, list.getScrollY()) << "already in view";
  list.setSelectedIndex(10);
  EXPECT_EQ(-1, list.getSelectedIndex());
  EXPECT_EQ("sel(2) sel(3) sel(-1)", listener.take());
}

TEST_F(ListBoxTest, SelectionMadeBeforeTheFirstTickIsRevealedByIt) {
  HGUI::ListBox list;
  for (int i = 0; i < 10; ++i)
    list.addRow("row");
  list.setSelectedIndex(7);
  place(list, 100, 100, 0, 0);
  EXPECT_EQ(60, list.getScrollY());
}

TEST_F(ListBoxTest, ScrollsByWholeRows) {
  HGUI::ListBox list;
  build(list, 20);
  GuiEvent wheel = wheelEvent(true);
  list.handleEvent(&wheel);
  EXPECT_EQ(80, list.getScrollY());
  list.setScrollY(29);
  EXPECT_EQ(20, list.getScrollY());
  list.setScrollY(30);
  EXPECT_EQ(40, list.getScrollY());
  // Key scrolling is off in a list; the arrow steps one row.
  GuiEvent none;
  none.kind = GuiEvent::KeyDown;
  none.key = 5;
  list.handleEvent(&none);
  EXPECT_EQ(40, list.getScrollY());
  at(114, 110, true);
  at(114, 110, false);
  EXPECT_EQ(60, list.getScrollY());
}

TEST_F(ListBoxTest, ClickSelectsTheRowUnderThePointer) {
  HGUI::ListBox list;
  build(list, 3);
  at(40, 20 + 45, true);
  at(40, 20 + 45, false);
  EXPECT_EQ(2, list.getSelectedIndex());
  at(40, 20 + 85, true); // below the last row
  at(40, 20 + 85, false);
  EXPECT_EQ(-1, list.getSelectedIndex());
  EXPECT_EQ("sel(2) sel(-1)", listener.take());
  list.setKeepSelection(true);
  at(40, 20 + 5, true);
  at(40, 20 + 5, false);
  at(40, 20 + 85, true);
  at(40, 20 + 85, false);
  EXPECT_EQ(0, list.getSelectedIndex());
  EXPECT_EQ("sel(0)", listener.take());

  HGUI::ListBox scrolled;
  build(scrolled, 10);
  scrolled.setMargins(130, 20);
  tick();
  scrolled.setScrollY(60);
  at(150, 20 + 5, true);
  at(150, 20 + 5, false);
  EXPECT_EQ(3, scrolled.getSelectedIndex());
}

TEST_F(ListBoxTest, KeepSelectionHoldsThroughClearingAndBadIndexes) {
  HGUI::ListBox list;
  build(list, 5);
  list.setSelectedIndex(3);
  listener.take();
  list.setKeepSelection(true);
  list.setSelectedIndex(-1);
  list.clearRows();
  EXPECT_EQ(3, list.getSelectedIndex());
  EXPECT_EQ("", listener.take());
  list.setKeepSelection(false);
  list.addRow("again");
  list.clearRows();
  EXPECT_EQ(-1, list.getSelectedIndex());
  EXPECT_EQ("sel(-1)", listener.take());
  list.clearRows();
  EXPECT_EQ("", listener.take());
}

TEST_F(ListBoxTest, ArrowKeysMoveTheSelection) {
  HGUI::ListBox list;
  build(list, 8);
  GuiEvent up = keyEvent(1), down = keyEvent(2);
  list.handleEvent(&down);
  EXPECT_EQ(0, list.getSelectedIndex()) << "nothing selected: down picks the first row";
  list.handleEvent(&up);
  EXPECT_EQ(0, list.getSelectedIndex());
  for (int i = 0; i < 10; ++i)
    list.handleEvent(&down);
  EXPECT_EQ(7, list.getSelectedIndex());
  EXPECT_EQ("sel(0) sel(1) sel(2) sel(3) sel(4) sel(5) sel(6) sel(7)", listener.take());
  tick();
  EXPECT_EQ(60, list.getScrollY());
  list.setKeyboardNavigation(false);
  list.handleEvent(&up);
  EXPECT_EQ(7, list.getSelectedIndex());

  HGUI::ListBox empty;
  build(empty, 0);
  empty.handleEvent(&down);
  EXPECT_EQ(-1, empty.getSelectedIndex());
}

TEST_F(ListBoxTest, RowHeightIsNeverZero) {
  // A font without a face answers height 1: rows are 1 px, nothing divides
  // by zero.
  Font faceless;
  HGUI::ListBox list;
  list.setFont(&faceless);
  for (int i = 0; i < 300; ++i)
    list.addRow("x");
  list.addColumn(0, 100, 0);
  place(list, 100, 100, 0, 0);
  EXPECT_EQ(1, list.getRowHeight());
  EXPECT_EQ(300, list.getContentHeight());
  list.setSelectedIndex(250);
  tick();
  EXPECT_EQ(151, list.getScrollY());
  at(40, 20 + 50, true);
  at(40, 20 + 50, false);
  EXPECT_EQ(151 + 50, list.getSelectedIndex());
  list.draw();
}

// --- drawing ---------------------------------------------------------------------

class ListBoxDrawTest : public ListBoxTest {};

TEST_F(ListBoxDrawTest, ColumnsAlignAndPartRowsAreLeftOut) {
  clear(255, 255, 255);
  // Four lists 180 wide, 45 high: two whole rows and a part of a third.
  struct Case {
    int left, right, alignment;
  };
  const Case cases[] = {{10, 1000, 0}, {0, 1000, 1}, {0, 180, 4}, {0, 1000, 7}};
  int y = 0;
  std::vector<std::unique_ptr<HGUI::ListBox>> lists;
  for (const Case &c : cases) {
    auto list = std::make_unique<HGUI::ListBox>();
    list->addRow("WWW");
    list->addRow("MMMM");
    list->addRow("third");
    list->addColumn(c.left, c.right, c.alignment);
    list->setMargins(20, y);
    list->setSize(180, 45);
    list->setSelectedIndex(1);
    root->addChild(list.get());
    lists.push_back(std::move(list));
    y += 45;
  }
  tick();
  clear(255, 255, 255);
  for (auto &list : lists)
    list->draw();
  widgettest::Screen s(window->getRenderer(), W, H, "listbox_columns.png");
  // The third row needs a vertical bar (12 px): the view is 168 wide.
  ASSERT_EQ(168, lists[0]->getViewWidth());
  const int www = font(2)->getStringWidth("WWW");
  // Row 0 in black on white; row 1 selected: white text on blue.
  widgettest::Ink left = ink(s, 20, 0, 188, 20, kWhite);
  ASSERT_TRUE(left.any());
  EXPECT_NEAR(30, left.x1, 2);
  EXPECT_NEAR(30 + www, left.x2, 3);
  widgettest::Ink right = ink(s, 20, 45, 188, 65, kWhite);
  ASSERT_TRUE(right.any());
  EXPECT_NEAR(188, right.x2, 3) << "right-aligned at the view's width";
  widgettest::Ink centred = ink(s, 20, 90, 188, 110, kWhite);
  ASSERT_TRUE(centred.any());
  EXPECT_NEAR(104, (centred.x1 + centred.x2) / 2.0, 3);
  EXPECT_FALSE(ink(s, 20, 135, 188, 155, kWhite).any()) << "an unknown alignment draws nothing";
  // The selection bar spans the view; the third row, only partly in view,
  // is not drawn.
  const Rgba blue{51, 51, 255, 255};
  EXPECT_TRUE(widgettest::near(s.at(21, 21), blue)) << s.at(21, 21);
  EXPECT_TRUE(widgettest::near(s.at(187, 38), blue)) << s.at(187, 38);
  EXPECT_FALSE(widgettest::near(s.at(189, 38), blue)) << s.at(189, 38);
  EXPECT_FALSE(ink(s, 20, 40, 188, 45, kWhite).any());
}

} // namespace
