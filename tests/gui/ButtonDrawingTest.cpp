// Buttons of every kind drawn in their states into a software-rendered
// window from a generated picture sheet, read back and saved.
#include <algorithm>

#include "tests/gui/ButtonTestFixture.h"
#include "gui/widgets/CheckBox.h"
#include "gui/text/Font.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/MenuButton.h"
#include "tests/gui/PictureTestSupport.h"
#include "gui/widgets/TextButton.h"

using graphictest::Picture;
using graphictest::Rgba;
using graphictest::Screen;
using namespace buttontest;

namespace {

const int W = 320, H = 240;
const Rgba kBackground{160, 160, 160, 255};

// The sheet: small-button caps and fills per state, the large button's
// caps and two-coloured fill (its right cap transparent on its right half),
// check box pictures and four picture-button cells.
const char *kMaps = R"(<imagemaps><imagemap name="buttons" alwaysneeded="true">
  <cell name="gui_small_button_up_left" x1="0" y1="0" x2="20" y2="36"/>
  <cell name="gui_small_button_up_fill" x1="20" y1="0" x2="36" y2="36"/>
  <cell name="gui_small_button_up_right" x1="36" y1="0" x2="56" y2="36"/>
  <cell name="gui_small_button_down_left" x1="0" y1="40" x2="20" y2="76"/>
  <cell name="gui_small_button_down_fill" x1="20" y1="40" x2="36" y2="76"/>
  <cell name="gui_small_button_down_right" x1="36" y1="40" x2="56" y2="76"/>
  <cell name="gui_small_button_over_left" x1="0" y1="80" x2="20" y2="116"/>
  <cell name="gui_small_button_over_fill" x1="20" y1="80" x2="36" y2="116"/>
  <cell name="gui_small_button_over_right" x1="36" y1="80" x2="56" y2="116"/>
  <cell name="gui_button_left" x1="0" y1="120" x2="20" y2="220"/>
  <cell name="gui_button_fill" x1="20" y1="120" x2="36" y2="220"/>
  <cell name="gui_button_right" x1="36" y1="120" x2="56" y2="220"/>
  <cell name="gui_checkbox_up_big" x1="60" y1="0" x2="84" y2="24"/>
  <cell name="gui_checkbox_selected_big" x1="84" y1="0" x2="108" y2="24"/>
  <cell name="gb_up" x1="60" y1="30" x2="76" y2="46"/>
  <cell name="gb_down" x1="80" y1="30" x2="100" y2="50"/>
  <cell name="gb_over" x1="104" y1="30" x2="120" y2="46"/>
  <cell name="gb_disabled" x1="124" y1="30" x2="140" y2="46"/>
</imagemap></imagemaps>)";

const Rgba kCapUp{255, 0, 0, 255}, kFillUp{0, 255, 0, 255}, kRightUp{0, 0, 255, 255};
const Rgba kFillDown{0, 128, 0, 255}, kBigLeft{200, 200, 200, 255}, kBigA{100, 100, 220, 255},
    kBigB{100, 220, 100, 255}, kBigRight{60, 60, 60, 255};

Picture makeSheet() {
  Picture p(256, 256, 4);
  auto fill = [&](int x1, int y1, int x2, int y2, Rgba c) { p.fill(x1, y1, x2, y2, {c.r, c.g, c.b, c.a}); };
  fill(0, 0, 20, 36, kCapUp);
  fill(20, 0, 36, 36, kFillUp);
  fill(36, 0, 56, 36, kRightUp);
  fill(0, 40, 20, 76, {128, 0, 0, 255});
  fill(20, 40, 36, 76, kFillDown);
  fill(36, 40, 56, 76, {0, 0, 128, 255});
  fill(0, 80, 20, 116, {255, 255, 0, 255});
  fill(20, 80, 36, 116, {0, 255, 255, 255});
  fill(36, 80, 56, 116, {255, 0, 255, 255});
  fill(0, 120, 20, 220, kBigLeft);
  fill(20, 120, 28, 220, kBigA);
  fill(28, 120, 36, 220, kBigB);
  fill(36, 120, 46, 220, kBigRight); // 46..56 stays transparent
  fill(60, 0, 84, 24, {255, 255, 255, 255});
  fill(92, 8, 100, 16, {0, 0, 0, 255}); // the tick; the rest of its cell is clear
  fill(60, 30, 76, 46, {255, 255, 255, 255});
  fill(80, 30, 100, 50, {255, 255, 255, 255});
  fill(104, 30, 120, 46, {255, 255, 0, 255});
  fill(124, 30, 140, 46, {128, 128, 128, 255});
  return p;
}

// The box around the pixels of a rectangle that pass a test.
struct Box {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  int count = 0;
};
template <typename Pred> Box findPixels(const Screen &s, int x1, int y1, int x2, int y2, Pred pred) {
  Box b;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (pred(s.at(x, y))) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
        ++b.count;
      }
  return b;
}

