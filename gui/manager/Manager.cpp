/*
 * Runs the shell around the game: it opens the engine window, owns the root window with its
 * tooltip, particles, console and labels, and takes them down in a fixed order. Engine events
 * enter through a callback, update the input state and go on to the console or the window tree. An
 * update tick advances input and timers, turns the polled mouse into presses, drags and moves on
 * the root, and then ticks the root; draw paints the result back to front. The boot bar uses only
 * globals and settings, so it can show while the constructor is still running.
 */
#include "gui/manager/Manager.h"
#include "gui/host/GameHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/anim/AnimationDefs.h"
#include "gui/app/BootProgress.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/Colour.h"
#include "gui/console/ConsolePrompt.h"
#include "gui/app/DebugFile.h"
#include "gui/time/EggTimer.h"
#include "gui/text/Fonts.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/GuiEvent.h"
#include "gui/image/ImageMaps.h"
#include "engine/src/generic/KEngine.h"
#include "engine/sdl/KGraphicSDL.h"
#include "engine/sdl/KWindowSDL.h"
#include "gui/widgets/Label.h"
#include "gui/app/Languages.h"
#include "gui/image/MouseCursors.h"
#include "gui/util/NumberUtils.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/app/PlatformServices.h"
#include "gui/shapes/Shapes.h"
#include "gui/data/StringTable.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/app/AppFolders.h"
#include "gui/window/Tooltip.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"

namespace {

// Null until the constructor has returned, and cleared by destroyInstance before the delete, so
// code called from either finds no Manager through peekInstance.
Manager *g_manager = nullptr;
// Made before the Manager, adopted by it.
KWindowSDL *g_engineWindow = nullptr;

// Made by the first boot frame that needs it and deleted with the Manager.
KGraphicSDL *g_bootPicture = nullptr;
// The bar is 748 pixels long, so one step adds 748 / 17 = 44 pixels. Steps past 17 leave it full.
constexpr int kBootStepsToFull = 17;

// What the last boot frame left on the screen. A software renderer keeps
// what it presented, so while nothing else has presented since (and the
// screen and view are the same) the next frame only adds the bar's new
// part; anything else draws the whole frame.
struct BootFrame {
  const KWindowSDL *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  unsigned long presents = 0;
  int width = 0, height = 0, outputWidth = 0, outputHeight = 0;
  // Filled length in pixels; -1 means no boot frame has been drawn, which forces a whole one.
  int bar = -1;
};
BootFrame g_bootFrame;

// Unscaled values. The getScaled methods apply uiScale_ on every call, so nothing here needs
// updating when the scale changes.
struct Insets {
  int left = 0, bottom = 0, right = 0, top = 0;
};
Insets g_insets;

struct ScreenSizeInfo {
  int larger = 0, smaller = 0, average = 0, value = 0;
};
ScreenSizeInfo g_screenSizeInfo;

void debugLog(const std::string &text) { DebugFile::getInstance()->write(text); }
const char *yesNo(bool b) { return b ? "true" : "false"; }

} // namespace

// g_manager is assigned only after the constructor is done. Nothing the constructor calls may come
// back here, as that would start building a second Manager.
Manager *Manager::getInstance() {
  if (!g_manager)
    g_manager = new Manager();
  return g_manager;
}

Manager *Manager::peekInstance() { return g_manager; }

void Manager::destroyInstance() {
  // Cleared first: windows and transitions deleted below must not find a
  // half-destroyed manager.
  Manager *m = g_manager;
  g_manager = nullptr;
  delete m;
}

void Manager::createEngineWindow() {
  // From here on, start-up loading steps the bar.
  BootProgress::setDrawHook(&Manager::drawBootProgress);
  // A second call keeps the existing window, which a Manager may already be using.
  if (!g_engineWindow)
    g_engineWindow = KEngine::createWindow();
}

// --- construction ------------------------------------------------------------

