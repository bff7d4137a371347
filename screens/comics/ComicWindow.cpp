/*
 * Shows the queued comics centred on the screen and hands over to the game, victory or credits
 * window after the last one. An arrow click or a controller's A calls advance, which steps the
 * ComicSet; once the set reports no comic, finish chooses the transition by finishMode_ and gives
 * up the focus lock. Mouse movement is converted to page pixels for the region test before the
 * base handles it. Presses away from the arrow are counted, and from the second on update pulses a
 * hint that draw paints beside the arrow.
 */
#include "screens/comics/ComicWindow.h"

#include "gui/image/ImageMap.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/window/Transition.h"
#include "screens/comics/ComicSet.h"
#include "screens/comics/PausableGame.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/options/Options.h"

namespace {

// Returns a new object that the caller must hand on; setTransition makes the window its owner.
HGUI::Transition *makeTransition(int type, int secondary, double angle, double seconds) {
  auto *t = new HGUI::Transition();
  t->setType(type);
  t->setSecondaryType(secondary);
  t->setAngle(angle);
  t->setDuration(seconds);
  return t;
}

HGUI::Window *findWindow(const char *name) {
  Manager *manager = Manager::peekInstance();
  return manager ? manager->findWindow(name) : nullptr;
}

} // namespace

ComicWindow::ComicWindow() {
  setName("comicwindow");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  Options *options = Options::getInstance();
  const int w = options->getLayoutWidth(), h = options->getLayoutHeight();
  setSize(w, h);
  setAlignment(AlignCentre, AlignCentre);
  setWorldLeft(0);
  setWorldTop(0);
  setWorldRight(w);
  setWorldBottom(h);

  // The border is made only when the layout leaves screen space in at least one direction.
  if (w < options->getWidth() || h < options->getScreenHeight()) {
    frame_ = new HGUI::FancyWindow(1, false, "");
    frame_->setUseRelativePosition(false, false);
    frame_->setUseRelativeSize(false, false);
    // Being centred, the extra 14 pixels give 7 on each side: an 800 by 600 page gets an 814 by
    // 614 frame.
    frame_->setSize(w + 14, h + 14);
    frame_->setAlignment(AlignCentre, AlignCentre);
    frame_->setInputTransparent(true);
    frame_->setFilled(false);
    // Drawn by draw() below, under the arrow button.
    frame_->setDrawable(false);
    addChild(frame_);
  }

  arrow_ = new HGUI::GraphicButton();
  arrow_->setImages("big_arrow_button_right", "big_arrow_button_right", "big_arrow_button_right",
                    "big_arrow_button_right");
  arrow_->setDownColour(0.8, 0.8, 0.8, 1);
  arrow_->setUseRelativePosition(false, false);
  arrow_->setMargins(4, 4);
  arrow_->setAlignment(AlignRight, AlignBottom);
  if (options->isSmallScreen()) {
    arrow_->setUseRelativeSize(false, false);
    arrow_->setSize(70, 70);
  }
  arrow_->setListener(this);
  addChild(arrow_);

  pointer_ = ImageMaps::getInstance()->getCell("tutorial_arrow");
  setModal(true);
}

// A window does not own its children, so the two made here are deleted here. Each detaches itself
// from this window's child list, which still exists until the base destructor runs.
ComicWindow::~ComicWindow() {
  delete arrow_;
  delete frame_;
}

void ComicWindow::placeArrowButton(int marginX, int marginY) {
  arrow_->setMargins(marginX, marginY);
}

void ComicWindow::advance() {
  if (!comics_)
    return;
  comics_->next();
  // Tested after next(), so it is true only once the last page has been left: with three pages,
  // two calls turn the page and the third finishes.
  if (!comics_->hasComic())
    finish();
}

void ComicWindow::finish() {
  Manager *manager = Manager::peekInstance();
  switch (finishMode_) {
  case ToGame: {
    HGUI::Window *game = findWindow("gamewindow");
    setTransition(makeTransition(10, 0, 0, 0.5));
    // The cast gives null for a missing window or one that cannot be paused; the latter is still
    // locked and shown below.
    if (auto *pausable = dynamic_cast<PausableGame *>(game))
      pausable->setPaused(false);
    if (game) {
      game->setFocusLock(true);
      game->setVisible(true);
    }
    setFocusLock(false);
    // Fades out over the game.
    if (manager)
      manager->bringWindowToFront(this);
    break;
  }
  case ToVictory: {
    fadeOverTo("victorywindow", makeTransition(6, 8, 90, 0.5));
    if (IntroLoop *loop = IntroLoop::peekInstance())
      loop->fadeIn(0.5);
    // Peeking leaves the music alone when no music system exists. The fade is requested before the
    // system is made inactive.
    if (MusicSystem *music = MusicSystem::peekInstance()) {
      music->fadeOut(0.3);
      music->setActive(false);
    }
    break;
  }
  case ToCredits:
    fadeOverTo("creditswindow", makeTransition(6, 0, 0, 1.0));
    break;
  default:
    break;
  }
}

