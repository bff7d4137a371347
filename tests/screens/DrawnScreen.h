#pragma once
// A software-rendered window to draw screens into, a font table over DejaVu
// copies under the game's font names, and a screen that offers 800 x 600,
// 1024 x 768 and 1366 x 768. Construct it before the window tree's Manager;
// the tree's tear-down drops the fonts before the renderer goes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KTrueText.h"
#include "gui/text/Fonts.h"
#include "services/options/Options.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/services/FakeDisplaySource.h"
#include "tests/support/TestSupport.h"

class DrawnScreen {
public:
  DrawnScreen(int width, int height) {
    EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    EXPECT_TRUE(window->createGameWindow(width, height, 32, true, "drawn"));
    loadFonts();
  }
  ~DrawnScreen() {
    Fonts::destroy();
    delete window;
    KMain::shutDownSdl();
    KTrueText::releaseLibrary();
  }
  DrawnScreen(const DrawnScreen &) = delete;
  DrawnScreen &operator=(const DrawnScreen &) = delete;

  void loadFonts() {
    Fonts::destroy();
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/";
    for (const auto &f : {std::pair<const char *, const char *>{"ar.mf", "DejaVuSans.ttf"},
                          {"sf.mf", "DejaVuSans-Bold.ttf"},
                          {"of.mf", "DejaVuSerif.ttf"}})
      EXPECT_TRUE(
          testsupport::writeFile(fonts.file(f.first), testsupport::readFile(dejaVu + f.second)));
    Fonts::createInstance(fonts.path() + "/");
  }
  // The settings read again from userFolder with this display size.
  static void useDisplay(const std::string &userFolder, int width, int height) {
    ASSERT_TRUE(testsupport::writeFile(userFolder + "options.xml",
                                       "<options ver13=\"true\"><display width=\"" +
                                           std::to_string(width) + "\" height=\"" +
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
  SDL_Renderer *renderer() const { return window->getRenderer(); }

  FakeDisplaySource display{
      1920, 1080, {{800, 600, 32, 60}, {1024, 768, 32, 60}, {1366, 768, 32, 60}}};
  KWindowSDL *window = nullptr;
  testsupport::TempDir fonts;
};