Manager::Manager() {
  // Windows made from here on (the Manager's own among them) see this
  // Manager's screen.
  HGUI::WindowHost::install(this);
  // Null if no engine window was created beforehand. The Manager then runs headless and skips the
  // steps guarded by window_.
  window_ = g_engineWindow;
  // Must come before openWindow, which checks these values and creates the window from them.
  readDisplaySettings();
  // The boot bar's text is drawn first of all: its glyphs render on a
  // worker while the window opens.
  if (window_)
    HGUI::loadingText().prepare();
  if (window_)
    openWindow();
  // A run count of 0 or 1 means the first run; later runs leave the detail setting as it is.
  if (HGUI::settings().getNumRuns() <= 1)
    HGUI::settings().setHighDetail(true);
  if (window_) {
    window_->setTargetFrameRate(60);
    window_->setFixedStep(true, 16, 1);
  }
  uiScale_ = 1.0;
  HGUI::Input *input = HGUI::Input::getInstance();
  // From here on the input state asks this Manager about focus and the drawn pointer.
  input->setHost(this);
  if (window_) {
    if (HGUI::settings().isCustomCursor())
      input->hideSystemCursor();
    window_->resetWorldView();
    Shapes::getInstance()->fillRect(nullptr, 0, 0, screenWidth_, screenHeight_, 0, 0, 0, 1);
  }

  debugLog("Init Root Window");
  root_ = new HGUI::Window();
  root_->setParentPosition(0, 0);
  // Needs root_ to exist, because the size is written straight into it.
  setScreenSize(screenWidth_, screenHeight_);
  // Filled in by findMainWindows once these windows hang on the root.
  gameWindow_ = logoScreens_ = optionsWindow_ = nullptr;

  if (window_) {
    debugLog("Set EngineCallback");
    // Events that arrive before the constructor returns are still dropped, because
    // handleEngineEvent finds g_manager null.
    window_->setEngineCallback(&Manager::onEngineEvent);
  }

  // pollMouse compares against these. Starting from the real state keeps a button that is already
  // held from counting as a new press.
  mouseX_ = previousMouseX_ = input->getMouseX();
  mouseY_ = previousMouseY_ = input->getMouseY();
  mouseDown_ = previousMouseDown_ = input->isMouseDown();

  tooltip_ = new HGUI::Tooltip();
  particles_ = new ParticleEngine(root_, kParticleLimit);
  console_ = new HGUI::ConsolePrompt(root_);

  // Both labels sit in the lower right corner. Their margins of 30 and 10 from the bottom put the
  // update rate above the draw rate.
  auto rateLabel = [this](int marginY) {
    HGUI::Label *label = new HGUI::Label();
    label->setUseRelativePosition(false, false);
    label->setUseRelativeSize(false, false);
    label->setMargins(10, marginY);
    label->setColour(1, 0, 0, 1);
    label->setAlignment(HGUI::Window::AlignRight, HGUI::Window::AlignBottom);
    label->setAlwaysOnTop(true);
    label->setText("");
    label->setInputTransparent(true);
    label->setVisible(false);
    root_->addChild(label);
    return label;
  };
  updateRateLabel_ = rateLabel(30);
  drawRateLabel_ = rateLabel(10);
  updateRateLabel_->setVisible(false);
  drawRateLabel_->setVisible(false);

  debugBox_ = new HGUI::TextBox(0, 2);
  debugBox_->setUseRelativePosition(true, true);
  debugBox_->setUseRelativeSize(true, true);
  debugBox_->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignBottom);
  debugBox_->setRelativeMarginY(0.05);
  debugBox_->setRelativeSize(0.5, 0.2);
  debugBox_->setMargins(10, 10);
  debugBox_->setAlwaysOnTop(true);
  // Only the starting state: update shows the box on any tick on which it has text and hides it
  // otherwise.
  debugBox_->setVisible(false);
  root_->addChild(debugBox_);

  // The button starts hidden on the root; whoever needs it makes it visible. The key picks its
  // text from the string table.
  auto dialogButton = [this](int width, const char *key) {
    HGUI::TextButton *button = new HGUI::TextButton(1);
    button->setSize(width, 30);
    button->setText(StringTable::getInstance()->getString(key));
    button->setAlwaysOnTop(true);
    button->setVisible(false);
    root_->addChild(button);
    return button;
  };
  okButton_ = dialogButton(110, "ok");
  yesButton_ = dialogButton(160, "yes");
  noButton_ = dialogButton(160, "no");

  // Headless, the pointer set is made when first asked for.
  if (window_)
    getMouseCursors();
  platformServices_ = new PlatformServices();
  platformServices_->init();
}

