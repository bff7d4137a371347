/*
 * Covers the screen in black with the loading text and starts the pending level from update().
 * Drawing and updating work together through textShown: draw() sets it once the window is opaque,
 * and update() waits for it, so the text is up before the start begins. If the start fails,
 * control goes back to the level select.
 */
#include "frontend/loading/LevelLoadingWindow.h"

#include "frontend/common/ScreenTransitions.h"
#include "frontend/levelselect/LevelSelect.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/text/Font.h"
#include "gui/text/Fonts.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/options/Options.h"

LevelLoadingWindow::LevelLoadingWindow() {
  Options *options = Options::getInstance();
  setName("levelloadingwindow");
  setFocusLock(false);
  setBringToFrontOnClick(false);
  setUseRelativePosition(false, false);
  setUseRelativeSize(false, false);
  setSize(options->getWidth(), options->getScreenHeight());
  setAlignment(AlignCentre, AlignCentre);
}

// Clearing both flags lets the same window serve for the next level; without it a second start
// would be held back by started.
void LevelLoadingWindow::setPendingLevel(const std::string &levelId, int levelMode,
                                         int levelPlayers, bool levelDeadly) {
  pendingLevel = levelId;
  mode = levelMode;
  players = levelPlayers;
  deadly = levelDeadly;
  started = false;
  textShown = false;
}

void LevelLoadingWindow::update() {
  HGUI::Window::update();
  if (origin != 0 || !textShown || started)
    return;
  HGUI::Window *levelSelect = ScreenTransitions::find("levelselect");
  if (levelSelect && levelSelect->isVisible())
    return;
  // Set before the call, so later updates do not start the level again, not even after a failure;
  // only setPendingLevel() clears it.
  started = true;
  // Always a timed level, whatever mode was asked for.
  if (!PlayLevelWindow::goToGame(this, pendingLevel, 1, players, deadly))
    returnToLevelSelect();
}

void LevelLoadingWindow::returnToLevelSelect() {
  auto *levelSelect = dynamic_cast<LevelSelect *>(ScreenTransitions::find("levelselect"));
  if (!levelSelect)
    return;
  // The page is rebuilt before it is shown again, and the failure is reported last, once the
  // handover has been set going.
  levelSelect->refresh();
  levelSelect->showPage();
  ScreenTransitions::handOver(*this, ScreenTransitions::make(5, 0, 0, 0.25),
                              ScreenTransitions::make(6, 0, 0, 0.25), levelSelect);
  levelSelect->onLevelStartFailed(pendingLevel);
}

void LevelLoadingWindow::draw() {
  if (!visible_ || !visibleLastTick_)
    return;
  const double alpha = getEffectiveAlpha();
  if (Manager *manager = Manager::peekInstance())
    Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                    manager->getScreenHeight(), 0, 0, 0, alpha);
  if (Font *font = Fonts::getInstance()->getFont(7)) {
    Options *options = Options::getInstance();
    font->setColour(0.712, 0.72, 0.752, alpha);
    font->drawCentered(StringTable::getInstance()->getString("ingameloading"), 0,
                       options->getWidth(),
                       options->getScreenHeight() / 2 - font->getHeight() / 2);
  }
  // Outside the font test on purpose of order: even without a font the flag is set, so a missing
  // font does not keep the level from starting.
  if (alpha > 0.999)
    textShown = true;
  HGUI::Window::draw();
}
