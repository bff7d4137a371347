/*
 * Shows an advert over a black screen and turns a click into a return to the main menu or into the
 * end of the game with a web address left to open. layoutAdvert has to run before the window is
 * shown, since it sets the rectangle that draw uses and makes the buttons. Both ways out pass
 * acceptsInput, start a transition and end in onTransitionFinished, which dismisses the advert and
 * quits if an address is pending.
 */
#include "frontend/splash/SplashAdWindow.h"

#include <SDL.h>

#include <cmath>

#include "engine/sdl/KGraphicSDL.h"
#include "engine/src/generic/KEvent.h"
#include "engine/src/generic/KMiscTools.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/app/DebugFile.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/Button.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "services/options/Options.h"
#include "services/splashads/SplashAds.h"

namespace {

// Outlives the window: read at shut-down.
std::string g_pendingUrl;
// Kept apart from the text, so whether an address is pending does not depend on what the string
// holds.
bool g_urlPending = false;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int roundToPixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

} // namespace

SplashAdWindow::SplashAdWindow() {
  setName("splashad");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  Options *options = Options::getInstance();
  FrontEndWidgets::place(this, options->getWidth(), options->getScreenHeight(), 0, 0, AlignCentre,
                         AlignCentre);
}

SplashAdWindow::~SplashAdWindow() {
  for (HGUI::Button *b : buttons)
    delete b;
}

// The tighter side decides the scale, and 0.98 leaves the border. For 800 x 600 in 1920 x 1080,
// 0.75 is above 0.5625, so the scale is 1080 / 600 * 0.98 = 1.764; the picture fills 1411.2 x
// 1058.4 and starts at 254.4, 10.8. The picture's sides must not be zero.
SplashAdWindow::Fit SplashAdWindow::fitPicture(double w, double h, double W, double H) {
  Fit fit;
  fit.scale = (h / w > H / W ? H / h : W / w) * 0.98;
  fit.x1 = static_cast<float>((W - fit.scale * w) / 2);
  fit.y1 = static_cast<float>((H - fit.scale * h) / 2);
  fit.x2 = static_cast<float>(fit.x1 + fit.scale * w);
  fit.y2 = static_cast<float>(fit.y1 + fit.scale * h);
  return fit;
}

void SplashAdWindow::layoutAdvert() {
  SplashAds *ads = SplashAds::getInstance();
  KGraphicSDL *image = ads ? ads->getImage() : nullptr;
  shownTime = 0;
  if (!image)
    return;
  pictureWidth = image->getWidth();
  pictureHeight = image->getHeight();
  // fitPicture divides by both sides. Returning here also leaves the window without buttons.
  if (pictureWidth <= 0 || pictureHeight <= 0)
    return;
  Manager *manager = Manager::getInstance();
  const double W = manager->getScreenWidth();
  const double H = manager->getScreenHeight();
  const Fit fit = fitPicture(pictureWidth, pictureHeight, W, H);
  const double s = fit.scale;
  x1 = fit.x1;
  y1 = fit.y1;
  x2 = fit.x2;
  y2 = fit.y2;

  for (int i = 0; i < ads->getButtonCount(); ++i) {
    const SplashButton *b = ads->getButton(i);
    const int left = roundToPixel(b->x1 * s + x1);
    const int top = roundToPixel(b->y1 * s + y1);
    // Measured from the rounded left edge, so that the right edge lands on its own nearest pixel.
    // With edges at 10.4 and 30.6, left is 10 and the width 21, ending at 31; rounding the plain
    // width of 20.2 would end at 30.
    const int width = roundToPixel(b->x2 * s + x1 - left);
    const int height = roundToPixel(b->y2 * s + y1 - top);
    HGUI::Button *button = new HGUI::Button();
    FrontEndWidgets::place(button, width, height, left, top, AlignLeft, AlignTop);
    addChild(button);
    button->setListener(this);
    // The position in this list is the advert's button index, which onButtonClicked uses to find
    // the entry again.
    buttons.push_back(button);
  }
}

bool SplashAdWindow::acceptsInput() {
  // A running transition blocks input in both directions, so a second click while the advert
  // leaves does nothing.
  return isVisible() && !getTransition() && shownTime > kInputGuard;
}

void SplashAdWindow::close() {
  if (!acceptsInput())
    return;
  HGUI::Transition *out = FrontEndWidgets::makeTransition(5, 0, 0, 0.25);
  Manager *manager = Manager::getInstance();
  if (HGUI::Window *menu = manager->findWindow("mainmenu")) {
    // The menu's transition is chained to the advert's own. Without a menu the advert simply goes.
    out->setNext(FrontEndWidgets::makeTransition(6, 0, 0, 0.25));
    out->setNextTarget(menu);
    menu->setFocusLock(true);
    manager->bringWindowToFrontByName("mainmenu");
  }
  setTransition(out);
  setFocusLock(false);
}