// Also resets run state such as the quit flag and the clear request. It touches no window, so
// openWindow can call it again after choosing another mode.
void Manager::readDisplaySettings() {
  screenWidth_ = HGUI::settings().getWidth();
  screenHeight_ = HGUI::settings().getScreenHeight();
  depth_ = HGUI::settings().getFullscreenDepth();
  vsync_ = HGUI::settings().getVsync();
  windowed_ = HGUI::settings().isWindowed();
  title_ = HGUI::settings().getWindowTitle();
  quitting_ = false;
  appActive_ = true;
  // The configured depth is for fullscreen only, so a windowed game replaces it with -1.
  if (windowed_)
    depth_ = -1;
  clearRequested_ = false;
  clearColour_[0] = clearColour_[1] = clearColour_[2] = 0.0;
  gameAdvancedThisTick_ = gameAdvancedLastTick_ = false;
  twoPlayerMenu_ = false;
}

void Manager::openWindow() {
  // An unsupported mode is replaced in the settings and saved. The members then hold the old mode,
  // so they are read again before the window is created.
  if (!HGUI::displayModes().isSupported(screenWidth_, screenHeight_, depth_, windowed_)) {
    HGUI::settings().chooseDisplayMode();
    HGUI::settings().writeSettings();
    readDisplaySettings();
  }
  debugLog("CreateGameWindow " + std::to_string(screenWidth_) + " " + std::to_string(screenHeight_) +
           " depth: " + std::to_string(depth_) + " windowed: " + yesNo(windowed_) + " vsync: " + yesNo(vsync_));
  KWindowSDL::setVsync(vsync_);
  debugLog("CreateGameWindow");
  if (window_->createGameWindow(screenWidth_, screenHeight_, depth_, windowed_, title_.c_str()))
    return;

  // One retry with a fresh mode on a fresh window object. Deleting the
  // failed one leaves SDL up, so controllers and audio keep working.
  HGUI::settings().chooseDisplayMode();
  HGUI::settings().writeSettings();
  readDisplaySettings();
  debugLog("Pre recreateKwindow");
  delete window_;
  // The global and the member must both move to the new object: the boot bar draws through
  // g_engineWindow, the rest of the Manager through window_.
  g_engineWindow = KEngine::createWindow();
  debugLog("Assign static new static class window to member");
  window_ = g_engineWindow;
  debugLog("Post recreateKwindow");
  bool ok = window_->createGameWindow(screenWidth_, screenHeight_, depth_, windowed_, title_.c_str());
  debugLog(std::string("Second createGameWindow success: ") + yesNo(ok));
}

// Call this when the main windows have been added to the root, since the lookups below go by name.
// It also ends the boot bar and frees its text.
void Manager::findMainWindows() {
  BootProgress::finish();
  HGUI::loadingText().destroy();
  gameWindow_ = root_->findChild("gamewindow");
  logoScreens_ = root_->findChild("logoscreens");
  optionsWindow_ = root_->findChild("optionswindow");
}

// --- destruction -------------------------------------------------------------

