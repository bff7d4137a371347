/*
 * Turns a static array of names and factories into live windows, with one index shared by the
 * array, the factories and the window slots. The constructor copies in the default factories,
 * replaceFactory may swap some, and createAll then runs them and fills the slots that find reads.
 * deleteAll sets the slots back to null. A swapped factory takes effect only at the next
 * createAll.
 */
#include "frontend/table/WindowTable.h"

#include "frontend/common/ScreenTransitions.h"
#include "frontend/credits/CreditsWindow.h"
#include "frontend/dialogs/ConfirmExitWindow.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/loading/LevelLoadingWindow.h"
#include "frontend/logos/LogoScreens.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/modeselect/ModeSelectWindow.h"
#include "frontend/options/ControlsWindow.h"
#include "frontend/options/DisplayConfirmWindow.h"
#include "frontend/options/DisplayWindow.h"
#include "frontend/options/OptionsWindow.h"
#include "frontend/options/SoundWindow.h"
#include "frontend/profiles/ChangePlayerWindow.h"
#include "frontend/profiles/DeletePlayerWindow.h"
#include "frontend/profiles/EnterNameWindow.h"
#include "frontend/splash/SplashAdWindow.h"
#include "gui/app/DebugFile.h"
#include "gui/manager/Manager.h"
#include "gui/window/Window.h"
#include "screens/comics/ComicWindow.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/pause/GamePaused.h"

namespace {

// Wraps a constructor, whose address cannot be taken, in a plain function that fits Factory; T
// needs a default constructor and HGUI::Window as a base.
template <typename T> HGUI::Window *make() { return new T(); }

// A row's position is also its index in factories and windows. Inserting a row shifts the later
// ones, so kAddOrder and the index 0 in createAll have to follow.
const std::array<WindowTable::Entry, WindowTable::kCount> kEntries = {{
    {"LogoScreen", "logoscreens", &make<LogoScreens>},
    {"MainMenu", "mainmenu", &make<MainMenu>},
    {"GameWindow", "gamewindow", &make<GameWindow>},
    {"ModeSelect", "modeselectwindow", &make<ModeSelectWindow>},
    {"LevelSelect", "levelselect", &make<LevelSelect>},
    {"LevelLoadingWindow", "levelloadingwindow", &make<LevelLoadingWindow>},
    {"GamePaused", "gamepaused", &make<GamePaused>},
    {"SplashAdWindow", "splashad", &make<SplashAdWindow>},
    {"ComicWindow", "comicwindow", &make<ComicWindow>},
    {"CreditsWindow", "creditswindow", &make<CreditsWindow>},
    {"VictoryWindow", "victorywindow", &make<VictoryWindow>},
    {"FailureWindow", "failurewindow", &make<FailureWindow>},
    {"EntityGallery", "entitygallery", &make<EntityGallery>},
    {"OptionsWindow", "optionswindow", &make<OptionsWindow>},
    {"DisplayWindow", "displaywindow", &make<DisplayWindow>},
    {"SoundWindow", "soundwindow", &make<SoundWindow>},
    {"ControlsWindow", "controlswindow", &make<ControlsWindow>},
    {"DisplayConfirmWindow", "displayconfirmwindow", &make<DisplayConfirmWindow>},
    {"EnterNameWindow", "enternamewindow", &make<EnterNameWindow>},
    {"ChangePlayerWindow", "changeplayerwindow", &make<ChangePlayerWindow>},
    {"DeletePlayerWindow", "deleteplayerwindow", &make<DeletePlayerWindow>},
    {"ConfirmExitWindow", "confirmexitwindow", &make<ConfirmExitWindow>},
}};

// Must hold each index once: one left out would neither reach the root nor be deleted by
// deleteAll.
const std::array<int, WindowTable::kCount> kAddOrder = {0,  1,  2,  4,  5,  3,  6,  7,  8,  9,  10,
                                                        11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

void log(const std::string &line) { DebugFile::getInstance()->write(line); }

} // namespace

WindowTable::WindowTable() {
  for (int i = 0; i < kCount; ++i)
    factories[i] = kEntries[i].factory;
}

// Deletes what deleteAll has left, but without taking it off the root, so deleteAll has to come
// first while the root still lists the windows.
WindowTable::~WindowTable() {
  for (HGUI::Window *&window : windows) {
    delete window;
    window = nullptr;
  }
}

const std::array<WindowTable::Entry, WindowTable::kCount> &WindowTable::entries() {
  return kEntries;
}

const std::array<int, WindowTable::kCount> &WindowTable::addOrder() { return kAddOrder; }

bool WindowTable::replaceFactory(const std::string &registeredName, Factory factory) {
  for (int i = 0; i < kCount; ++i)
    if (registeredName == kEntries[i].registeredName) {
      // Null restores the default: replaceFactory("splashad", nullptr) puts the SplashAdWindow
      // factory back in slot 7.
      factories[i] = factory ? factory : kEntries[i].factory;
      return true;
    }
  return false;
}

// Expects empty slots, since a window still held in one would be overwritten without being
// deleted.
void WindowTable::createAll() {
  for (int i = 0; i < kCount; ++i) {
    log(std::string("Create ") + kEntries[i].logName);
    HGUI::Window *window = factories[i]();
    // A replacement that makes nothing leaves the table's own window.
    if (!window)
      window = kEntries[i].factory();
    window->setVisible(false);
    windows[i] = window;
  }
  log("Add All Windows");
  Manager *manager = Manager::getInstance();
  for (int i : kAddOrder)
    manager->addWindow(windows[i]);

  HGUI::Window *logos = windows[0];
  logos->setTransition(ScreenTransitions::make(6, 0, 0, 0.5));
  // The transition is in place before the first frame.
  logos->tick();
}

// Without a Manager or a root the removal is skipped and the windows are still deleted. Otherwise
// they all leave the root before the first delete, so it lists none that is already gone.
void WindowTable::deleteAll() {
  if (Manager *manager = Manager::peekInstance()) {
    HGUI::Window *root = manager->getRootWindow();
    for (HGUI::Window *window : windows)
      if (window && root)
        root->removeChild(window);
  }
  for (int i : kAddOrder) {
    log(std::string("Delete ") + kEntries[i].logName);
    delete windows[i];
    // Lets a later deleteAll or the destructor meet null, which delete ignores.
    windows[i] = nullptr;
  }
}

// Also returns null for a known name while its slot is empty, before createAll or after deleteAll.
HGUI::Window *WindowTable::find(const std::string &registeredName) const {
  for (int i = 0; i < kCount; ++i)
    if (registeredName == kEntries[i].registeredName)
      return windows[i];
  return nullptr;
}
