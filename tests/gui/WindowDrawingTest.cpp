// A small window tree drawn into a software-rendered window and read back:
// children over their parent, hidden and non-drawable children left out, the
// dimmed screen around a dialog, a fade overlay and the tooltip box.
#include <memory>

#include "gui/text/Font.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"

using graphictest::Rgba;
using graphictest::Screen;
using namespace windowtest;

namespace {

const int W = 160, H = 120;

// Fills its screen rectangle, then draws its children.
struct Filled : HGUI::Window {
  Filled(int x, int y, int w, int h, double r, double g, double b) : r(r), g(g), b(b) {
    setMargins(x, y);
    setSize(w, h);
  }
  void draw() override {
    Shapes::getInstance()->fillRect(nullptr, getScreenLeft(), getScreenTop(), getScreenRight(),
                                    getScreenBottom(), r, g, b, 1.0);
    Window::draw();
  }
  double r, g, b;
};

class WindowDrawingTest : public WindowTreeTest {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(W, H, 32, true, "windows"));
    WindowTreeTest::SetUp();
    manager->setScreenSize(W, H);
  }
  void TearDown() override {
    WindowTreeTest::TearDown();  // pictures go before the renderer
    delete window;
    KMain::shutDownSdl();
  }
  UserFolderSandbox sandbox;
  KWindowSDL *window = nullptr;
};

TEST_F(WindowDrawingTest, SmallTree) {
  SDL_SetRenderDrawColor(window->getRenderer(), 0, 0, 255, 255);
  SDL_RenderClear(window->getRenderer());

  Filled dialog(40, 30, 80, 60, 0.5, 0.5, 0.5);
  Filled child(10, 10, 20, 20, 0.0, 1.0, 0.0);
  Filled hidden(40, 10, 20, 20, 1.0, 0.0, 0.0);
  Filled undrawn(40, 35, 20, 20, 1.0, 0.0, 0.0);
  Filled box(130, 5, 25, 25, 0.0, 0.0, 0.0);
  Filled fading(5, 5, 10, 10, 1.0, 1.0, 0.0);
  dialog.setDimBackground(true);
  root->addChild(&dialog);
  dialog.addChild(&child);
  dialog.addChild(&hidden);
  dialog.addChild(&undrawn);
  root->addChild(&box);
  box.addChild(&fading);
  hidden.setVisible(false);
  undrawn.setDrawable(false);
  tick();
  // Its overlay covers its parent, the box, in white.
  auto *overlay = new HGUI::Transition();
  overlay->setType(5);
  overlay->setColour(1.0, 1.0, 1.0);
  overlay->setDuration(0.4);
  fading.setTransition(overlay);
  tick();
  tick(); // 0.04 s of 0.4: alpha 0.1
  root->draw();

  Font font;
  font.loadTrueTypeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0.0f);
  font.setHeight(12);
  HGUI::Tooltip &tip = *manager->getTooltip();
  tip.setFont(&font);
  tip.show(100, 2, "Tip");
  tip.draw();

  Screen s(window->getRenderer(), W, H, "window_tree.png");
  EXPECT_EQ((Rgba{0, 0, 0, 255}), s.at(5, 100));        // dimmed around the dialog
  EXPECT_EQ((Rgba{127, 127, 127, 255}), s.at(42, 32));  // the dialog
  EXPECT_EQ((Rgba{0, 255, 0, 255}), s.at(60, 50));      // its child, on top
  EXPECT_EQ((Rgba{127, 127, 127, 255}), s.at(90, 50));  // hidden child left out
  EXPECT_EQ((Rgba{127, 127, 127, 255}), s.at(90, 75));  // non-drawable child left out
  // The overlay lightens the black box by a tenth; the box is in front of
  // the dialog, so it is not dimmed.
  Rgba lit = s.at(150, 25);
  EXPECT_GE(lit.r, 20);
  EXPECT_LE(lit.r, 30);
  EXPECT_EQ(255, s.at(140, 15).g);  // the fading window itself

  // The tooltip box: light fill, dark outline, text inside.
  EXPECT_EQ(37, tip.getY());
  EXPECT_EQ(font.getStringWidth("Tip") + 6, tip.getWidth());
  EXPECT_EQ((Rgba{255, 245, 230, 255}), s.at(tip.getX() + 1, tip.getY() + tip.getHeight() / 2));
  EXPECT_EQ((Rgba{0, 0, 51, 255}), s.at(tip.getX() - 1, tip.getY() + 3));
  int dark = 0;
  for (int x = tip.getX() + 3; x < tip.getX() + tip.getWidth() - 3; ++x)
    for (int y = tip.getY(); y < tip.getY() + tip.getHeight(); ++y)
      if (s.at(x, y).r < 100)
        ++dark;
  EXPECT_GT(dark, 10);
}

} // namespace