Manager::~Manager() {
  // Steps down as the windows' host before any window is deleted.
  HGUI::WindowHost::leave(this);
  delete platformServices_;
  platformServices_ = nullptr;
  delete g_bootPicture;
  g_bootPicture = nullptr;
  // A later window, even at the same address, starts with a whole frame.
  g_bootFrame = BootFrame();

  debugLog("Delete root");
  delete root_;
  root_ = nullptr;
  debugLog("Delete tooltip");
  delete tooltip_;
  tooltip_ = nullptr;
  debugLog("Delete timer");
  FrameTimer::destroy();
  debugLog("Delete particleEngine");
  delete particles_;
  particles_ = nullptr;
  debugLog("Delete consolePrompt");
  delete console_;
  console_ = nullptr;
  debugLog("Delete updateFrameRateLabel");
  delete updateRateLabel_;
  updateRateLabel_ = nullptr;
  debugLog("Delete drawFrameRateLabel");
  delete drawRateLabel_;
  drawRateLabel_ = nullptr;
  debugLog("Delete debugInfoBox");
  delete debugBox_;
  debugBox_ = nullptr;
  debugLog("Delete okButton");
  delete okButton_;
  okButton_ = nullptr;
  debugLog("Delete yesButton");
  delete yesButton_;
  yesButton_ = nullptr;
  debugLog("Delete noButton");
  delete noButton_;
  noButton_ = nullptr;
  debugLog("Delete mouseCursor");
  delete mouseCursors_;
  mouseCursors_ = nullptr;
  debugLog("Delete framerate timers");

  // Deleting a waiting transition may queue its chained one; with no
  // manager that one is deleted at once.
  auto waiting = std::move(deferred_);
  // These transitions were never handed to a window, so the queue still owns them.
  for (auto &entry : waiting)
    delete entry.first;

  debugLog("Delete Fonts Instance");
  Fonts::destroy();
  debugLog("Delete Languages Instance");
  Languages::destroy();
  // Every picture goes before the renderer that made it; the registries
  // themselves are deleted in their usual place below.
  ImageMaps::releaseAllTextures();
  HGUI::loadingText().destroy();
  debugLog("Delete window");
  delete window_;
  window_ = nullptr;
  // Names the object just deleted. Once it is null, drawBootProgress returns at once.
  g_engineWindow = nullptr;
  debugLog("Delete MultiTouchTracker");
  debugLog("Delete ImageMaps");
  ImageMaps::destroy();
  debugLog("Delete AnimationDefs");
  AnimationDefs::destroy();
  debugLog("Delete EggTimers");
  HGUI::EggTimers::destroy();
  debugLog("Delete StringTable");
  StringTable::destroy();
  debugLog("Delete Shapes");
  Shapes::destroy();
  debugLog("Delete Input");
  HGUI::Input::destroy();

  // Has to follow the last debugLog call and Input::destroy, which both write to this file.
  DebugFile::close();
  AppFolders::destroy();
}

// --- boot loading bar ----------------------------------------------------------

void Manager::stepBootProgress() { BootProgress::step(); }

namespace {

// Tells whether the last boot frame is still on the screen, so that the next one may only add to
// it. Any doubt gives false, which costs no more than drawing a whole frame.
bool keepsBootFrame(const BootFrame &last, const BootFrame &now) {
  // A last.bar of -1 means there is nothing to extend, and a bar that got shorter cannot be
  // reached by adding pixels.
  if (last.window != now.window || last.renderer != now.renderer || last.presents != now.presents ||
      last.width != now.width || last.height != now.height || last.outputWidth != now.outputWidth ||
      last.outputHeight != now.outputHeight || last.bar < 0 || now.bar < last.bar)
    return false;
  // With a render target set, the fill would land in a texture instead of on the screen.
  if (!now.window->isSoftwareRenderer() || SDL_GetRenderTarget(now.renderer) != nullptr)
    return false;
  const KViewTransform &view = now.window->getViewTransform();
  // Only the identity view passes: one unit is one pixel with no offset, so the new part lands
  // exactly next to the old one.
  return KWindowSDL::getGraphicsWindow() == now.window && view.a == 1 && view.b == 0 && view.tx == 0 &&
         view.c == 0 && view.d == 1 && view.ty == 0;
}

} // namespace

