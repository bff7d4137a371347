#pragma once
// A fixture for picture tests of the framework: SDL up with one engine
// window (dummy video driver, software renderer), a private user folder for
// the debug log, a fresh graphics folder for generated pictures and the
// test services at their start-up values.
#include "tests/engine/GraphicTestSupport.h"
#include "gui/image/ImageMaps.h"
#include "gui/shell/AppShell.h"
#include "gui/manager/Manager.h"
#include "tests/support/gui/FakeGameHost.h"
#include "tests/gui/UserFolderSandbox.h"

#include <cstdlib>
#include <sstream>

namespace picturetest {

// The shell switches, the boot bar and the settings back at their start-up
// values.
inline void resetPictureServices() {
  AppShell::resetSwitches();
  Manager::resetBootProgress();
  fakehost::reset();
}

using graphictest::Picture;
using graphictest::Rgba;

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kGrey{128, 128, 128, 255};

inline bool near(const Rgba &a, const Rgba &b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A point and the colour expected there.
struct Expect {
  int x, y;
  Rgba colour;
};

class PictureTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 160, kHeight = 140;

  void SetUp() override {
    resetPictureServices();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->createGameWindow(kWidth, kHeight, 32, true, "test"));
    clear();
  }
  void TearDown() override {
    ImageMaps::destroy();
    delete window;
    KMain::shutDownSdl();
    resetPictureServices();
  }

  // Black screen, no clip, no view.
  void clear() {
    window->setClipRect(false, 0, 0, 0, 0);
    window->setClearColor(0, 0, 0, 1);
    window->setWorldView(0, 0, 0, 1, true);
    window->resetWorldView();
  }
  // Graphics folder, ending in '/'.
  std::string folder() const { return dir.path() + "/"; }
  void writeXml(const std::string &name, const std::string &text) {
    ASSERT_TRUE(testsupport::writeFile(dir.file(name), text));
  }
  void writePng(const std::string &name, const Picture &picture) { ASSERT_TRUE(picture.writePng(dir.file(name))); }
  std::string debugLog() const { return sandbox.debugLog(); }

  // Reads the screen back (saved as name) and checks every point.
  void expectScreen(const std::string &name, const std::vector<Expect> &points, int tolerance = 8) {
    graphictest::Screen screen(window->getRenderer(), kWidth, kHeight, name);
    for (const Expect &e : points)
      EXPECT_PRED3(near, screen.at(e.x, e.y), e.colour, tolerance)
          << name << " at " << e.x << "," << e.y << " got " << screen.at(e.x, e.y) << " want " << e.colour;
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
  KWindowSDL *window = nullptr;
};

} // namespace picturetest