void SplashAdWindow::openUrlAndClose(const std::string &url) {
  if (!acceptsInput())
    return;
  setTransition(FrontEndWidgets::makeTransition(5, 0, 0, 0.25));
  setFocusLock(false);
  // Stored only after the input check, so an ignored click leaves no address behind.
  g_pendingUrl = url;
  g_urlPending = true;
}

void SplashAdWindow::onTransitionFinished(bool shown) {
  HGUI::Window::onTransitionFinished(shown);
  if (shown) {
    // Time counted during the show transition is dropped; the input guard starts once the window
    // is fully shown.
    shownTime = 0;
    return;
  }
  if (SplashAds *ads = SplashAds::getInstance())
    ads->dismiss();
  // Quitting waits until the advert's closing transition is over.
  if (g_urlPending)
    Manager::getInstance()->quit();
}

void SplashAdWindow::update() {
  HGUI::Window::update();
  shownTime += g_gameStep;
}

bool SplashAdWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool SplashAdWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void SplashAdWindow::draw() {
  Manager *manager = Manager::getInstance();
  const double alpha = getEffectiveAlpha();
  Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                  manager->getScreenHeight(), 0, 0, 0, alpha);
  SplashAds *ads = SplashAds::getInstance();
  if (KGraphicSDL *image = ads ? ads->getImage() : nullptr) {
    // The fitted rectangle is relative to the window, so the window's screen position is added.
    const float dx = static_cast<float>(getScreenX()), dy = static_cast<float>(getScreenY());
    image->stretchAlphaRect(0, 0, image->getWidth(), image->getHeight(), x1 + dx, y1 + dy,
                            x2 + dx, y2 + dy, static_cast<float>(alpha), 0, false, false, 0, 0);
  }
  drawButtonHighlights();
  HGUI::Window::draw();
}

// Each highlight is ten centred rectangles, shrinking from full size to 73 percent. Their faint
// layers add up towards the middle, which gives a soft edge: about 1.5 percent at the rim and 14
// percent in the centre at full alpha. It is white under the pointer and black while pressed.
void SplashAdWindow::drawButtonHighlights() {
  const double alpha = getEffectiveAlpha() * 0.015;
  Shapes *shapes = Shapes::getInstance();
  for (HGUI::Button *b : buttons) {
    const int state = b->getState();
    if (state != HGUI::Button::StateOver && state != HGUI::Button::StateDown)
      continue;
    const double c = state == HGUI::Button::StateOver ? 1.0 : 0.0;
    const double left = b->getScreenLeft(), top = b->getScreenTop();
    const double width = b->getScreenRight() - left, height = b->getScreenBottom() - top;
    const double cx = left + width / 2, cy = top + height / 2;
    for (int j = 0; j < 10; ++j) {
      const double t = 1 - j * 0.03;
      shapes->fillRect(nullptr, cx - t * width / 2, cy - t * height / 2, cx + t * width / 2,
                       cy + t * height / 2, c, c, c, alpha);
    }
  }
}

void SplashAdWindow::handleEvent(GuiEvent *event) {
  if (event->kind == GuiEvent::KeyDown && event->key == K_VK_ESCAPE)
    close();
  HGUI::Window::handleEvent(event);
}

void SplashAdWindow::onButtonClicked(HGUI::Window *source) {
  SplashAds *ads = SplashAds::getInstance();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] != source)
      continue;
    const SplashButton *b = ads ? ads->getButton(static_cast<int>(i)) : nullptr;
    // With no advert or no matching entry the click still closes the window, so the player is not
    // held here.
    if (!b || b->closes)
      close();
    else
      openUrlAndClose(b->url);
    return;
  }
}

bool SplashAdWindow::hasPendingUrl() { return g_urlPending; }

const std::string &SplashAdWindow::getPendingUrl() { return g_pendingUrl; }

void SplashAdWindow::clearPendingUrl() {
  g_pendingUrl.clear();
  g_urlPending = false;
}

void SplashAdWindow::openPendingUrl() {
  if (!g_urlPending)
    return;
  DebugFile::getInstance()->write("URL: " + g_pendingUrl);
  KMiscTools::openUrl(g_pendingUrl.c_str());
  // Holds up the exit for two seconds after the address was handed over.
  SDL_Delay(2000);
}