class ButtonDrawingTest : public ButtonTreeTest {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "buttons"));
    ASSERT_TRUE(makeSheet().writePng(pictures.file("buttons.png")));
    ASSERT_TRUE(testsupport::writeFile(pictures.file("imagemaps.xml"), kMaps));
    ButtonTreeTest::SetUp();
    manager->setScreenSize(W, H);
    ImageMap *map = ImageMaps::getInstance()->getImageMap("buttons");
    ASSERT_TRUE(map && map->isLoaded());
    map->getTexture()->setTextureFiltering(false);
    font.loadTrueTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0.0f);
    font.setHeight(14);
  }
  void TearDown() override {
    ButtonTreeTest::TearDown(); // pictures go before the renderer
    delete window;
    KMain::shutDownSdl();
  }
  template <typename T> T &add(T *widget, int x, int y) {
    widget->setMargins(x, y);
    widget->setFont(&font);
    root->addChild(widget);
    owned.emplace_back(widget);
    return *widget;
  }
  void clearScreen() {
    SDL_SetRenderDrawColor(window->getRenderer(), kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(window->getRenderer());
  }

  Font font; // outlives the widgets below
  std::vector<std::unique_ptr<HGUI::Window>> owned;
  KWindowSDL *window = nullptr;
};

bool whiteOnGreen(const Rgba &p) { return p.r > 100; }

