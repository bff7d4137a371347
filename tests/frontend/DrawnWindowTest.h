#pragma once
// Front-end windows drawn into a software-rendered 800 x 600 window on the
// hand-driven clock of the window tests; the settings say 800 x 600 too (a
// small screen).
#include "tests/frontend/FrontEndWindowTest.h"
#include "tests/screens/DrawnScreen.h"

class DrawnWindowTest : public FrontEndWindowTest {
protected:
  static constexpr int W = 800, H = 600;

  void SetUp() override {
    FrontEndWindowTest::SetUp();
    manager->setScreenSize(W, H);
    screen.loadFonts();
    DrawnScreen::useDisplay(sandbox.userFolder(), W, H);
  }
  void clear(int r, int g, int b) { screen.clear(r, g, b); }

  DrawnScreen screen{W, H};
};
