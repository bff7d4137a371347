/*
 * Builds the main menu and leads from it to the level select, the options, the player list, the
 * exit question and the splash advert. Button clicks arrive in onButtonClicked(), while update()
 * polls for what has no click: a controller A press, a ready advert and a changed profile. Most
 * ways out go through ScreenTransitions::handOver(), and update() starts nothing new while a
 * transition is running. Target windows are looked up by name when they are needed, so the menu
 * keeps no pointers to them.
 */
#include "frontend/mainmenu/MainMenu.h"

#include "frontend/common/ScreenTransitions.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/startup/FirstLevelAhead.h"
#include "gui/app/AppFolders.h"
#include "gui/data/StringTable.h"
#include "gui/image/ChunkedImage.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "frontend/options/OptionsWindow.h"
#include "frontend/profiles/ChangePlayerWindow.h"
#include "frontend/widgets/FrontEndWidgets.h"
#include "frontend/splash/SplashAdWindow.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/splashads/SplashAds.h"

namespace {

using ScreenTransitions::find;
using ScreenTransitions::make;

// The description of the chunked background in the graphics folder.
const char *const kBackground = "mainpage1366";

std::string text(const std::string &key, const std::string &arg = std::string()) {
  return StringTable::getInstance()->getString(key, arg);
}

// One cell serves for all four images, so the darker down colour is what shows a press.
HGUI::GraphicButton *makePictureButton(const char *cell) {
  auto *button = new HGUI::GraphicButton();
  button->setImages(cell, cell, cell, cell);
  button->setDownColour(0.8, 0.8, 0.8, 1.0);
  return button;
}

HGUI::TextButton *makeTextButton(const char *key, const char *tooltip, int y) {
  auto *button = new HGUI::TextButton(0);
  button->setText(text(key));
  button->setSize(240, 0);
  button->setMargins(25, y);
  button->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
  button->setTooltip(true, text(tooltip));
  return button;
}

} // namespace

MainMenu::MainMenu() { build(); }

// The widgets are raw pointers made in build(), and the menu deletes them itself; the background
// picture is held by a smart pointer and needs no line here.
MainMenu::~MainMenu() {
  delete playButton;
  delete twoPlayerButton;
  delete optionsButton;
  delete exitButton;
  delete noticeLabel;
  delete welcomeLabel;
  delete changePlayerButton;
  delete frameWindow;
}

void MainMenu::build() {
  Options *options = Options::getInstance();
  setName("mainmenu");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativeSize(false, false);
  setSize(options->getWideLayoutWidth(), options->getLayoutHeight());
  setAlignment(AlignCentre, AlignCentre);
  setDimBackground(true);
  setWorldLeft(-400);
  setWorldRight(400);
  setWorldTop(-300);
  setWorldBottom(300);

  frameWindow = FrontEndWidgets::addLayoutFrame(*this);

  // The three main buttons hang from this one offset: 200 puts them at 200, 344 and 444 from the
  // top, and a small screen moves them all up by 40 to 160, 304 and 404.
  const int y0 = options->isSmallScreen() ? 160 : 200;
  playButton = makePictureButton("mwmainbuttonplay");
  playButton->setMargins(25, y0);
  playButton->setAlignment(AlignCentre, AlignTop);
  addChild(playButton);
  // Takes its picture's size.
  playButton->tick();

  twoPlayerButton = makeTextButton("twoplayer", "twoplayertip", y0 + 144);
  addChild(twoPlayerButton);
  optionsButton = makeTextButton("options", "optionstip", y0 + 244);
  addChild(optionsButton);

  exitButton = makePictureButton("exitgamebutton");
  exitButton->setUseRelativePosition(false, false);
  exitButton->setUseRelativeSize(false, false);
  exitButton->setMargins(10, 0);
  exitButton->setAlignment(AlignLeft, AlignBottom);
  exitButton->setTooltip(true, text("exittip"));
  addChild(exitButton);

  noticeLabel = new HGUI::Label();
  noticeLabel->setFontIndex(6);
  noticeLabel->setText(text("copyrightnotice"));
  noticeLabel->setColour(1.0, 1.0, 1.0, 0.5);
  noticeLabel->setAlwaysOnTop(true);
  noticeLabel->setMargins(0, 6);
  noticeLabel->setAlignment(AlignCentre, AlignBottom);
  addChild(noticeLabel);

  welcomeLabel = new HGUI::Label();
  welcomeLabel->setFontIndex(3);
  // "Player" only fills the placeholder until update() puts in the active profile's name; without
  // an active profile the label is hidden.
  welcomeLabel->setText(text("profilewelcome", "Player"));
  welcomeLabel->setColour(1.0, 0.9, 0.6, 1.0);
  welcomeLabel->setShadow(true, 2, 2);
  welcomeLabel->setShadowColour(0, 0, 0, 0.8);
  welcomeLabel->setUseRelativePosition(false, false);
  welcomeLabel->setMargins(82, 22);
  welcomeLabel->setAlignment(AlignRight, AlignBottom);
  addChild(welcomeLabel);

  changePlayerButton = makePictureButton("changeplayericon");
  changePlayerButton->setUseRelativePosition(false, false);
  changePlayerButton->setUseRelativeSize(false, false);
  changePlayerButton->setMargins(2, 2);
  changePlayerButton->setAlignment(AlignRight, AlignBottom);
  addChild(changePlayerButton);

  // The casts bring the different button classes to one pointer type, which the braced list needs.
  // A new button must be added here, or its clicks never reach onButtonClicked().
  for (HGUI::Button *button :
       {static_cast<HGUI::Button *>(playButton), static_cast<HGUI::Button *>(twoPlayerButton),
        static_cast<HGUI::Button *>(optionsButton), static_cast<HGUI::Button *>(exitButton),
        static_cast<HGUI::Button *>(changePlayerButton)})
    button->setListener(this);

  backgroundPicture = std::make_unique<ChunkedImage>();
  backgroundPicture->load(AppFolders::getInstance()->getGraphicsFolder(), kBackground);
}

