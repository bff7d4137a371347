// Texts drawn on the generated pictures are readable: each is drawn once
// with its text and once without, and where the text covers a pixel fully
// its colour stands at least 4.5 : 1 (relative luminance) against what lay
// under it: dialog titles on both frames, button captions, a dialog's text
// and the heads-up panels' texts, the translucent ones over the worst floor.
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/XmlDocument.h"
#include "gui/text/Font.h"
#include "tests/gui/GeneratedAssetsTest.h"
#include "tests/gui/TextContrast.h"
#include "tests/gui/WidgetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(GAME_ASSETS_DIR)

using namespace widgettest;

namespace {

const std::string kAssets = GAME_ASSETS_DIR;

struct Box {
  int x1, y1, x2, y2;
};

// One text on its background: builds its widgets under the root with or
// without the text and answers the box the text may cover.
struct ReadCase {
  const char *what;
  Rgba floor; // what lies under the widgets
  std::function<Box(HGUI::Window &root, bool withText, std::vector<std::unique_ptr<HGUI::Window>> &owned)> build;
};

class ContentGeneratorContrastTest : public GeneratedAssetsTest {
protected:
  // The pixels of the box as drawn, with the text or without.
  std::vector<Rgba> drawn(const ReadCase &c, bool withText, Box &box, const std::string &png) {
    std::vector<std::unique_ptr<HGUI::Window>> owned;
    box = c.build(*root, withText, owned);
    ticks(2);
    clear(c.floor.r, c.floor.g, c.floor.b);
    root->draw();
    Screen s(window->getRenderer(), W, H, png);
    std::vector<Rgba> out;
    for (int y = box.y1; y < box.y2; ++y)
      for (int x = box.x1; x < box.x2; ++x)
        out.push_back(s.at(x, y));
    for (auto &w : owned)
      root->removeChild(w.get());
    return out;
  }
};

std::vector<ReadCase> readCases() {
  using Owned = std::vector<std::unique_ptr<HGUI::Window>>;
  auto add = [](HGUI::Window &parent, Owned &owned, HGUI::Window *w) {
    owned.emplace_back(w);
    parent.addChild(w);
    return w;
  };
  auto frame = [add](int style, HGUI::Window &root, bool withText, Owned &owned) -> Box {
    auto *f = static_cast<HGUI::FancyWindow *>(add(root, owned, new HGUI::FancyWindow(style, false, "")));
    f->setMargins(14, 14);
    f->setSize(212, 120);
    f->setTitle(withText ? "Options" : "");
    return {14 + 20, 14 + 8, 14 + 192, 14 + 44};
  };
  auto button = [add](int style, HGUI::Window &root, bool withText, Owned &owned) -> Box {
    auto *b = static_cast<HGUI::TextButton *>(add(root, owned, new HGUI::TextButton(style)));
    b->setText(withText ? "Level select" : "");
    b->setSize(200, 0);
    b->setMargins(20, 30);
    return {20, 30, 220, 30 + b->getHeight()};
  };
  // A heads-up panel with a text of that colour on it.
  auto panel = [add](const char *cell, double grey, HGUI::Window &root, bool withText, Owned &owned) -> Box {
    auto *g = static_cast<HGUI::Graphic *>(add(root, owned, new HGUI::Graphic()));
    EXPECT_TRUE(g->setImage(cell)) << cell;
    g->setMargins(0, 20);
    auto *label = new HGUI::Label();
    owned.emplace_back(label);
    g->addChild(label);
    label->setColour(grey, grey, grey, 1);
    label->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
    label->setMargins(0, 6);
    label->setText(withText ? "1.69 centimetres" : "");
    return {0, 20, std::min(240, g->getWidth()), 20 + std::min(60, g->getHeight())};
  };
  using namespace std::placeholders;
  return {
      {"large frame title", {40, 60, 90, 255}, std::bind(frame, 1, _1, _2, _3)},
      {"small frame title", {40, 60, 90, 255}, std::bind(frame, 0, _1, _2, _3)},
      {"large button caption", {0xe3, 0xe5, 0xef, 255}, std::bind(button, 0, _1, _2, _3)},
      {"small button caption", {0xe3, 0xe5, 0xef, 255}, std::bind(button, 1, _1, _2, _3)},
      {"dialog text",
       {40, 60, 90, 255},
       [add](HGUI::Window &root, bool withText, Owned &owned) -> Box {
         auto *f = add(root, owned, new HGUI::FancyWindow(1, false, ""));
         f->setMargins(14, 14);
         f->setSize(212, 120);
         auto *label = static_cast<HGUI::Label *>(add(*f, owned, new HGUI::Label()));
         label->setMargins(20, 50);
         label->setText(withText ? "You were eaten!" : "");
         return {14 + 14, 14 + 40, 14 + 200, 14 + 90};
       }},
      // The panels are translucent: white text over a white floor, black
      // text over a black one.
      {"growth bar text", {255, 255, 255, 255}, std::bind(panel, "growthbar_back", 1.0, _1, _2, _3)},
      {"countdown text", {255, 255, 255, 255}, std::bind(panel, "growthbar_countdown", 1.0, _1, _2, _3)},
      {"timer text", {255, 255, 255, 255}, std::bind(panel, "timer", 1.0, _1, _2, _3)},
      {"eaten panel text", {0, 0, 0, 255}, std::bind(panel, "eatendisplay_background", 0.0, _1, _2, _3)},
  };
}

TEST_F(ContentGeneratorContrastTest, TextsStandOutFromTheGeneratedPicturesUnderThem) {
  for (const ReadCase &c : readCases()) {
    std::string png = std::string("contrast_") + c.what + ".png";
    std::replace(png.begin(), png.end(), ' ', '_');
    Box box{}, same{};
    const std::vector<Rgba> without = drawn(c, false, box, "contrast_scratch.png");
    const std::vector<Rgba> with = drawn(c, true, same, png);
    ASSERT_EQ(with.size(), without.size()) << c.what;
    const textcontrast::Reading reading = textcontrast::read(with, without);
    ASSERT_GT(reading.covered, 10u) << c.what << ": no text drawn";
    EXPECT_GE(reading.median, 4.5) << c.what;
  }
}

} // namespace

#endif
