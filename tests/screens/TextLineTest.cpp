// Text lines measure their wrapped text lazily: only a new text, font or
// alignment measures again, and the vertical alignment places the text in
// its box, above it when the box is too low.
#include "tests/gui/WindowTestFixture.h"
#include "tests/screens/DrawnScreen.h"

#include "gui/text/Font.h"
#include "screens/text/TextLine.h"

namespace {

// Wraps one long text at width 80 in a box only 20 high, so that it overflows, then changes single
// properties and draws again. Drawing is what measures: a setter's effect on height or offset
// shows only after the next draw, while needsMeasuring tells beforehand whether that draw will
// measure. The style codes are checked without fixture or screen.
class TextLineTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    windowtest::WindowTreeTest::SetUp();
    screen.loadFonts();
    font = Fonts::getInstance()->getFont(3);
    ASSERT_NE(font, nullptr);
    line.setFont(font);
    line.setText("one two three four five six seven eight nine ten");
    line.setWrapWidth(80);
    line.setBoxHeight(20);
  }
  DrawnScreen screen{200, 200};
  Font *font = nullptr;
  TextLine line;
};

TEST_F(TextLineTest, TheVerticalAlignmentPlacesTheTextAndATooLowBoxPushesItUp) {
  line.draw(0, 0);
  const int height = line.getMeasuredHeight();
  ASSERT_GT(height, 40) << "several wrapped lines";
  EXPECT_EQ(line.getVerticalOffset(), 0);
  struct Case {
    // With a measured height of 60, Middle gives (20 - 60) / 2 = -20 and Bottom -40. The 3 has to
    // follow Bottom, because an unknown alignment leaves the last offset standing.
    int alignment, offset;
  } cases[] = {
      {TextLine::Middle, (20 - height) / 2}, {TextLine::Bottom, 20 - height}, {3, 20 - height}};
  for (const Case &c : cases) {
    line.setVerticalAlignment(c.alignment);
    line.draw(0, 0);
    EXPECT_EQ(line.getVerticalOffset(), c.offset) << c.alignment;
  }
  EXPECT_LT(line.getVerticalOffset(), 0);

  TextLine fresh;
  fresh.setFont(font);
  fresh.setText("x");
  fresh.setVerticalAlignment(3);
  fresh.draw(0, 0);
  EXPECT_EQ(fresh.getVerticalOffset(), 0) << "an unknown alignment keeps a fresh line's 0";
}

TEST_F(TextLineTest, OnlyTextFontAndAlignmentsMeasureAgain) {
  line.draw(0, 0);
  EXPECT_FALSE(line.needsMeasuring());
  line.setColour(1, 0, 0, 1);
  line.setAlphaFactor(0.5f);
  // A new wrap width alone marks nothing; it waits until something else asks for measuring.
  line.setWrapWidth(400);
  EXPECT_FALSE(line.needsMeasuring());
  line.draw(0, 0);
  const int height = line.getMeasuredHeight();
  // Setting the same words still counts as a new text, and this measuring picks up the width of
  // 400.
  line.setText("one two three four five six seven eight nine ten");
  EXPECT_TRUE(line.needsMeasuring());
  line.draw(0, 0);
  EXPECT_LT(line.getMeasuredHeight(), height) << "the new width counts with the text";
  line.setAlignment(TextLine::Right);
  EXPECT_TRUE(line.needsMeasuring());
  line.draw(0, 0);
  line.setFont(font);
  EXPECT_TRUE(line.needsMeasuring());
}

TEST(TextLineStyle, AlignmentsMapToTheFontsStyleCodes) {
  // Codes 1 and 2 swap; values outside 0 to 3 give 0.
  const int codes[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {-1, 0}};
  for (const auto &c : codes)
    EXPECT_EQ(TextLine::styleCode(c[0]), c[1]) << c[0];
}

} // namespace
