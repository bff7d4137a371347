/*
 * Joins the numbered credit strings into one block of text and moves it up the screen by game
 * time. onFocusGained sets the starting height and clears finished_, update lowers scroll_, and
 * draw places the text from it. The end of the text and the skip button both lead to finish, which
 * starts the transitions and changes the audio.
 */
#include "frontend/credits/CreditsWindow.h"

#include <cmath>
#include <string>

#include "frontend/common/ScreenTransitions.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/TextButton.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/options/Options.h"

CreditsWindow::CreditsWindow() : text_(new TextLine()) {
  setName("creditswindow");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  Options *options = Options::getInstance();
  setSize(options->getWidth(), options->getScreenHeight());
  setAlignment(AlignCentre, AlignCentre);
  setFontIndex(3);

  StringTable *strings = StringTable::getInstance();
  skip_ = new HGUI::TextButton(0);
  skip_->setText(strings->getString("skipcredits"));
  skip_->setUseRelativePosition(false, false);
  skip_->setUseRelativeSize(false, false);
  skip_->setSize(200, 20);
  Manager *manager = Manager::peekInstance();
  skip_->setMargins(manager ? manager->getRightMargin() : 10,
                    manager ? manager->getTopMargin() : 10);
  skip_->setAlignment(AlignRight, AlignBottom);
  skip_->setListener(this);
  addChild(skip_);

  std::string all;
  for (int i = 1; i <= kLineCount; ++i)
    all += strings->getString("credits" + std::to_string(i)) + "\n";
  text_->setText(all);
  text_->setWrapWidth(800);
  text_->setBoxHeight(10000);
  text_->setAlignment(TextLine::Centred);
  text_->setVerticalAlignment(TextLine::Top);
  text_->setFont(getFont());
  text_->setColour(1, 1, 1, 1);
}

// The button is held by a plain pointer and deleted here; the text frees itself.
CreditsWindow::~CreditsWindow() { delete skip_; }

void CreditsWindow::onFocusGained() {
  finished_ = false;
  Manager *manager = Manager::peekInstance();
  scroll_ = manager ? manager->getScreenHeight() : getHeight();
}

void CreditsWindow::update() {
  if (Manager *manager = Manager::peekInstance())
    manager->requestDefaultClearColour();
  HGUI::Window::update();
  // A step of 0.02 seconds moves the text by one pixel.
  scroll_ -= g_gameStep * kPixelsPerSecond;
  // A text 2000 high on a screen 600 high travels 2600 pixels, about 52 seconds. The finished_
  // test keeps later updates from starting the hand-over again.
  if (!finished_ && scroll_ < -text_->getMeasuredHeight()) {
    Options::getInstance()->setPlayedCredits(true);
    finish();
  }
}

void CreditsWindow::draw() {
  // 400 is half the wrap width of 800, so the block is centred: a width of 1024 gives 112.
  const int x = getWidth() / 2 - 400;
  // Rounds to the nearest pixel below zero too, where the cast alone would cut towards zero: -10.6
  // gives -11.
  const int y = static_cast<int>(std::floor(getScreenTop() + scroll_ + 0.5));
  text_->setAlphaFactor(1.0f);
  text_->draw(x, y);
  HGUI::Window::draw();
}

void CreditsWindow::onButtonClicked(HGUI::Window *source) {
  if (source == skip_)
    finish();
}

void CreditsWindow::finish() {
  HGUI::Transition *out = ScreenTransitions::make(5, 0, 0, 1.0);
  HGUI::Transition *in = ScreenTransitions::make(9, 8, 90, 0.5);
  ScreenTransitions::handOver(*this, out, in, ScreenTransitions::find("victorywindow"));
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->fadeIn(1.5);
  if (MusicSystem *music = MusicSystem::peekInstance()) {
    music->fadeOut(0.6);
    music->setActive(false);
  }
  finished_ = true;
}
