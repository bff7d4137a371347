#pragma once
// A window tree under a fresh Manager on a hand-driven frame clock, and a
// window that records what reaches it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/text/Fonts.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/Transition.h"
#include "gui/window/GuiEvent.h"
#include "gui/manager/Manager.h"
#include "gui/util/NumberUtils.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/shapes/Shapes.h"
#include "gui/window/Tooltip.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"

namespace windowtest {

inline uint32_t &clockNow() {
  static uint32_t now = 0;
  return now;
}
inline uint32_t testClock() { return clockNow(); }

// Every call a RecordingWindow receives, in order, as "name:call".
inline std::vector<std::string> &callLog() {
  static std::vector<std::string> log;
  return log;
}

class RecordingWindow : public HGUI::Window {
public:
  explicit RecordingWindow(const std::string &name, int x = 0, int y = 0, int w = 100,
                           int h = 100) {
    setName(name);
    setMargins(x, y);
    setX(x);
    setY(y);
    setSize(w, h);
  }
  void note(const std::string &what) { callLog().push_back(getName() + ":" + what); }

  void mouseMove(int x, int y, int b, bool moved) override {
    note("move " + std::to_string(x) + "," + std::to_string(y));
    Window::mouseMove(x, y, b, moved);
  }
  void mouseDrag(int x, int y, int b, bool moved) override {
    note("drag " + std::to_string(x) + "," + std::to_string(y));
    Window::mouseDrag(x, y, b, moved);
  }
  void mouseEnter(int x, int y, bool held) override {
    note(std::string("enter") + (held ? " held" : ""));
    Window::mouseEnter(x, y, held);
  }
  void mouseLeave(int x, int y, bool held) override {
    note(std::string("leave") + (held ? " held" : ""));
    Window::mouseLeave(x, y, held);
  }
  void mouseDown(int x, int y, int b) override {
    note("down " + std::to_string(x) + "," + std::to_string(y));
    Window::mouseDown(x, y, b);
  }
  void mouseUpInside(int x, int y, int b) override {
    note("upInside");
    Window::mouseUpInside(x, y, b);
  }
  void mouseUpOutside(int x, int y, int b) override {
    note("upOutside");
    Window::mouseUpOutside(x, y, b);
  }
  void mouseReleasedOver(int x, int y, int b) override {
    note("releasedOver");
    Window::mouseReleasedOver(x, y, b);
  }
  void handleEvent(GuiEvent *e) override {
    note("event " + std::to_string(e->kind));
    Window::handleEvent(e);
  }
  void onFocusGained() override { note("focusGained"); }
  void onFocusLost() override { note("focusLost"); }
  void onShow() override { note("show"); }
  void onHide() override { note("hide"); }
  void onTransitionFinished(bool shown) override {
    note(std::string("finished ") + (shown ? "shown" : "hidden"));
  }

  bool isHovered() const { return hovered_; }
  bool isTooltipShowing() const { return tooltipShowing_; }
  double getPressTime() const { return pressTime_; }
};

class WindowTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    FrameTimer::destroy();
    FrameTimer::setClock(&testClock);
    clockNow() = 100000;
    FrameTimer::getInstance();
    Manager::destroyInstance();
    fakehost::settings().setDisplay(800, 600, -1, true, true);
    manager = Manager::getInstance();
    root = manager->getRootWindow();
    // The Manager's own hidden widgets (frame-rate labels, debug box, dialog
    // buttons) leave the tree, so each test sees only the windows it adds;
    // the Manager still deletes them.
    std::vector<HGUI::Window *> own = root->getChildren();
    for (HGUI::Window *w : own)
      root->removeChild(w);
    // The mouse starts in the bottom right corner, over nothing.
    manager->pollMouse(799, 599, false);
    callLog().clear();
  }
  void TearDown() override {
    Manager::destroyInstance();
    Fonts::destroy();
    Shapes::destroy();
    FrameTimer::destroy();
    FrameTimer::setClock(nullptr);
    fakehost::reset();
  }

  // One update tick of the window part, in the manager's order: frame
  // clock, deferred transitions, tooltip hidden, mouse, window tree.
  void tick(int ms = 20) { step(manager->getMouseX(), manager->getMouseY(), manager->isMouseDown(), ms); }
  void step(int x, int y, bool down, int ms = 20) {
    clockNow() += ms;
    FrameTimer::getInstance()->tick();
    manager->applyDeferredTransitions();
    manager->getTooltip()->hide();
    manager->pollMouse(x, y, down);
    root->tick();
  }
  void ticks(int n, int ms = 20) {
    for (int i = 0; i < n; ++i)
      tick(ms);
  }
  // Ticks until the window's transition is over (at most 4 s), and one more.
  void settle(HGUI::Window &w) {
    for (int i = 0; i < 200 && w.getTransition() && !w.getTransition()->isFinished(); ++i)
      tick();
    tick();
  }

  Manager *manager = nullptr;
  HGUI::Window *root = nullptr;
};

} // namespace windowtest
