// Label and TextBox with DejaVu: sizing to the text every tick, alignment
// by the window's margins, shadow, kerning and font-size overrides that
// leave the shared font alone; wrapping, horizontal and vertical alignment
// of the text box, read back.
#include "gui/text/Font.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"
#include "tests/gui/WidgetTestSupport.h"

using namespace widgettest;

namespace {

// The background that ink() compares against; pixels that differ from it count as text.
const Rgba kWhite{255, 255, 255, 255};

class LabelTextTest : public WidgetTest {};

// Makes the inherited relative-size flags readable, so a test can see that setUseRelativeSize()
// leaves them off.
struct LabelFlags : HGUI::Label {
  bool relativeWidth() const { return useRelativeWidth_; }
  bool relativeHeight() const { return useRelativeHeight_; }
};

TEST_F(LabelTextTest, TakesItsTextsSizeEveryTick) {
  LabelFlags label;
  Font *f = label.getFont();
  // A new label points at the shared font 2 itself; the expected widths below are measured with
  // that font.
  ASSERT_EQ(font(2), f);
  label.setText("Score");
  root->addChild(&label);
  tick();
  EXPECT_EQ(f->getStringWidth("Score"), label.getWidth());
  EXPECT_EQ(f->getHeight(), label.getHeight());
  // A width set by hand lasts until the next tick, which puts the measured one back.
  label.setWidth(300);
  tick();
  EXPECT_EQ(f->getStringWidth("Score"), label.getWidth());
  label.setText("Score: 12345");
  tick();
  EXPECT_EQ(f->getStringWidth("Score: 12345"), label.getWidth());
  label.setFont(font(7));
  tick();
  EXPECT_EQ(font(7)->getStringWidth("Score: 12345"), label.getWidth());
  EXPECT_EQ(font(7)->getHeight(), label.getHeight());

  label.setUseRelativeSize(true, true);
  EXPECT_FALSE(label.relativeWidth());
  EXPECT_FALSE(label.relativeHeight());
}

TEST_F(LabelTextTest, AlignsByItsMeasuredSize) {
  clear(255, 255, 255);
  HGUI::Window panel;
  panel.setMargins(20, 20);
  panel.setSize(200, 100);
  root->addChild(&panel);
  HGUI::Label right, centred;
  right.setText("Right");
  right.setAlignment(HGUI::Window::AlignRight, HGUI::Window::AlignTop);
  right.setMargins(5, 5);
  centred.setText("Middle");
  centred.setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignBottom);
  panel.addChild(&right);
  panel.addChild(&centred);
  // The labels get their size in the tick and are aligned by it, so positions can be read only
  // afterwards.
  tick();
  // The panel ends at 220; less the margin of 5, the label's right edge is at 215.
  EXPECT_EQ(20 + 200 - 5 - right.getWidth(), right.getScreenLeft());
  // Half a pixel can be lost when the free width is odd, hence the tolerance.
  EXPECT_NEAR(20 + (200 - centred.getWidth()) / 2.0, centred.getScreenLeft(), 1.0);
  EXPECT_EQ(20 + 100 - centred.getHeight(), centred.getScreenTop());
  panel.draw();
  Screen s(window->getRenderer(), W, H, "label_alignment.png");
  // The upper half of the panel holds "Right" and the lower half "Middle", so the ink of the two
  // is measured apart. The last letter may end a few pixels short of 215 because of the space
  // around its glyph.
  Ink r = ink(s, 20, 20, 220, 70, kWhite);
  ASSERT_TRUE(r.any());
  EXPECT_LE(r.x2, 215);
  EXPECT_GE(r.x2, 211);
  EXPECT_GE(r.y1, 25);
  Ink c = ink(s, 20, 70, 220, 120, kWhite);
  ASSERT_TRUE(c.any());
  EXPECT_NEAR((c.x1 + c.x2) / 2.0, 120.0, 3.0);
  EXPECT_LE(c.y2, 119);
}

