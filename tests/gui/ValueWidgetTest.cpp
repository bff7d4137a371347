// ProgressBar, GraphicProgressBar and Slider: the glide by the frame time,
// fill lengths, strips with short fills and missing cells read back; knob
// positions, grabbing, track presses, the once-per-tick reports and the
// disabled slider.
#include <cmath>

#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/GraphicProgressBar.h"
#include "gui/widgets/ProgressBar.h"
#include "gui/widgets/Slider.h"
#include "tests/gui/ValueWidgetTestSupport.h"

using namespace valuetest;

namespace {

const Rgba kBlack{0, 0, 0, 255};

class ProgressBarTest : public ValueWidgetTest {};

TEST_F(ProgressBarTest, GlidesToTheTargetByTheFrameTime) {
  HGUI::ProgressBar bar;
  root->addChild(&bar);
  bar.setValue(0.25);
  tick(20);
  EXPECT_NEAR(0.02 * 1.1, bar.getShownValue(), 1e-9) << "4 x 0.25 + 0.1 per second";
  tick(40);
  const double second = 0.022 + 0.04 * (4 * (0.25 - 0.022) + 0.1);
  EXPECT_NEAR(second, bar.getShownValue(), 1e-9);
  // The frame time counts, not the number of ticks: a 200 ms stall counts
  // as the longest frame, 40 ms.
  tick(200);
  EXPECT_NEAR(second + 0.04 * (4 * (0.25 - second) + 0.1), bar.getShownValue(), 1e-9);
  double previous = bar.getShownValue();
  for (int i = 0; i < 200; ++i) {
    tick(20);
    ASSERT_LE(bar.getShownValue(), 0.25);
    ASSERT_GE(bar.getShownValue(), previous);
    previous = bar.getShownValue();
  }
  EXPECT_EQ(0.25, bar.getShownValue());

  // Downwards it never undershoots either, and settles exactly.
  bar.setValueImmediate(0.9);
  bar.setValue(0.5);
  for (int i = 0; i < 200; ++i) {
    tick(20);
    ASSERT_GE(bar.getShownValue(), 0.5);
  }
  EXPECT_EQ(0.5, bar.getShownValue());
}

TEST_F(ProgressBarTest, ValuesAreClampedAndFillsRounded) {
  HGUI::ProgressBar bar;
  bar.setValue(2);
  EXPECT_EQ(1.0, bar.getValue());
  bar.setValue(-1);
  EXPECT_EQ(0.0, bar.getValue());
  bar.setValue(std::nan(""));
  EXPECT_EQ(0.0, bar.getValue());
  bar.setSize(200, 10);
  bar.setValueImmediate(0.333);
  EXPECT_EQ(0.333, bar.getShownValue());
  EXPECT_EQ(67, bar.getFillPixels());
  bar.setValueImmediate(7);
  EXPECT_EQ(200, bar.getFillPixels());
}

TEST_F(ProgressBarTest, PlainBarIsBlackWithAGreyFill) {
  clear(255, 255, 255);
  HGUI::ProgressBar bar;
  bar.setMargins(20, 20);
  bar.setSize(100, 10);
  bar.setAlpha(0.3); // not faded
  root->addChild(&bar);
  bar.setValueImmediate(0.5);
  tick();
  bar.draw();
  widgettest::Screen s(window->getRenderer(), W, H, "progressbar_plain.png");
  EXPECT_TRUE(widgettest::near(s.at(20, 20), kBlack)) << s.at(20, 20);
  EXPECT_TRUE(widgettest::near(s.at(22, 25), Rgba{127, 127, 127, 255})) << s.at(22, 25);
  EXPECT_TRUE(widgettest::near(s.at(70, 25), Rgba{127, 127, 127, 255})) << s.at(70, 25);
  EXPECT_TRUE(widgettest::near(s.at(72, 25), kBlack)) << s.at(72, 25);
  EXPECT_TRUE(widgettest::near(s.at(50, 29), kBlack)) << s.at(50, 29);
  EXPECT_TRUE(widgettest::near(s.at(50, 31), Rgba{255, 255, 255, 255})) << s.at(50, 31);
}

// The strip's cells are 8 px: red left cap, green middle, blue right cap;
// the track is white, tinted.
class GraphicProgressBarTest : public ValueWidgetTest {
protected:
  // The colour of every pixel along y from x1 to x2 as one letter: r g b,
  // t for the tinted track colour, "." for the black background.
  std::string row(const widgettest::Screen &s, int x1, int x2, int y, const Rgba &track) {
    std::string out;
    for (int x = x1; x < x2; ++x) {
      Rgba p = s.at(x, y);
      out += widgettest::near(p, kCapLeft)    ? 'r'
             : widgettest::near(p, kMiddle)   ? 'g'
             : widgettest::near(p, kCapRight) ? 'b'
             : widgettest::near(p, track)     ? 't'
             : widgettest::near(p, kBlack)    ? '.'
                                              : '?';
    }
    return out;
  }
};

TEST_F(GraphicProgressBarTest, FillsOfEveryLength) {
  const Rgba grey{128, 128, 128, 255};
  struct Case {
    int fill;
    std::string expected; // from the bar's left edge, 12 past the fill
  };
  const std::vector<Case> cases = {
      {0, std::string(12, 't')},
      {9, "rrrrrbbbb" + std::string(12, 't')},
      {10, "rrrrrbbbbb" + std::string(12, 't')},
      {16, "rrrrrrrrbbbbbbbb" + std::string(12, 't')},
      {30, "rrrrrrrr" + std::string(14, 'g') + "bbbbbbbb" + std::string(12, 't')},
      {27, "rrrrrrrr" + std::string(11, 'g') + "bbbbbbbb" + std::string(12, 't')},
  };
  int y = 4;
  std::vector<std::unique_ptr<HGUI::GraphicProgressBar>> bars;
  for (const Case &c : cases) {
    auto bar = std::make_unique<HGUI::GraphicProgressBar>("fill_left", "fill_middle", "fill_right", "track_left",
                                                          "track_middle", "track_right", 0, 0, 0);
    bar->setMargins(10, y);
    bar->setSize(100, 8);
    bar->setTrackColour(0.5f, 0.5f, 0.5f, 1.0f);
    root->addChild(bar.get());
    bar->setValueImmediate(c.fill / 100.0);
    EXPECT_EQ(c.fill, bar->getFillPixels());
    bars.push_back(std::move(bar));
    y += 12;
  }
  tick();
  for (auto &bar : bars)
    bar->draw();
  widgettest::Screen s(window->getRenderer(), W, H, "progressbar_strips.png");
  y = 4;
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, row(s, 10, 10 + int(c.expected.size()), y + 4, grey)) << "fill " << c.fill;
    y += 12;
  }
  // The track ends in its right cap at the bar's right edge.
  EXPECT_EQ("tttt.", row(s, 106, 111, 8, grey));
}