// The incoming transition and its target are chained to the outgoing one before that is attached
// here. With no window of the given name, this window still fades out and releases its lock.
void ComicWindow::fadeOverTo(const char *name, HGUI::Transition *in) {
  HGUI::Window *next = findWindow(name);
  HGUI::Transition *out = makeTransition(5, 0, 0, 0.5);
  out->setNext(in);
  out->setNextTarget(next);
  setTransition(out);
  setFocusLock(false);
  if (next)
    next->setFocusLock(true);
}

void ComicWindow::update() {
  HGUI::Window::update();
  // The transition test stops a second press during the closing fade from running finish again.
  if (HGUI::Input::getInstance()->wasAnyControllerAPressed() && isVisible() && !getTransition())
    advance();
  if (strayClicks_ >= 2) {
    if (pulseRising_) {
      // Speed follows the game step: a step of 0.01 adds 0.04, so a full rise takes about 25
      // updates. Clamping at both ends keeps the alpha within 0 to 1 and turns the pulse round.
      pulseAlpha_ += 4 * g_gameStep;
      if (pulseAlpha_ > 1) {
        pulseAlpha_ = 1;
        pulseRising_ = false;
      }
    } else {
      pulseAlpha_ -= 4 * g_gameStep;
      if (pulseAlpha_ < 0) {
        pulseAlpha_ = 0;
        pulseRising_ = true;
      }
    }
  }
}

// The order sets the layers: black around the page, the comic, the hint, the border, and last the
// base drawing, which puts the arrow button on top.
void ComicWindow::draw() {
  Options *options = Options::getInstance();
  const double alpha = getEffectiveAlpha();
  Shapes::getInstance()->fillFrame(nullptr, 0, 0, options->getWidth(), options->getScreenHeight(),
                                   getScreenLeft(), getScreenTop(), getScreenRight(),
                                   getScreenBottom(), 0, 0, 0, alpha);
  if (comics_)
    comics_->draw(getScreenLeft(), getScreenTop(), alpha);

  if (pointer_ && pulseAlpha_ > 0) {
    pointer_->makeCurrent();
    ImageMap *map = pointer_->getMap();
    // Moves left by one cell width so the hint ends where the button begins: a button at 900 and a
    // cell 64 wide give 836.
    const int x = arrow_->getScreenLeft() - map->getCellWidth();
    const int y = arrow_->getScreenTop() + (options->isSmallScreen() ? 13 : 26);
    map->setColour(1, 0, 0, 1);
    // The two alphas multiply, so the hint fades with the window: 0.5 of each gives 0.25.
    map->drawCell(x, y, 0, 1, static_cast<float>(alpha * pulseAlpha_), false, false);
    // The tint is held by the map, so without this later drawing from the same map could come out
    // red.
    map->resetColour();
  }
  if (frame_)
    frame_->draw();
  HGUI::Window::draw();
}

void ComicWindow::tellMouse(int x, int y) {
  // Regions are measured from the page's corner, so with the page at 112 a mouse x of 150 is
  // tested as 38. Being over a child, such as the arrow, suppresses the region beneath it.
  if (comics_)
    comics_->updateMouseOver(x - getScreenLeft(), y - getScreenTop(), isOverChild(x, y));
}

void ComicWindow::mouseMove(int x, int y, int button, bool moved) {
  tellMouse(x, y);
  HGUI::Window::mouseMove(x, y, button, moved);
}

void ComicWindow::mouseDrag(int x, int y, int button, bool moved) {
  tellMouse(x, y);
  HGUI::Window::mouseDrag(x, y, button, moved);
}

void ComicWindow::mouseDown(int x, int y, int button) {
  // hitTest expects its parent's coordinates, and the arrow's parent is this window, hence the
  // conversion to local ones first.
  if (!arrow_->hitTest(parentToLocalX(x), parentToLocalY(y)))
    ++strayClicks_;
  HGUI::Window::mouseDown(x, y, button);
}

// Each gain of focus starts the hint afresh, invisible and needing two new stray presses.
void ComicWindow::onFocusGained() {
  strayClicks_ = 0;
  pulseRising_ = true;
  pulseAlpha_ = 0;
}

void ComicWindow::onHide() {
  // Clearing waits until the window is hidden because the finished last page is still drawn during
  // the fade.
  if (comics_)
    comics_->clear();
}

// Keys do nothing here: only the arrow button and a controller's A step on.
void ComicWindow::handleEvent(GuiEvent *) {}

void ComicWindow::onButtonClicked(HGUI::Window *source) {
  if (source == arrow_)
    advance();
}