TEST_F(LabelTextTest, ShadowOffsetAndOpacity) {
  clear(255, 255, 255);
  HGUI::Label label;
  label.setText("I");
  label.setMargins(40, 40);
  label.setShadow(true, 3, 2);
  label.setShadowColour(0.0, 0.0, 1.0, 1.0);
  label.setColour(1.0, 0.0, 0.0, 0.5);
  root->addChild(&label);
  tick();
  label.draw();
  Screen s(window->getRenderer(), W, H, "label_shadow.png");
  // The bar of the I: red text over a blue shadow shifted (3, 2), both at
  // half the label's opacity.
  Ink all = ink(s, 30, 30, 120, 90, kWhite);
  ASSERT_TRUE(all.any());
  int redX = -1, blueX = -1;
  // Half way up, the row crosses the bar of the I.
  const int y = (all.y1 + all.y2) / 2;
  for (int x = all.x1; x <= all.x2; ++x) {
    Rgba p = s.at(x, y);
    // Half-opaque red over white is about (255, 127, 127), and the shadow about (127, 127, 255).
    // Where the red lies over the shadow it comes to about (191, 63, 127), which passes neither
    // test. redX keeps the first match, blueX the last.
    if (redX < 0 && p.r > 200 && p.g < 160 && p.b < 160)
      redX = x;
    if (p.b > 200 && p.r < 160 && p.g < 160)
      blueX = x;
  }
  ASSERT_GE(redX, 0);
  ASSERT_GE(blueX, 0);
  EXPECT_GE(blueX, redX + 3);
  // One pixel in, to skip a smoothed edge. The shadow begins 3 px further right, so this is red
  // over plain white.
  Rgba half = s.at(redX + 1, y);
  EXPECT_NEAR(255, half.r, 8);
  EXPECT_NEAR(127, half.g, 12);
}

TEST_F(LabelTextTest, KerningAndFontSizeOverridesLeaveTheSharedFont) {
  Font *shared = font(2);
  HGUI::Label plain, spaced, big;
  for (HGUI::Label *l : {&plain, &spaced, &big}) {
    l->setText("Spacing");
    root->addChild(l);
  }
  spaced.setKerning(true, 2.7f);
  big.setFontSize(true, 40);
  tick();
  // Drawing applies the overrides as well, so the shared font is checked after it.
  root->draw();
  EXPECT_EQ(0.0f, shared->getKerning());
  EXPECT_EQ(shared->getStringWidth("Spacing"), plain.getWidth());
  // Borrows the shared font to measure a kerning of 2.0 and sets it back to 0, or the plain label
  // would change too. The label's 2.7 has to give the same width: the fraction is dropped, not
  // rounded up to 3.
  shared->setKerning(2.0f);
  const int kerned = shared->getStringWidth("Spacing");
  shared->setKerning(0.0f);
  EXPECT_EQ(kerned, spaced.getWidth());
  // getTextWidth() leaves out the label's own kerning, unlike getWidth().
  EXPECT_EQ(plain.getWidth(), spaced.getTextWidth());

  const int sharedHeight = shared->getHeight();
  EXPECT_GT(big.getHeight(), sharedHeight);
  EXPECT_GT(big.getWidth(), plain.getWidth());
  EXPECT_EQ(sharedHeight, shared->getHeight());
  EXPECT_EQ(sharedHeight, plain.getHeight());
  // Switching the override off returns to the shared font's size, although 40 is passed again.
  big.setFontSize(false, 40);
  tick();
  EXPECT_EQ(plain.getWidth(), big.getWidth());
  EXPECT_EQ(sharedHeight, big.getHeight());
}

class TextBoxWrapTest : public WidgetTest {
protected:
  static constexpr const char *kText = "The quick brown fox jumps over the lazy dog again and again";
  // A box of 160 x h at (40, 20) with the text, ticked once.
  void place(HGUI::TextBox &box, int h) {
    box.setMargins(40, 20);
    box.setSize(160, h);
    box.setText(kText);
    root->addChild(&box);
    // The tick wraps the text and measures it, so getContentHeight() can be used on return.
    tick();
  }
  // Inked rows of the box grouped into lines: per line its left and right.
  std::vector<Ink> lines(const Screen &s, int y1, int y2) {
    // Rows are compared with white although the tests clear the screen to black, so the box has to
    // paint its own white ground. A row without ink ends a line; two lines that touched would
    // count as one.
    std::vector<Ink> out;
    bool inLine = false;
    for (int y = y1; y < y2; ++y) {
      Ink row = ink(s, 40, y, 200, y + 1, kWhite);
      if (row.any()) {
        if (!inLine)
          out.push_back(Ink());
        inLine = true;
        Ink &l = out.back();
        // Relies on a fresh Ink starting with its low bounds high and its high bounds low, so that
        // the first row sets them.
        l.x1 = std::min(l.x1, row.x1);
        l.x2 = std::max(l.x2, row.x2);
        l.y1 = std::min(l.y1, y);
        l.y2 = std::max(l.y2, y);
      } else {
        inLine = false;
      }
    }
    return out;
  }
};

