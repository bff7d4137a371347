/*
 * Runs the logos in table order and then hands over to the main menu. The input handlers only set
 * skipRequested; update() acts on it, moves the current logo's clock on and goes to the next logo
 * when one is finished. onShow() has to come before the updates, because a logo that has not been
 * started has no picture and counts as finished.
 */
#include "frontend/logos/LogoScreens.h"

#include "frontend/common/ScreenTransitions.h"
#include "gui/app/AppFolders.h"
#include "gui/image/ChunkedImage.h"
#include "gui/input/Input.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "services/host/ServicesHosts.h"

namespace {

struct LogoSpec {
  const char *subfolder;
  const char *name;
  bool playsIntroLoop;
};

// The order here is the order on screen, and prefetchFirstPicture() relies on the first row being
// the first logo shown.
const LogoSpec kLogos[] = {
    {"", "harrowlogo", true},
    {"distributorlogo1/", "distributor_logo", false},
    {"distributorlogo2/", "distributor_logo", false},
    {"distributorlogo3/", "distributor_logo", false},
};

} // namespace

LogoScreens::LogoScreens() {
  setName("logoscreens");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativeSize(false, false);
  setSize(800, 600);
  setAlignment(AlignCentre, AlignCentre);
  setWorldLeft(-400);
  setWorldRight(400);
  setWorldTop(-300);
  setWorldBottom(300);
  const std::string graphics = AppFolders::getInstance()->getGraphicsFolder();
  for (const LogoSpec &spec : kLogos) {
    auto logo = std::make_unique<LogoScreen>();
    logo->setPicture(graphics + spec.subfolder, spec.name);
    logo->setFadeInTime(0.5);
    logo->setHoldTime(3.0);
    logo->setFadeOutTime(0.5);
    logo->setPlaysIntroLoop(spec.playsIntroLoop);
    logos.push_back(std::move(logo));
  }
  setModal(true);
}

void LogoScreens::prefetchFirstPicture() {
  const LogoSpec &first = kLogos[0];
  ChunkedImage::prefetch(AppFolders::getInstance()->getGraphicsFolder() + first.subfolder, first.name);
}

LogoScreens::~LogoScreens() {
  for (auto &logo : logos)
    logo->unload();
}

void LogoScreens::update() {
  if (HGUI::Input::getInstance()->wasAnyControllerAPressed())
    skipRequested = true;
  if (skipRequested) {
    if (current + 1 < getLogoCount()) {
      nextLogo();
      skipRequested = false;
    } else if (!getTransition()) {
      // Reached only on the last logo. The handover sets a transition on this window, which keeps
      // the check further down, and later updates, from handing over a second time.
      handOverToMainMenu();
      skipRequested = false;
    }
  }
  // After a skip this is already the new logo. If that one has no picture, it is finished at once
  // and the same update moves on again.
  logos[current]->update();
  if (logos[current]->isFinished()) {
    if (current + 1 < getLogoCount())
      nextLogo();
    else if (!getTransition())
      handOverToMainMenu();
  }
  HGUI::Window::update();
}

// The old picture is released before the next is loaded, so the sequence holds one logo picture at
// a time. The caller makes sure that there is a next logo.
void LogoScreens::nextLogo() {
  logos[current]->unload();
  ++current;
  logos[current]->start();
}

void LogoScreens::draw() {
  logos[current]->draw();
  HGUI::Window::draw();
}

void LogoScreens::mouseUpInside(int x, int y, int button) { skipRequested = true; }

void LogoScreens::handleEvent(GuiEvent *event) {
  if (event && event->kind == GuiEvent::KeyUp)
    skipRequested = true;
}

void LogoScreens::onShow() {
  current = 0;
  logos[current]->start();
}

void LogoScreens::onHide() { logos[current]->unload(); }

void LogoScreens::handOverToMainMenu() {
  ServicesHosts::playIntroLoop();
  // The menu's fade is chained behind the hiding of this window, and the chain is complete before
  // setTransition() sets it going.
  HGUI::Transition *hide = ScreenTransitions::make(2, 0, 0, 0.0);
  hide->setNext(ScreenTransitions::make(6, 0, 0, 0.5));
  hide->setNextTarget(ScreenTransitions::find("mainmenu"));
  setTransition(hide);
  setFocusLock(false);
}
