#pragma once
// Front-end windows drawn into a software-rendered 800 x 600 window with a
// font table over DejaVu copies, on the hand-driven clock of the window
// tests; the settings say 800 x 600 too (a small screen).
#include "tests/frontend/FrontEndWindowTest.h"

#include <SDL.h>

#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KTrueText.h"
#include "gui/text/Fonts.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/services/FakeDisplaySource.h"
#include "tests/support/TestSupport.h"

class DrawnWindowTest : public FrontEndWindowTest {
protected:
  static constexpr int W = 800, H = 600;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "drawn"));
    FrontEndWindowTest::SetUp();
    manager->setScreenSize(W, H);
    useDisplay(W, H);
    Fonts::destroy();
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/";
    for (const auto &f : {std::pair<const char *, const char *>{"ar.mf", "DejaVuSans.ttf"},
                          {"sf.mf", "DejaVuSans-Bold.ttf"},
                          {"of.mf", "DejaVuSerif.ttf"}})
      ASSERT_TRUE(testsupport::writeFile(fonts.file(f.first), testsupport::readFile(dejaVu + f.second)));
    Fonts::createInstance(fonts.path() + "/");
  }
  void TearDown() override {
    FrontEndWindowTest::TearDown(); // fonts and shapes before the renderer
    Fonts::destroy();
    delete window;
    KMain::shutDownSdl();
    KTrueText::releaseLibrary();
  }
  // The settings read again with this display size.
  void useDisplay(int width, int height) {
    ASSERT_TRUE(testsupport::writeFile(
        sandbox.userFolder() + "options.xml",
        "<options ver13=\"true\"><display width=\"" + std::to_string(width) + "\" height=\"" +
            std::to_string(height) + "\" depth=\"32\"/></options>"));
    Options::destroyInstance();
    Options *options = Options::getInstance();
    ASSERT_EQ(options->getWidth(), width);
    ASSERT_EQ(options->getScreenHeight(), height);
  }
  void clear(int r, int g, int b) {
    SDL_SetRenderDrawColor(window->getRenderer(), uint8_t(r), uint8_t(g), uint8_t(b), 255);
    SDL_RenderClear(window->getRenderer());
  }

  FakeDisplaySource screen{1920, 1080, {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1366, 768, 32, 60}}};
  KWindowSDL *window = nullptr;
  testsupport::TempDir fonts;
};
