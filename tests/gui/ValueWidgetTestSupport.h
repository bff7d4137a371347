#pragma once
// The widget fixture with a sheet of its own: scroll arrows (12 x 20 up and
// down, 20 x 12 left and right), the sliders' knobs and tracks, and strips
// for the picture progress bar, each a plain colour so a read-back shows
// which piece lies where. Listeners record what they hear.
#include <string>
#include <vector>

#include "tests/gui/ButtonTestFixture.h"
#include "gui/window/GuiEvent.h"
#include "gui/widgets/Listener.h"
#include "gui/image/MouseCursors.h"
#include "tests/gui/WidgetTestSupport.h"

namespace valuetest {

using widgettest::Rgba;

const Rgba kArrow{90, 90, 90, 255}, kKnob{255, 128, 0, 255}, kTrack{255, 255, 255, 255}, kCapLeft{255, 0, 0, 255},
    kCapRight{0, 0, 255, 255}, kMiddle{0, 255, 0, 255};

// The button listener's record, with "sel(i)", "value" and "text" added.
class RecordingListener : public buttontest::RecordingListener {
public:
  void onSelectionChanged(HGUI::Window *source, int index) override {
    note("sel(" + std::to_string(index) + ")", source);
  }
  void onValueChanged(HGUI::Window *source) override { note("value", source); }
  void onTextChanged(HGUI::Window *source) override { note("text", source); }
};

inline GuiEvent keyEvent(int key) {
  GuiEvent e;
  e.kind = GuiEvent::KeyDown;
  e.key = key;
  return e;
}
inline GuiEvent charEvent(unsigned char c) {
  GuiEvent e;
  e.kind = GuiEvent::Character;
  e.character = c;
  return e;
}
inline GuiEvent wheelEvent(bool down) {
  GuiEvent e;
  e.kind = down ? GuiEvent::WheelDown : GuiEvent::WheelUp;
  return e;
}

class ValueWidgetTest : public widgettest::WidgetTest {
protected:
  void SetUp() override {
    widgettest::WidgetTest::SetUp();
    ImageMaps::destroy();
    writeValueSheet();
    ImageMaps::createInstance(sheetFolder.path() + "/");
  }

  // One tick with the pointer at (x, y), the pointer the arrow beforehand
  // as the manager does.
  void at(int x, int y, bool down, int ms = 20) {
    manager->getMouseCursors()->setCursor(MouseCursors::kArrow);
    step(x, y, down, ms);
  }

  void writeValueSheet() {
    widgettest::Picture p(64, 64, 4);
    auto put = [&](int x1, int y1, int x2, int y2, const Rgba &c) { p.fill(x1, y1, x2, y2, {c.r, c.g, c.b, c.a}); };
    put(0, 0, 64, 64, Rgba{0, 0, 0, 0});
    put(0, 0, 12, 20, kArrow);   // up and down
    put(12, 0, 32, 12, kArrow);  // left and right
    put(32, 0, 52, 30, kKnob);   // large knob 20 x 30
    put(0, 32, 8, 40, kCapLeft); // strip caps 8 x 8, middle 8 x 8
    put(8, 32, 16, 40, kMiddle);
    put(16, 32, 24, 40, kCapRight);
    put(24, 32, 32, 40, kTrack); // white 8 x 8 for tracks
    put(32, 32, 44, 40, kKnob);  // small knob 12 x 8
    ASSERT_TRUE(p.writePng(sheetFolder.file("values.png")));
    std::string xml = "<imagemaps><imagemap name=\"values\" width=\"64\" height=\"64\" alwaysneeded=\"true\">";
    auto cell = [&](const std::string &name, int x1, int y1, int x2, int y2) {
      xml += "<cell name=\"" + name + "\" x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) +
             "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\"/>";
    };
    for (const char *n : {"gui_up_scroll_up", "gui_up_scroll_down", "gui_down_scroll_up", "gui_down_scroll_down"})
      cell(n, 0, 0, 12, 20);
    for (const char *n :
         {"gui_left_scroll_up", "gui_left_scroll_down", "gui_right_scroll_up", "gui_right_scroll_down"})
      cell(n, 12, 0, 32, 12);
    cell("gui_slider_button_up", 32, 0, 52, 30);
    for (const char *n : {"gui_small_slider_button_up", "gui_small_slider_button_down",
                          "gui_small_slider_button_over"})
      cell(n, 32, 32, 44, 40);
    for (const char *n : {"gui_slider_left", "gui_slider_middle", "gui_slider_right", "gui_small_slider_left",
                          "gui_small_slider_middle", "gui_small_slider_right", "track_left", "track_middle",
                          "track_right"})
      cell(n, 24, 32, 32, 40);
    cell("fill_left", 0, 32, 8, 40);
    cell("fill_middle", 8, 32, 16, 40);
    cell("fill_right", 16, 32, 24, 40);
    xml += "</imagemap></imagemaps>";
    ASSERT_TRUE(testsupport::writeFile(sheetFolder.file("imagemaps.xml"), xml));
  }

  testsupport::TempDir sheetFolder;
};

} // namespace valuetest
