#pragma once
// Buttons in a window tree under a fresh Manager, driven through its mouse
// polling, with an empty picture registry of their own and a listener that
// writes down every call it hears.
#include <string>
#include <vector>

#include "gui/image/ImageMaps.h"
#include "gui/widgets/Listener.h"
#include "gui/image/MouseCursors.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"

namespace buttontest {

// Every call as a word: "down", "click", "held", "drag(x,y)"; calls from
// any other source than the expected one are marked with a "?".
class RecordingListener : public HGUI::Listener {
public:
  void onButtonDown(HGUI::Window *source) override { note("down", source); }
  void onButtonClicked(HGUI::Window *source) override { note("click", source); }
  void onButtonHeld(HGUI::Window *source) override { note("held", source); }
  void onButtonDragged(int x, int y, HGUI::Window *source) override {
    note("drag(" + std::to_string(x) + "," + std::to_string(y) + ")", source);
  }
  // The calls since the last take, separated by spaces.
  std::string take() {
    std::string out;
    for (const std::string &c : calls)
      out += (out.empty() ? "" : " ") + c;
    calls.clear();
    return out;
  }

  HGUI::Window *expected = nullptr;
  std::vector<std::string> calls;

protected:
  void note(const std::string &what, HGUI::Window *source) {
    calls.push_back(source == expected ? what : what + "?");
  }
};

class ButtonTreeTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    ImageMaps::destroy();
    ImageMaps::createInstance(pictures.path() + "/");
    WindowTreeTest::SetUp();
  }
  void TearDown() override {
    WindowTreeTest::TearDown();
    ImageMaps::destroy();
  }
  // One tick with the pointer at (x, y); like the manager, the pointer is
  // the arrow again before the windows handle the mouse.
  void at(int x, int y, bool down, int ms = 20) {
    manager->getMouseCursors()->setCursor(MouseCursors::kArrow);
    step(x, y, down, ms);
  }
  int cursor() { return manager->getMouseCursors()->getCursor(); }

  UserFolderSandbox sandbox;
  testsupport::TempDir pictures;
};

} // namespace buttontest