// Has to name the same folder and picture as the load in build(), or the work done ahead is of no
// use to it.
void MainMenu::prefetchPictures() {
  ChunkedImage::prefetch(AppFolders::getInstance()->getGraphicsFolder(), kBackground);
}

void MainMenu::draw() {
  const float alpha = static_cast<float>(getEffectiveAlpha());
  // Both branches centre a picture wider than the menu. On a small screen it is scaled to 1067
  // wide, and 133 is half of what that exceeds 800 by. Otherwise it keeps its 1366 pixels: a menu
  // 1024 wide starts it (1366 - 1024) / 2 = 171 pixels to the left of the menu's edge.
  if (Options::getInstance()->isSmallScreen())
    backgroundPicture->drawScaled(getScreenLeft() - 133, getScreenTop(), 1067,
                                  Options::getInstance()->getLayoutHeight(), alpha);
  else
    backgroundPicture->draw(getScreenLeft() - (1366 - getWidth()) / 2, getScreenTop(), alpha);

  if (welcomeLabel->isVisible()) {
    const int l = welcomeLabel->getScreenLeft(), t = welcomeLabel->getScreenTop();
    const int r = welcomeLabel->getScreenRight(), b = welcomeLabel->getScreenBottom();
    Shapes *shapes = Shapes::getInstance();
    // Four faint black rectangles lie over each other, each one pixel further in at the left, top
    // and bottom. Their opacities add up towards the middle, to about 0.19, which gives the plate
    // behind the welcome text a soft edge on those three sides. The right edge stays the same for
    // all four.
    for (int i = 0; i < 4; ++i)
      shapes->fillRect(nullptr, l - 6 + i, t - 8 + i, r + 16, b + 10 - i, 0, 0, 0, 0.05);
  }
  HGUI::Window::draw();
  drawnOnce = true;
}

void MainMenu::drawAfterDim() {
  // The frame lies over the darkened surroundings.
  if (frameWindow)
    frameWindow->draw();
}

void MainMenu::onShow() {
  // Counted each time the menu comes up; peekInstance() may give null, and then there is no
  // progress to count.
  if (LevelProgress *progress = LevelProgress::peekInstance())
    progress->countMedals();
  ImageMaps::getInstance()->reloadNeeded();
  HGUI::Window::onShow();
}

void MainMenu::onHide() {
  ImageMaps::getInstance()->reloadNeeded();
  HGUI::Window::onHide();
}