// Called by BootProgress with the steps taken so far. It draws a whole frame or just the bar's new
// part, and presents only if something changed.
void Manager::drawBootProgress(int steps) {
  // Only a window the shell opened shows the bar.
  if (!g_engineWindow || !g_engineWindow->getRenderer())
    return;
  double p = std::min(1.0, std::max(0.0, steps / static_cast<double>(kBootStepsToFull)));
  int w = HGUI::settings().getWidth();
  int h = HGUI::settings().getScreenHeight();
  int x0 = w / 2 - 375;
  if (!g_bootPicture)
    g_bootPicture = KEngine::createGraphic();
  if (!g_bootPicture)
    return;
  const Colour track("878787");
  const Colour bar("e4e4e4");
  // Rounded to whole pixels. Five steps give 5 / 17 of 748, so n is 220; in an 800 pixel wide
  // window x0 is 25 and the bar fills from 26 up to 246.
  const int n = static_cast<int>(std::floor(p * 748 + 0.5));
  BootFrame now;
  now.window = g_engineWindow;
  now.renderer = g_engineWindow->getRenderer();
  now.presents = g_engineWindow->getPresentCount();
  now.width = w;
  now.height = h;
  SDL_GetRendererOutputSize(now.renderer, &now.outputWidth, &now.outputHeight);
  now.bar = n;
  if (keepsBootFrame(g_bootFrame, now)) {
    // The screen already shows this bar: presenting it again costs a whole
    // frame's copy for nothing the player could see.
    if (n == g_bootFrame.bar)
      return;
    // Going from five steps to six fills only the 44 pixels between 220 and 264.
    if (n > g_bootFrame.bar)
      g_bootPicture->fillRect(x0 + 1 + g_bootFrame.bar, h - 39, x0 + 1 + n, h - 21, bar.r, bar.g, bar.b, 1);
  } else {
    g_bootPicture->fillRect(0, 0, w, h, 0, 0, 0, 1);
    HGUI::loadingText().draw(track.r, track.g, track.b);
    // The track is one pixel larger than the full bar on every side, which leaves a thin rim
    // around it.
    g_bootPicture->fillRect(x0, h - 40, x0 + 750, h - 20, track.r, track.g, track.b, 1);
    g_bootPicture->fillRect(x0 + 1, h - 39, x0 + 1 + n, h - 21, bar.r, bar.g, bar.b, 1);
  }
  g_engineWindow->flipBackBuffer(false);
  // Read again after the flip, so that this frame's own present is not taken for someone else's
  // next time.
  now.presents = g_engineWindow->getPresentCount();
  g_bootFrame = now;
}

int Manager::getBootStepCount() { return BootProgress::count(); }

void Manager::resetBootProgress() {
  BootProgress::reset();
  // Forgetting the last frame makes the next one draw in full.
  g_bootFrame = BootFrame();
}

// --- screen information and insets -----------------------------------------------

void Manager::setScreenSizeInfo(int width, int height, int value) {
  // For 1024 x 768 this stores 1024, 768 and an average of 896; an odd sum loses its half.
  g_screenSizeInfo.larger = std::max(width, height);
  g_screenSizeInfo.smaller = std::min(width, height);
  g_screenSizeInfo.average = (width + height) / 2;
  g_screenSizeInfo.value = value;
}

void Manager::setSafeAreaInsets(int left, int bottom, int right, int top) {
  g_insets.left = left;
  g_insets.bottom = bottom;
  g_insets.right = right;
  g_insets.top = top;
}

int Manager::getTopInset() { return g_insets.top; }
int Manager::getLeftInset() { return g_insets.left; }
int Manager::getRightInset() { return g_insets.right; }
int Manager::getBottomInset() { return g_insets.bottom; }

// Rounds to the nearest pixel: an inset of 15 at a scale of 1.5 is 22.5 and becomes 23.
int Manager::scaled(int inset) const { return static_cast<int>(std::floor(inset * uiScale_ + 0.5)); }
int Manager::getScaledTopInset() const { return scaled(g_insets.top); }
int Manager::getScaledLeftInset() const { return scaled(g_insets.left); }
int Manager::getScaledRightInset() const { return scaled(g_insets.right); }
int Manager::getScaledBottomInset() const { return scaled(g_insets.bottom); }
// At a scale of 1 an inset of 0 gives 10 and one of 44 gives 54. The lower bound of 10 holds even
// for a negative inset.
int Manager::getTopMargin() const { return std::max(10, getScaledTopInset() + 10); }
int Manager::getLeftMargin() const { return std::max(10, getScaledLeftInset() + 10); }
int Manager::getRightMargin() const { return std::max(10, getScaledRightInset() + 10); }
int Manager::getBottomMargin() const { return std::max(10, getScaledBottomInset() + 10); }

