#pragma once
// Widgets drawn into a software-rendered window and read back: a manager on
// a hand-driven clock, a font table over DejaVu copies under the game's
// font names, and an image-map registry over one generated sheet of frame
// pictures whose cells carry the framework's names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/GraphicTestSupport.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KTrueText.h"
#include "gui/app/Languages.h"
#include "gui/data/StringTable.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"

namespace widgettest {

using graphictest::Picture;
using graphictest::Rgba;
using graphictest::Screen;

inline const std::string &dejaVu() {
  static const std::string folder = "/usr/share/fonts/truetype/dejavu/";
  return folder;
}

// Colours of the sheet's cells.
const Rgba kCorner{200, 0, 0, 255}, kMarker{0, 0, 255, 255}, kEdge{0, 200, 0, 255}, kEdgeDark{0, 90, 0, 255},
    kSide{0, 200, 200, 255}, kSideDark{0, 90, 90, 255}, kTile{240, 240, 240, 255}, kCellA{255, 255, 0, 255},
    kCellB{255, 0, 255, 255}, kGroupCorner{255, 160, 0, 255}, kGroupEdge{120, 60, 200, 255};

inline bool nearBy(const Rgba &a, const Rgba &b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline bool near(const Rgba &a, const Rgba &b) { return nearBy(a, b, 6); }

// Inked bounds: pixels that differ from the background by more than 60 in
// some channel.
struct Ink {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool any() const { return x2 >= 0; }
};

class WidgetTest : public windowtest::WindowTreeTest {
protected:
  static constexpr int W = 240, H = 180;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "widgets"));
    windowtest::WindowTreeTest::SetUp();
    manager->setScreenSize(W, H);
    // The Manager's own buttons looked their pictures up in the game's
    // (empty) registries; these tests bring their own. Those buttons are out
    // of the tree and never draw.
    ImageMaps::destroy();
    Fonts::destroy();
    for (const auto &f : {std::pair<const char *, const char *>{"ar.mf", "DejaVuSans.ttf"},
                          {"sf.mf", "DejaVuSans-Bold.ttf"},
                          {"of.mf", "DejaVuSerif.ttf"}})
      ASSERT_TRUE(testsupport::writeFile(fonts.file(f.first), testsupport::readFile(dejaVu() + f.second)));
    Fonts::createInstance(fonts.path() + "/");
    writeSheet();
    ImageMaps::createInstance(graphics.path() + "/");
    clear(0, 0, 0);
  }
  void TearDown() override {
    ImageMaps::destroy();
    windowtest::WindowTreeTest::TearDown(); // fonts and shapes before the renderer
    StringTable::destroy();
    Languages::destroy();
    delete window;
    KMain::shutDownSdl();
    KTrueText::releaseLibrary();
  }

  void clear(int r, int g, int b) {
    SDL_SetRenderDrawColor(window->getRenderer(), uint8_t(r), uint8_t(g), uint8_t(b), 255);
    SDL_RenderClear(window->getRenderer());
  }

  // The sheet (64 x 64): "gui_window_bigtopleft" 10 x 10 red with a blue
  // 3 x 3 mark in its top-left corner, so each mirroring shows; the small
  // frame's 12 x 12 corner likewise; its top edge 8 x 6 green with two dark
  // top rows; its left edge 6 x 8 cyan with two dark left columns; an 8 x 8
  // light fill; two plain cells "cell_a" (16 x 8) and "cell_b" (8 x 12); the
  // group-box frame of 6 x 6 corners and edges. The map "unloaded" has a
  // cell but is never loaded.
  void writeSheet() {
    Picture p(64, 64, 4);
    auto put = [&](int x1, int y1, int x2, int y2, const Rgba &c) { p.fill(x1, y1, x2, y2, {c.r, c.g, c.b, c.a}); };
    put(0, 0, 64, 64, Rgba{0, 0, 0, 0});
    put(0, 0, 10, 10, kCorner);
    put(0, 0, 3, 3, kMarker);
    put(10, 0, 22, 12, kCorner);
    put(10, 0, 13, 3, kMarker);
    put(22, 0, 30, 6, kEdge);
    put(22, 0, 30, 2, kEdgeDark);
    put(30, 0, 36, 8, kSide);
    put(30, 0, 32, 8, kSideDark);
    put(36, 0, 44, 8, kTile);
    put(0, 16, 16, 24, kCellA);
    put(16, 16, 24, 28, kCellB);
    put(32, 16, 38, 22, kGroupCorner);
    put(38, 16, 44, 22, kGroupEdge);
    ASSERT_TRUE(p.writePng(graphics.file("sheet.png")));
    ASSERT_TRUE(p.writePng(graphics.file("unloaded.png")));
    std::string xml = "<imagemaps><imagemap name=\"sheet\" width=\"64\" height=\"64\" alwaysneeded=\"true\">";
    auto cell = [&](const std::string &name, int x1, int y1, int x2, int y2) {
      xml += "<cell name=\"" + name + "\" x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) +
             "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\"/>";
    };
    cell("gui_window_bigtopleft", 0, 0, 10, 10);
    cell("gui_small_window_bigtopleft", 10, 0, 22, 12);
    cell("gui_small_window_edge_top", 22, 0, 30, 6);
    cell("gui_small_window_edge_left", 30, 0, 36, 8);
    cell("gui_small_window_fill", 36, 0, 44, 8);
    cell("cell_a", 0, 16, 16, 24);
    cell("cell_b", 16, 16, 24, 28);
    for (const char *corner : {"topleft", "topright", "bottomright", "bottomleft"})
      cell(std::string("groupbox_") + corner, 32, 16, 38, 22);
    for (const char *edge : {"top", "right", "bottom", "left"})
      cell(std::string("groupbox_") + edge, 38, 16, 44, 22);
    xml += "</imagemap><imagemap name=\"unloaded\" width=\"64\" height=\"64\">";
    cell("far_cell", 0, 16, 16, 24);
    xml += "</imagemap></imagemaps>";
    ASSERT_TRUE(testsupport::writeFile(graphics.file("imagemaps.xml"), xml));
  }

  // Ink inside [x1, x2) x [y1, y2) against the background colour.
  static Ink ink(const Screen &s, int x1, int y1, int x2, int y2, const Rgba &background) {
    Ink out;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) {
        Rgba p = s.at(x, y);
        if (std::abs(p.r - background.r) > 60 || std::abs(p.g - background.g) > 60 ||
            std::abs(p.b - background.b) > 60) {
          out.x1 = std::min(out.x1, x);
          out.x2 = std::max(out.x2, x);
          out.y1 = std::min(out.y1, y);
          out.y2 = std::max(out.y2, y);
        }
      }
    return out;
  }

  Font *font(int slot) { return Fonts::getInstance()->getFont(slot); }

  UserFolderSandbox sandbox;
  testsupport::TempDir fonts, graphics;
  KWindowSDL *window = nullptr;
};

} // namespace widgettest