void MainMenu::update() {
  HGUI::Window::update();
  // The menu is on screen: what the first level needs is made ready while
  // the player looks at it.
  if (drawnOnce)
    FirstLevelAhead::start();

  SplashAds *ads = SplashAds::getInstance();
  HGUI::Window *question = find("confirmexitwindow");
  // The exit question counts as busy while it is moving too, so an advert does not cut in as it
  // slides in or out.
  const bool questionBusy = question && (question->isVisible() || question->getTransition());
  // Waiting for the mouse button to be up keeps the advert from taking the screen in the middle of
  // a click.
  if (ads && ads->isReady() && !HGUI::Input::getInstance()->isMouseDown() && isVisible() &&
      !getTransition() && !questionBusy)
    handOverToAdvert();

  // Passing playButton makes the controller start a one-player game. The transition test also
  // covers an advert handover begun just above in the same update.
  if (HGUI::Input::getInstance()->wasAnyControllerAPressed() && isVisible() && !getTransition())
    startPlay(playButton);

  // Read afresh in each update, so a profile that was switched, renamed or deleted elsewhere shows
  // here without any message to the menu.
  Profiles *profiles = Profiles::getInstance();
  const bool active = profiles->hasActiveProfile();
  welcomeLabel->setVisible(active);
  changePlayerButton->setVisible(active);
  if (active)
    welcomeLabel->setText(text("profilewelcome", profiles->getActiveName()));
}

void MainMenu::handOverToAdvert() {
  // The advert is laid out before the handover starts to bring it in.
  if (auto *advert = dynamic_cast<SplashAdWindow *>(find("splashad")))
    advert->layoutAdvert();
  ScreenTransitions::handOver(*this, make(5, 0, 0, 0.25), make(6, 0, 0, 0.25), find("splashad"));
  // At most once per run.
  SplashAds::getInstance()->markShown();
}

void MainMenu::slideOverTo(const char *windowName) {
  Manager::getInstance()->bringWindowToFrontByName("mainmenu");
  ScreenTransitions::handOver(*this, make(5, 0, 0, 0.25), make(6, 8, 90, 0.25), find(windowName));
}

void MainMenu::onButtonClicked(HGUI::Window *source) {
  if (source == playButton || source == twoPlayerButton) {
    startPlay(source);
  } else if (source == optionsButton) {
    Profiles *profiles = Profiles::getInstance();
    // The options are opened with a profile active in any case: if there is none, the default one
    // is added first and then selected.
    if (!profiles->hasActiveProfile()) {
      profiles->addDefaultProfile();
      profiles->selectDefaultProfile();
    }
    if (auto *options = dynamic_cast<OptionsWindow *>(find("optionswindow")))
      options->setOpenedFromGame(1);
    slideOverTo("optionswindow");
  } else if (source == exitButton) {
    HGUI::Window *question = find("confirmexitwindow");
    // The menu is not handed over here: it stays where it is, gives up its focus lock, and the
    // question is raised over it and takes the lock.
    setFocusLock(false);
    if (!question)
      return;
    Manager::getInstance()->bringWindowToFront(question);
    question->setTransition(make(8, 9, 90, 0.3));
    question->setFocusLock(true);
  } else if (source == changePlayerButton) {
    if (auto *players = dynamic_cast<ChangePlayerWindow *>(find("changeplayerwindow"))) {
      // The list is refreshed before the selection is made, so that the active profile is looked
      // for among the current players.
      players->refresh();
      players->selectActiveProfile();
    }
    slideOverTo("changeplayerwindow");
  }
}

void MainMenu::startPlay(HGUI::Window *source) {
  // Anything but the two-player button means one player, which includes the controller's call from
  // update().
  const int players = source == twoPlayerButton ? 2 : 1;
  Options::getInstance()->setNumPlayers(players);
  auto *levelSelect = dynamic_cast<LevelSelect *>(find("levelselect"));
  if (levelSelect) {
    // The order matters: mode, player count and bonus are set before refresh() rebuilds the page,
    // and showPage() follows because it places the glow on the first open level, which refresh()
    // has to find first.
    levelSelect->setMode(1);
    levelSelect->setNumPlayers(players);
    levelSelect->setBonus(0);
  }
  if (levelSelect) {
    levelSelect->refresh();
    levelSelect->showPage();
  }
  ScreenTransitions::handOver(*this, make(5, 0, 90, 0.25), make(6, 0, 0, 0.25), levelSelect);
}