// --- windows and small operations -----------------------------------------------

void Manager::addWindow(HGUI::Window *window) { root_->addChild(window); }

HGUI::Window *Manager::findWindow(const std::string &name) const { return root_->findChild(name); }

void Manager::bringWindowToFront(HGUI::Window *window) { root_->queueBringToFront(window); }

void Manager::bringWindowToFrontByName(const std::string &name) { root_->queueBringToFrontByName(name); }

// The first call looks up the pointer cells and so creates the ImageMaps registry if there is
// none. update calls this too, so a headless run makes the set on its first tick.
MouseCursors *Manager::getMouseCursors() {
  if (!mouseCursors_)
    mouseCursors_ = new MouseCursors();
  return mouseCursors_;
}

bool Manager::isConsoleOpen() const { return console_->isVisible(); }
void Manager::setConsoleVisible(bool visible) { console_->setVisible(visible); }

// Makes the root fill the screen and gives its world edges the same numbers, so one world unit is
// one pixel. At 1024 x 768 the world runs from 0 to 1024 and from 0 to 768.
void Manager::setScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
  root_->setParentSize(width, height);
  root_->setRelativeMargins(0.0, 0.0);
  root_->setRelativeSize(1.0, 1.0);
  root_->setWorldLeft(0.0);
  root_->setWorldTop(0.0);
  root_->setWorldRight(width);
  root_->setWorldBottom(height);
}

int Manager::screenToWorldX(int x) const { return root_->screenToWorldX(x); }
int Manager::screenToWorldY(int y) const { return root_->screenToWorldY(y); }

// Lasts until the next update drops the flag, so a caller that wants the colour on every tick must
// ask again each time.
void Manager::requestClearColour(double r, double g, double b) {
  clearColour_[0] = r;
  clearColour_[1] = g;
  clearColour_[2] = b;
  clearRequested_ = true;
}

void Manager::requestDefaultClearColour() { requestClearColour(getDefaultRed(), getDefaultGreen(), getDefaultBlue()); }

void Manager::toggleFrameRateLabels() {
  // The update label decides for both, so the pair switches together.
  bool show = !updateRateLabel_->isVisible();
  updateRateLabel_->setVisible(show);
  drawRateLabel_->setVisible(show);
}

bool Manager::areFrameRateLabelsVisible() const { return updateRateLabel_->isVisible(); }

void Manager::quit() {
  // Set before terminate, so that handleEngineEvent ignores events that arrive while the window
  // closes.
  quitting_ = true;
  if (window_)
    window_->terminate();
}

// Without a window there is no focus to lose, so key queries keep working headless.
bool Manager::hasInputFocus() const { return window_ ? window_->isActive() : true; }

void Manager::hideDrawnCursor() { getMouseCursors()->hide(); }
void Manager::showDrawnCursor() { getMouseCursors()->show(); }

// --- update tick -------------------------------------------------------------------