TEST_F(GraphicProgressBarTest, OffsetsLengthAndMissingCells) {
  // Fill offset (4, 2), 10 px longer than the bar less the offset; the
  // track's middle is not a cell, so no track is drawn, but the fill is.
  HGUI::GraphicProgressBar bar("fill_left", "fill_middle", "fill_right", "track_left", "no_such_cell",
                               "track_right", 4, 2, 10);
  bar.setMargins(20, 20);
  bar.setSize(100, 8);
  EXPECT_EQ(106, bar.getLength());
  bar.setFillColour(1, 1, 1, 0.5f);
  root->addChild(&bar);
  bar.setValueImmediate(1.0);
  tick();
  bar.draw();
  widgettest::Screen s(window->getRenderer(), W, H, "progressbar_offsets.png");
  EXPECT_EQ("....", row(s, 20, 24, 21, kTrack)) << "no track";
  EXPECT_TRUE(widgettest::near(s.at(24, 23), Rgba{128, 0, 0, 255})) << s.at(24, 23);
  EXPECT_TRUE(widgettest::near(s.at(60, 23), Rgba{0, 128, 0, 255})) << s.at(60, 23);
  EXPECT_TRUE(widgettest::near(s.at(129, 23), Rgba{0, 0, 128, 255})) << s.at(129, 23);
  EXPECT_TRUE(widgettest::near(s.at(130, 23), kBlack)) << s.at(130, 23);
}

// --- Slider ----------------------------------------------------------------------

// A style-1 slider (100 x 88, knob 20 x 30) at (20, 20).
class SliderTest : public ValueWidgetTest {
protected:
  void build(HGUI::Slider &slider) {
    slider.setMargins(20, 20);
    root->addChild(&slider);
    listener.expected = &slider;
    slider.setListener(&listener);
    at(230, 170, false);
    listener.take();
  }
  RecordingListener listener;
};

TEST_F(SliderTest, KnobPositionsFollowTheValue) {
  HGUI::Slider slider(1);
  build(slider);
  EXPECT_EQ(100, slider.getWidth());
  EXPECT_EQ(88, slider.getHeight());
  HGUI::GraphicButton *knob = slider.getKnob();
  EXPECT_EQ(20, knob->getWidth());
  EXPECT_EQ(88 / 2 - 30 / 2 + 6, knob->getY());
  const std::pair<double, int> cases[] = {{0.0, 5}, {0.5, 46}, {1.0, 86}, {0.25, 25}, {-3, 5}, {9, 86}};
  for (const auto &c : cases) {
    slider.setValue(c.first);
    tick();
    EXPECT_EQ(c.second, knob->getX()) << c.first;
  }
  HGUI::Slider small(0);
  EXPECT_EQ(24, small.getHeight());
  EXPECT_EQ(12, small.getKnob()->getWidth());
}