TEST_F(ButtonDrawingTest, EveryKindInItsStates) {
  auto &up = add(new HGUI::TextButton(1), 10, 10);
  auto &down = add(new HGUI::TextButton(1), 120, 10);
  auto &disabled = add(new HGUI::TextButton(1), 230, 10);
  auto &big = add(new HGUI::TextButton(0), 10, 50);
  for (HGUI::TextButton *b : {&up, &down, &disabled}) {
    b->setWidth(b == &disabled ? 80 : 100);
    b->setText("OK");
  }
  down.setState(HGUI::Button::StateDown);
  disabled.disable();
  big.setWidth(200);
  big.setText("Big");

  auto &menu = add(new HGUI::MenuButton(), 220, 60);
  menu.setUpBorderColour(1, 0, 0, 1);
  menu.setText("Menu");
  auto &menuOver = add(new HGUI::MenuButton(), 220, 100);
  menuOver.setAutoSize(false);
  menuOver.setSize(80, 24);
  menuOver.setText("Over");
  menuOver.setState(HGUI::Button::StateOver);

  auto &checked = add(new HGUI::CheckBox(0), 10, 160);
  auto &unchecked = add(new HGUI::CheckBox(0), 10, 195);
  auto &greyed = add(new HGUI::CheckBox(0), 120, 160);
  for (HGUI::CheckBox *c : {&checked, &unchecked, &greyed})
    c->setLabel("Tick");
  checked.setChecked(true);
  greyed.setChecked(true);
  greyed.disable();

  auto &picUp = add(new HGUI::GraphicButton(), 120, 200);
  auto &picDown = add(new HGUI::GraphicButton(), 150, 200);
  auto &picOver = add(new HGUI::GraphicButton(), 180, 200);
  auto &picDisabled = add(new HGUI::GraphicButton(), 210, 200);
  auto &picStretched = add(new HGUI::GraphicButton(), 240, 200);
  for (HGUI::GraphicButton *g : {&picUp, &picDown, &picOver, &picDisabled, &picStretched}) {
    g->setImages("gb_up", "gb_down", "gb_over", "gb_disabled");
    g->setDownColour(0.5, 0.5, 0.5, 1);
    g->setDisabledColour(1, 0, 0, 1);
  }
  EXPECT_EQ(16, picDown.getWidth());
  picDown.setState(HGUI::Button::StateDown);
  picOver.setState(HGUI::Button::StateOver);
  picDisabled.disable();
  picStretched.setSize(40, 20);

  tick();
  clearScreen();
  root->draw();
  Screen s(window->getRenderer(), W, H, "buttons.png");

  // Small buttons: caps and fill of the state; the disabled one shows the
  // up cells at alpha 0.7.
  EXPECT_EQ(kCapUp, s.at(14, 28));
  EXPECT_EQ(kFillUp, s.at(40, 13));
  EXPECT_EQ(kRightUp, s.at(104, 28));
  EXPECT_EQ((Rgba{128, 0, 0, 255}), s.at(124, 28));
  EXPECT_EQ(kFillDown, s.at(150, 13));
  Rgba faded = s.at(250, 13);
  EXPECT_NEAR(0.7 * 255 + 0.3 * 160, faded.g, 3);
  EXPECT_NEAR(0.3 * 160, faded.r, 3);
  EXPECT_EQ(36, up.getHeight());

  // The caption: one pixel right and one lower while pressed; half alpha
  // while disabled.
  Box upText = findPixels(s, 30, 10, 90, 46, whiteOnGreen);
  Box downText = findPixels(s, 140, 10, 200, 46, whiteOnGreen);
  ASSERT_GT(upText.count, 10);
  EXPECT_EQ(upText.count, downText.count);
  EXPECT_EQ(upText.x1 + 110 + 1, downText.x1);
  EXPECT_EQ(upText.y1 + 1, downText.y1);
  int brightestUp = 0, brightestDisabled = 0;
  for (int y = 10; y < 46; ++y) {
    for (int x = 30; x < 90; ++x)
      brightestUp = std::max(brightestUp, int(s.at(x, y).r));
    for (int x = 250; x < 290; ++x)
      brightestDisabled = std::max(brightestDisabled, int(s.at(x, y).r));
  }
  EXPECT_GT(brightestUp, 240);
  EXPECT_NEAR(0.5 * 255 + 0.5 * 0.3 * 160, brightestDisabled, 12);

  // The large button 200 wide: 20-pixel caps, the 16-pixel fill tiled from
  // x + 20 and clipped at x + 180, so the right cap's clear half shows the
  // background, not an eleventh tile.
  EXPECT_EQ(100, big.getHeight());
  EXPECT_EQ(kBigLeft, s.at(14, 140));
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(kBigA, s.at(30 + 16 * k + 4, 140)) << k;
    EXPECT_EQ(kBigB, s.at(30 + 16 * k + 12, 140)) << k;
  }
  EXPECT_EQ(kBigRight, s.at(194, 140));
  EXPECT_EQ(kBackground, s.at(203, 140));

  // Menu buttons: sized to the text with a dash, border and inset border
  // in the border colour, background of the state.
  EXPECT_EQ(font.getStringWidth("Menu-") + 20, menu.getWidth());
  EXPECT_EQ(font.getHeight(), menu.getHeight());
  int mid = 60 + menu.getHeight() / 2;
  EXPECT_EQ((Rgba{255, 0, 0, 255}), s.at(220, mid));
  EXPECT_EQ((Rgba{255, 0, 0, 255}), s.at(221, mid));
  EXPECT_EQ((Rgba{255, 255, 255, 255}), s.at(224, mid));
  EXPECT_EQ(80, menuOver.getWidth());
  EXPECT_EQ((Rgba{0, 0, 76, 255}), s.at(224, 103));
  Box overText = findPixels(s, 230, 100, 300, 124, [](const Rgba &p) { return p.r > 200; });
  EXPECT_GT(overText.count, 10);
  EXPECT_LT(overText.x1, 235); // left-aligned: 10 pixels in

  // Check boxes: box, tick, label; a disabled one shows tick and label at
  // half alpha.
  EXPECT_EQ(24 + 4 + font.getStringWidth("Tick"), checked.getWidth());
  EXPECT_EQ(std::max(24, font.getHeight()), checked.getHeight());
  int top = 160 + checked.getHeight() / 2 - 12;
  EXPECT_EQ((Rgba{0, 0, 0, 255}), s.at(22, top + 12));
  EXPECT_EQ((Rgba{255, 255, 255, 255}), s.at(14, top + 4));
  int topUnchecked = 195 + unchecked.getHeight() / 2 - 12;
  EXPECT_EQ((Rgba{255, 255, 255, 255}), s.at(22, topUnchecked + 12));
  Rgba halfTick = s.at(132, top + 12);
  EXPECT_NEAR(127, halfTick.r, 3);
  auto dark = [](const Rgba &p) { return p.r < 60; };
  EXPECT_GT(findPixels(s, 38, 160, 38 + font.getStringWidth("Tick"), 190, dark).count, 10);
  EXPECT_EQ(0, findPixels(s, 148, 160, 148 + font.getStringWidth("Tick"), 190, dark).count);
  EXPECT_GT(findPixels(s, 148, 160, 148 + font.getStringWidth("Tick"), 190,
                       [](const Rgba &p) { return p.r < 100; })
                .count,
            10);

  // Picture buttons: the pressed picture is larger and drawn at half
  // brightness, over untinted, disabled in its tint; a sized one stretches.
  EXPECT_EQ(16, picUp.getWidth());
  EXPECT_EQ(20, picDown.getWidth());
  EXPECT_EQ(20, picDown.getHeight());
  EXPECT_EQ((Rgba{255, 255, 255, 255}), s.at(128, 208));
  EXPECT_NEAR(128, s.at(167, 217).r, 2);
  EXPECT_EQ((Rgba{255, 255, 0, 255}), s.at(188, 208));
  EXPECT_EQ((Rgba{128, 0, 0, 255}), s.at(218, 208));
  EXPECT_EQ(40, picStretched.getWidth());
  EXPECT_EQ((Rgba{255, 255, 255, 255}), s.at(276, 216));
}

} // namespace