void Manager::update() {
  // Cleared here and copied to gameAdvancedLastTick_ at the end, so a value set during this tick
  // can still be read on the next.
  gameAdvancedThisTick_ = false;
  platformServices_->update();
  HGUI::tickServices().updateSplashAds();
  FrameTimer *timer = FrameTimer::getInstance();
  // Must tick before the two rate counters take its raw frame time.
  timer->tick();
  HGUI::Input *input = HGUI::Input::getInstance();
  // Releases at most one queued left-button change. It has to run before pollMouse below, which is
  // given the resulting button state.
  input->update();
  updateCounter_.countFrame();
  updateCounter_.update(timer->getRawFrameTime());
  drawCounter_.update(timer->getRawFrameTime());
  HGUI::tickServices().updateHttpRequests();

  clearRequested_ = false;
  MouseCursors *cursors = getMouseCursors();
  // Arrow, full opacity and no tooltip are the defaults of every tick. Whatever wants another
  // pointer or a tooltip has to ask again during the tick.
  cursors->setCursor(MouseCursors::kArrow);
  cursors->setAlpha(1.0f);
  HGUI::EggTimers::getInstance()->tick();
  // Runs before the root ticks, so a transition queued during the last tick is in place for this
  // one.
  applyDeferredTransitions();
  tooltip_->hide();
  particles_->update();

  // While the window is inactive the mouse is not polled, and position and pressed state stay as
  // they were.
  if (!window_ || window_->isActive()) {
    int x = input->getMouseX();
    int y = input->getMouseY();
    cursors->setPosition(x, y);
    pollMouse(x, y, input->isMouseDown());
  }

  if (updateRateLabel_->isVisible())
    updateRateLabel_->setText("Update: " + doubleToString(updateCounter_.getRate()));
  if (drawRateLabel_->isVisible())
    drawRateLabel_->setText("Draw: " + doubleToString(drawCounter_.getRate()));
  debugBox_->setVisible(!debugBox_->getText().empty());

  // Comes after the mouse has been routed, so windows tick with this tick's pointer and button
  // state.
  root_->tick();
  // A player who has not touched the mouse gets no help for whatever the
  // pointer happens to rest on.
  if (!pointerMoved_)
    tooltip_->hide();
  console_->update();
  HGUI::tickServices().updateIntroLoop(g_gameStep);
  HGUI::tickServices().updateMusic(g_gameStep);

  // Saved after the root has ticked, so code running inside the tick can compare the old state
  // with the new one.
  previousMouseX_ = mouseX_;
  previousMouseY_ = mouseY_;
  previousMouseDown_ = mouseDown_;
  gameAdvancedLastTick_ = gameAdvancedThisTick_;
  HGUI::tickServices().clearControllerBackRequests();
  ticked_ = true;
}

// On an 800 pixel wide screen x counts as inside from 0 to 799; 800 is already outside.
bool Manager::inside(int x, int y) const {
  return x >= 0 && x < screenWidth_ && y >= 0 && y < screenHeight_;
}

// Turns one mouse sample into calls on the root by comparing it with the sample before. The order
// is press, release, drag or move, then enter or leave.
void Manager::pollMouse(int x, int y, bool down) {
  // The first sample only notes where the pointer rests. A later sample at any other place sets
  // pointerMoved_, which lets update leave tooltips on show.
  if (!pointerPlaced_) {
    pointerPlaced_ = true;
    restX_ = x;
    restY_ = y;
  } else if (x != restX_ || y != restY_) {
    pointerMoved_ = true;
  }
  int px = mouseX_;
  int py = mouseY_;
  bool wasDown = mouseDown_;
  // Stored before the calls below, so a handler that asks the Manager gets the new state; the old
  // one lives on in px, py and wasDown.
  mouseX_ = x;
  mouseY_ = y;
  mouseDown_ = down;

  if (down && !wasDown && inside(x, y))
    root_->mouseDown(x, y, 1);
  // Pressed at x = 100 and released at x = 900 on an 800 pixel wide screen, the root gets
  // mouseUpOutside and, if the last sample was inside, mouseLeave as well. A release without a
  // pressed root is ignored.
  if (!down && wasDown && root_->isPressed()) {
    if (inside(x, y))
      root_->mouseUpInside(x, y, 1);
    else
      root_->mouseUpOutside(x, y, 1);
  }
  bool moved = x != px || y != py;
  if (down) {
    // A press that started off screen drags nothing.
    if (root_->isPressed())
      root_->mouseDrag(x, y, 1, moved);
  } else if (inside(x, y)) {
    root_->mouseMove(x, y, 0, moved);
  }
  // Crossing the screen edge is reported whether or not the button is held, which is why the
  // button state is passed along.
  if (inside(x, y) && !inside(px, py))
    root_->mouseEnter(x, y, down);
  if (!inside(x, y) && inside(px, py))
    root_->mouseLeave(x, y, down);
}

// --- drawing -------------------------------------------------------------------------