TEST_F(SliderTest, SetValueIsReportedAtTheNextTick) {
  HGUI::Slider slider(1);
  build(slider);
  slider.setValue(0.5);
  tick();
  EXPECT_EQ("", listener.take()) << "0.5 is the starting value";
  slider.setValue(0.7);
  EXPECT_EQ("", listener.take());
  tick();
  EXPECT_EQ("value", listener.take());
  tick();
  EXPECT_EQ("", listener.take());
}

TEST_F(SliderTest, DraggingTheKnobKeepsTheGrabPoint) {
  HGUI::Slider slider(1);
  build(slider);
  // The knob spans x 66..86 on screen at 0.5; grab it 4 px from its left.
  at(70, 70, true);
  EXPECT_NEAR(41 / 81.0, slider.getValue(), 1e-9);
  EXPECT_EQ("value", listener.take());
  for (int i = 0; i < 5; ++i)
    at(70, 70, true);
  EXPECT_EQ("", listener.take()) << "holding still reports nothing";
  at(80, 75, true);
  EXPECT_NEAR(51 / 81.0, slider.getValue(), 1e-9);
  at(80, 75, true);
  EXPECT_EQ(56, slider.getKnob()->getX());
  EXPECT_EQ("value", listener.take());
  at(90, 75, true);
  at(95, 75, true);
  EXPECT_EQ("value value", listener.take()) << "once per tick that changed it";
  // Far outside the slider it is still held, up to the end.
  at(235, 75, true);
  EXPECT_EQ(1.0, slider.getValue());
  at(-50, 75, true);
  EXPECT_EQ(0.0, slider.getValue());
  // Far above or below, the value jumps back to where the press began.
  at(80, 75 + 1200, true);
  EXPECT_NEAR(41 / 81.0, slider.getValue(), 1e-9);
  at(80, 75 + 1200, false);
  at(80, 75, false);
  EXPECT_NEAR(41 / 81.0, slider.getValue(), 1e-9);
}

TEST_F(SliderTest, PressingTheTrackCentresTheKnob) {
  HGUI::Slider slider(1);
  build(slider);
  at(20 + 30, 20 + 10, true);
  at(20 + 30, 20 + 10, true);
  EXPECT_NEAR((30 - 10 - 5) / 81.0, slider.getValue(), 1e-9);
  EXPECT_EQ(30 - 10, slider.getKnob()->getX());
  at(20 + 30, 20 + 10, false);
}

TEST_F(SliderTest, DisabledSliderIgnoresTheMouse) {
  HGUI::Slider slider(1);
  build(slider);
  slider.disable();
  tick();
  EXPECT_FALSE(slider.getKnob()->isEnabled());
  at(70, 70, true);
  at(100, 70, true);
  at(40, 30, true);
  at(40, 30, false);
  at(50, 30, true);
  at(60, 30, true);
  at(60, 30, false);
  EXPECT_EQ(0.5, slider.getValue());
  EXPECT_EQ("", listener.take());
  slider.enable();
  tick();
  EXPECT_TRUE(slider.getKnob()->isEnabled());
}

TEST_F(SliderTest, KnobWiderThanTheTrackHasNowhereToGo) {
  HGUI::Slider slider(1);
  build(slider);
  slider.setSize(10, 88);
  tick();
  at(25, 70, true);
  at(28, 70, true);
  at(28, 70, false);
  EXPECT_EQ(0.0, slider.getValue());
  EXPECT_EQ(5, slider.getKnob()->getX());
}

TEST_F(SliderTest, TrackCaptionsAndKnobDrawnAtHalfAlphaWhenDisabled) {
  HGUI::Slider on(1), off(1);
  build(on);
  off.setMargins(130, 20);
  root->addChild(&off);
  on.setCaptions("Low", "High");
  off.setCaptions("Low", "High");
  off.disable();
  tick();
  tick();
  clear(0, 0, 0);
  on.draw();
  off.draw();
  widgettest::Screen s(window->getRenderer(), W, H, "slider_states.png");
  // The track runs along the middle (8 px high, centred on y 20 + 44).
  EXPECT_TRUE(widgettest::near(s.at(30, 62), kTrack)) << s.at(30, 62);
  EXPECT_TRUE(widgettest::nearBy(s.at(140, 62), Rgba{128, 128, 128, 255}, 8)) << s.at(140, 62);
  // The knob opaque, and when disabled at its tint alpha 0.75 only.
  // The knob (y 55..85) above the track, over the black background.
  EXPECT_TRUE(widgettest::near(s.at(76, 57), kKnob)) << s.at(76, 57);
  EXPECT_TRUE(widgettest::nearBy(s.at(186, 57), Rgba{191, 96, 0, 255}, 8)) << s.at(186, 57);
}

} // namespace
