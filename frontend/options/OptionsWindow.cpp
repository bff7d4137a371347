/*
 * Builds the settings menu and moves control between it and its neighbours by giving windows
 * transitions and passing the focus lock along. A button click arrives in onButtonClicked, which
 * either opens another window through openSubWindow or, for OK, leaves through close and then
 * writes the options. The way back depends on openedFrom, which has to be set before OK is
 * pressed. Windows are looked up by name at the moment they are needed, and a failed lookup is
 * handled on the spot, so transitions made for a missing window are deleted here.
 */
#include "frontend/options/OptionsWindow.h"

#include "engine/src/generic/KMiscTools.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "gui/data/StringTable.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/options/Options.h"

using FrontEndWidgets::addTextButton;
using FrontEndWidgets::makeTransition;

namespace {
// Stays null until setImageReloader is called; close() tests it first, so returning to the game
// also works without a reloader.
OptionsWindow::ImageReloader g_reloader = nullptr;
}

void OptionsWindow::setImageReloader(ImageReloader reloader) { g_reloader = reloader; }

OptionsWindow::OptionsWindow() : HGUI::FancyWindow(1, false, "") {
  setName("optionswindow");
  FrontEndWidgets::place(this, 600, 460, 0, 0, AlignCentre, AlignCentre);
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setTitle(StringTable::getInstance()->getString("options"));

  okButton = addTextButton(this, this, "ok", "previousscreen", 200, 30, 20, AlignCentre, AlignBottom);
  displayButton = addTextButton(this, this, "displaybutton", "displaybuttontip", 260, 30, 70,
                                AlignLeft, AlignTop);
  soundButton = addTextButton(this, this, "soundbutton", "soundbuttontip", 260, 310, 70, AlignLeft,
                              AlignTop);
  controlsButton = addTextButton(this, this, "controlsbutton", "controlsbuttontip", 260, 30, 170,
                                 AlignRight, AlignTop);
  galleryButton =
      addTextButton(this, this, "gallery", "gallerytip", 260, 310, 170, AlignRight, AlignTop);

  versionLabel = new HGUI::Label();
  versionLabel->setFontIndex(6);
  versionLabel->setText(versionText());
  versionLabel->setColour(0, 0, 0, 0.5);
  versionLabel->setMargins(30, 30);
  versionLabel->setAlignment(AlignRight, AlignBottom);
  addChild(versionLabel);
}

// The window deletes the widgets it created, although they were also added as children, so a
// widget added in the constructor needs a matching delete here.
OptionsWindow::~OptionsWindow() {
  delete okButton;
  delete displayButton;
  delete soundButton;
  delete controlsButton;
  delete galleryButton;
  delete versionLabel;
}

// A null renderer name becomes "RendererNA", because adding a null pointer to a std::string is
// undefined. With the tag "x" and no renderer the result is "1.8.1.0.x.winsdl_RendererNA_r".
std::string OptionsWindow::versionText() {
  const char *renderer = KMiscTools::getRendererName();
  return std::string("1.8.1.0.") + Options::getInstance()->getVersionTag() + ".winsdl_" +
         (renderer ? renderer : "RendererNA") + "_r";
}

void OptionsWindow::update() {
  Manager::getInstance()->requestDefaultClearColour();
  HGUI::FancyWindow::update();
}

bool OptionsWindow::hitTest(int x, int y) { return HGUI::modalHitTest(*this, x, y); }

bool OptionsWindow::hitTestRelative(double rx, double ry) {
  return HGUI::modalHitTestRelative(*this, rx, ry);
}

void OptionsWindow::draw() {
  // Suppression skips the drawing alone; update() and hit testing carry on as before.
  if (suppressDraw)
    return;
  HGUI::FancyWindow::draw();
}

void OptionsWindow::onButtonClicked(HGUI::Window *source) {
  if (source == okButton) {
    close();
    Options::getInstance()->writeXML();
    HGUI::Input *input = HGUI::Input::getInstance();
    // Joystick input is set to match the option on every OK, whether or not the choice has
    // changed.
    if (Options::getInstance()->isJoystickOnNew())
      input->enableJoysticks();
    else
      input->disableJoysticks();
  } else if (source == displayButton) {
    openSubWindow("displaywindow");
  } else if (source == soundButton) {
    openSubWindow("soundwindow");
  } else if (source == controlsButton) {
    openSubWindow("controlswindow");
  } else if (source == galleryButton) {
    // Every picture the gallery may show is loaded before it slides in.
    ImageMaps *maps = ImageMaps::getInstance();
    // The needed marks must be set before reloadNeeded(), which takes no list of its own.
    maps->setAllNeeded(true);
    maps->reloadNeeded();
    if (TotalEntitiesEaten *eaten = TotalEntitiesEaten::peekInstance())
      eaten->copyToGalleryView();
    openSubWindow("entitygallery");
  }
}

void OptionsWindow::openSubWindow(const std::string &name) {
  HGUI::Transition *t = makeTransition(8, 9, 90, 0.25);
  setFocusLock(false);
  Manager *manager = Manager::getInstance();
  HGUI::Window *target = manager->findWindow(name);
  // Without a target nobody takes over the transition, so it is deleted here, and this window
  // takes back the focus lock it has just released. Otherwise no window would be left holding it.
  if (!target) {
    delete t;
    setFocusLock(true);
    return;
  }
  target->setTransition(t);
  target->setFocusLock(true);
  manager->bringWindowToFrontByName(name);
}

// Handles the two OpenedFrom values; with another value in openedFrom nothing happens and the
// window stays open.
void OptionsWindow::close() {
  Manager *manager = Manager::getInstance();
  if (openedFrom == FromMainMenu) {
    HGUI::Transition *out = makeTransition(5, 7, 90, 0.25);
    HGUI::Transition *in = makeTransition(6, 0, 90, 0.25);
    HGUI::Window *menu = manager->findWindow("mainmenu");
    if (menu) {
      menu->setFocusLock(true);
      manager->bringWindowToFrontByName("mainmenu");
      // The menu's transition is chained behind this window's own, so one setTransition() call
      // below starts the whole sequence. If the menu was not found, this window still leaves and
      // the unused second transition is deleted.
      out->setNext(in);
      out->setNextTarget(menu);
    } else {
      delete in;
    }
    setTransition(out);
    setFocusLock(false);
  } else if (openedFrom == FromGame) {
    HGUI::Transition *out = makeTransition(5, 0, 0, 0.25);
    HGUI::Transition *in = makeTransition(6, 0, 0, 0.25);
    HGUI::Transition *pause = makeTransition(6, 0, 0, 0.5);
    HGUI::Window *game = manager->findWindow("gamewindow");
    if (game) {
      game->setFocusLock(true);
      // The pictures are reloaded before the transition that brings the game window back is
      // attached to this window.
      if (g_reloader)
        g_reloader(game);
      out->setNext(in);
      out->setNextTarget(game);
    } else {
      delete in;
    }
    // The pause window is independent of the chain: it gets its own transition directly, and may
    // be missing even when the game window exists. In that case its transition is deleted below.
    HGUI::Window *paused = manager->findWindow("gamepaused");
    if (paused)
      paused->setFocusLock(true);
    setTransition(out);
    setFocusLock(false);
    manager->bringWindowToFrontByName("optionswindow");
    if (paused)
      paused->setTransition(pause);
    else
      delete pause;
  }
}