void Manager::draw() {
  // Counted here but timed in update with the same raw frame time as the ticks, so the two rates
  // can be compared.
  drawCounter_.countFrame();
  if (clearRequested_ && window_) {
    window_->setClearColor(static_cast<float>(clearColour_[0]), static_cast<float>(clearColour_[1]),
                           static_cast<float>(clearColour_[2]), 1.0f);
    window_->setWorldView(0, 0, 0, 1.0f, true);
  }
  // Later calls paint over earlier ones, which puts the console on top of everything, the pointer
  // and the safe frame included.
  root_->draw();
  particles_->draw(nullptr);
  tooltip_->draw();
  getMouseCursors()->draw();
  drawSafeFrame();
  console_->draw();
}

// Covers everything outside a centred 800 x 600 area. At 1024 x 768 the margins are 112 and 84;
// counter 1 darkens them at 0.75 opacity and counter 2 blacks them out.
void Manager::drawSafeFrame() {
  int counter = Cheats::overlayCounter();
  if (counter != 1 && counter != 2)
    return;
  int w = screenWidth_;
  int h = screenHeight_;
  int mx = (w - 800) / 2;
  int my = (h - 600) / 2;
  Shapes::getInstance()->fillFrame(nullptr, 0, 0, w, h, mx, my, w - mx, h - my, 0, 0, 0,
                                   counter == 1 ? 0.75 : 1.0);
}

// --- events ----------------------------------------------------------------------------

bool Manager::onEngineEvent(KEvent *event) {
  // Lives only for this call, so a handler must not keep the pointer it is given.
  GuiEvent translated(*event);
  handleEngineEvent(&translated);
  return true;
}

void Manager::handleEngineEvent(GuiEvent *event) {
  // Reads the global instead of calling getInstance, so an event during construction or tear-down
  // is dropped and does not create a Manager.
  Manager *m = g_manager;
  if (!m || m->quitting_)
    return;
  HGUI::Input *input = HGUI::Input::getInstance();
  // Tab held together with the digit 1. The key press is not used up here and still goes on to the
  // console or the windows.
  if (event->kind == GuiEvent::KeyDown && event->key == HGUI::Input::kKeyDigit0 + 1 &&
      input->isKeyDown(HGUI::Input::kKeyTab))
    m->toggleFrameRateLabels();

  if (event->kind == GuiEvent::MouseDown || event->kind == GuiEvent::MouseUp) {
    bool down = event->kind == GuiEvent::MouseDown;
    // Left changes wait in the queue and reach the windows through pollMouse, while the other two
    // buttons take effect at once.
    if (event->button == 1)
      input->queueLeftButton(down);
    else if (event->button == 2)
      input->setRightButton(down);
    else if (event->button == 3)
      input->setMiddleButton(down);
  }

  // An open console takes events away from the window tree. The front end gets the event either
  // way, after them.
  if (m->console_->isVisible())
    m->console_->handleEvent(event);
  else
    m->root_->handleEvent(event);
  HGUI::frontEnd().onEvent(event);
}

// --- deferred transitions ----------------------------------------------------------------

void Manager::queueTransition(HGUI::Transition *transition, HGUI::Window *window) {
  // The queue owns the transition until it is applied or deleted. Several for one window are
  // allowed and are applied in the order they came.
  deferred_.emplace_back(transition, window);
}

void Manager::applyDeferredTransitions() {
  while (!deferred_.empty()) {
    // Copied and removed before use, because setTransition or the delete may queue another one.
    // The loop then handles that in the same pass.
    auto entry = deferred_.front();
    deferred_.pop_front();
    // An entry without a window has nobody to take the transition over, so it is deleted.
    if (entry.second)
      entry.second->setTransition(entry.first);
    else
      delete entry.first;
  }
}

// Has to be called before a window is deleted. The queue holds plain pointers, and
// applyDeferredTransitions would otherwise call into the freed window.
void Manager::forgetWindow(HGUI::Window *window) {
  std::vector<HGUI::Transition *> dropped;
  for (auto it = deferred_.begin(); it != deferred_.end();) {
    if (it->second == window) {
      dropped.push_back(it->first);
      // erase returns the entry after the removed one, so this branch must not step the iterator
      // itself.
      it = deferred_.erase(it);
    } else {
      ++it;
    }
  }
  // After the list is consistent: a deleted transition may queue its own
  // chained one.
  for (HGUI::Transition *t : dropped)
    delete t;
}