TEST_F(TextBoxWrapTest, WrapsToTheWidthAndMeasuresItsHeight) {
  HGUI::TextBox box(0, 2);
  place(box, 150);
  Font *f = font(2);
  const int line = f->getHeight();
  // 40 and 200 are the box's left and right edges, so the text wraps at the full 160 px.
  EXPECT_EQ(f->getMultilineHeight(kText, 40, 200, 20, 0, 0.0f, line), box.getContentHeight());
  EXPECT_GE(box.getContentHeight(), 3 * line);
  // Narrower: more lines at the next tick; extra spacing adds per line.
  box.setWidth(100);
  tick();
  EXPECT_EQ(f->getMultilineHeight(kText, 40, 140, 20, 0, 0.0f, line), box.getContentHeight());
  const int narrow = box.getContentHeight();
  box.setLineSpacing(4);
  tick();
  EXPECT_GT(box.getContentHeight(), narrow);
  box.setText("");
  tick();
  // The extra spacing of 4 is still in force, so an empty text is measured with a line height of
  // line + 4.
  EXPECT_EQ(f->getMultilineHeight("", 40, 140, 20, 0, 0.0f, line + 4), box.getContentHeight());
  EXPECT_LT(box.getContentHeight(), box.getHeight());
}

TEST_F(TextBoxWrapTest, HorizontalAlignment) {
  struct Case {
    int alignment;
    const char *name;
  };
  // 7 is none of the named alignments and is held to the same bounds as left.
  for (Case c : {Case{0, "left"}, Case{1, "right"}, Case{4, "centre"}, Case{7, "other"}}) {
    SCOPED_TRACE(c.name);
    clear(0, 0, 0);
    HGUI::TextBox box(c.alignment, 2);
    place(box, 150);
    box.draw();
    Screen s(window->getRenderer(), W, H, std::string("textbox_") + c.name + ".png");
    std::vector<Ink> found = lines(s, 20, 170);
    ASSERT_GE(found.size(), 3u);
    for (const Ink &l : found) {
      // The box spans x 40 to 200, so its middle is 120. The check runs line by line, since the
      // lines differ in length.
      if (c.alignment == 1)
        EXPECT_GE(l.x2, 195);
      else if (c.alignment == 4)
        EXPECT_NEAR((l.x1 + l.x2) / 2.0, 120.0, 4.0);
      else
        EXPECT_LE(l.x1, 44);
    }
    EXPECT_LE(found.front().y1, 20 + font(2)->getHeight() / 2); // from the top
  }
}

TEST_F(TextBoxWrapTest, VerticalCentring) {
  // The small font keeps a box of twice the text's height on screen.
  HGUI::TextBox measure(0, 2);
  measure.setFontIndex(4);
  place(measure, 150);
  const int content = measure.getContentHeight();
  for (int vertical : {4, 2}) {
    SCOPED_TRACE(vertical);
    clear(0, 0, 0);
    HGUI::TextBox box(0, vertical);
    box.setFontIndex(4);
    place(box, 2 * content);
    ASSERT_LE(20 + 2 * content, H);
    box.draw();
    Screen s(window->getRenderer(), W, H, "textbox_vertical_" + std::to_string(vertical) + ".png");
    std::vector<Ink> found = lines(s, 20, 20 + 2 * content);
    ASSERT_FALSE(found.empty());
    // The box is twice as high as its text, so centring leaves half the content height above it: a
    // content of 60 in a box of 120 starts at 20 + 30 = 50. With 2 it starts at the top.
    const int expectedTop = vertical == 4 ? 20 + content / 2 : 20;
    EXPECT_GE(found.front().y1, expectedTop);
    // Letters begin a little below the top of their line, so the first ink may come up to half a
    // font height later.
    EXPECT_LE(found.front().y1, expectedTop + font(4)->getHeight() / 2);
  }
}

TEST_F(TextBoxWrapTest, ScrollsByWholeLines) {
  HGUI::TextBox box(0, 2);
  place(box, 20);
  const int line = font(2)->getHeight();
  ASSERT_GT(box.getContentHeight(), 2 * line);
  // The position goes to the nearest line: with a line of 18, 28 becomes 36, while the 6 further
  // down becomes 0.
  box.setScrollY(line + line / 2 + 1);
  EXPECT_EQ(2 * line, box.getScrollY());
  box.setScrollY(line / 3);
  EXPECT_EQ(0, box.getScrollY());
  // The end of the text is the limit, line or not.
  box.setScrollY(100000);
  // The furthest position shows the last 20 px of the content, and this limit wins over rounding
  // to a line.
  EXPECT_EQ(box.getContentHeight() - 20, box.getScrollY());
}

} // namespace
