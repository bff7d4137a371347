/*
 * Turns input events into developer flags and the level unlock. Key presses count only in
 * developer mode, while character events slide through a fixed-length window that is searched for
 * both codes after each accepted character. Other code reads the flags through static shortcuts,
 * which look at the shared object but never create it.
 */
#include "gui/cheats/Cheats.h"
#include "gui/host/GameHost.h"

#include "gui/window/WindowHost.h"
#include "gui/window/GuiEvent.h"
#include "gui/input/Input.h"

namespace {
Cheats *g_cheats = nullptr;
} // namespace

Cheats *Cheats::getInstance() {
  if (!g_cheats)
    g_cheats = new Cheats();
  return g_cheats;
}

Cheats *Cheats::peekInstance() { return g_cheats; }

void Cheats::destroy() {
  delete g_cheats;
  g_cheats = nullptr;
}

// The window starts full of blanks, which acceptCharacter never lets in, so they cannot form part
// of a code.
Cheats::Cheats() : typed_(kTypedLength, ' '), blank_(kTypedLength, ' ') {}

void Cheats::onEvent(const GuiEvent *event) {
  if (!event)
    return;
  if (developerMode_ && event->kind == GuiEvent::KeyDown)
    handleDeveloperKey(event->key, HGUI::Input::getInstance()->isKeyDown(HGUI::Input::kKeyTab));
  if (event->kind != GuiEvent::Character)
    return;
  acceptCharacter(event->character);
}

void Cheats::handleDeveloperKey(int key, bool tabHeld) {
  if (tabHeld) {
    switch (key) {
    case kKeyDebugDrawing:
      debugDrawing_ = !debugDrawing_;
      break;
    case kKeyDebugLines:
      debugLines_ = !debugLines_;
      break;
    case kKeyPhysicsShapes:
      physicsShapes_ = !physicsShapes_;
      break;
    case kKeyQuadTreeOutlines:
      quadTreeOutlines_ = !quadTreeOutlines_;
      break;
    case kKeyOverlay:
      // Steps 0, 1, 2 and back to 0.
      overlayCounter_ = (overlayCounter_ + 1) % 3;
      break;
    default:
      break;
    }
  }
  // Outside the Tab test: the console key works with or without Tab held.
  if (key == HGUI::Input::kKeyGrave) {
    if (HGUI::WindowHost *manager = HGUI::WindowHost::current())
      manager->setConsoleVisible(!manager->isConsoleOpen());
    resetTyped();
  }
}

void Cheats::acceptCharacter(unsigned char c) {
  // Blanks and punctuation are skipped without breaking a code being typed.
  if (c < '0' || c > 'z')
    return;
  // Dropping one character before adding one keeps the length at eight: two blanks and "quibze",
  // then "l", give one blank and "quibzel".
  typed_.erase(0, 1);
  typed_.push_back(static_cast<char>(c));

  if (typed_.find(kDeveloperCode) != std::string::npos) {
    developerMode_ = !developerMode_;
    // Without this reset the seven-letter code would still be in the window after one more
    // character, as in "quibzelx", and would toggle the mode straight back.
    resetTyped();
  }
  if (typed_.find(kUnlockCode) != std::string::npos) {
    unlockAllLevels();
    resetTyped();
  }
}

void Cheats::unlockAllLevels() {
  levelsUnlocked_ = true;
  HGUI::frontEnd().refreshLevelSelect();
  HGUI::frontEnd().refreshModeSelectLocks();
}

bool Cheats::noDebugFlagsSet() const {
  for (bool flag : reserved_)
    if (flag)
      return false;
  return true;
}

void Cheats::setOverlayCounter(int counter) {
  if (counter >= 0 && counter <= 2)
    overlayCounter_ = counter;
}

bool Cheats::debugDrawingOn() { return g_cheats && g_cheats->debugDrawing_; }
bool Cheats::debugLinesOn() { return g_cheats && g_cheats->debugLines_; }
bool Cheats::physicsShapesOn() { return g_cheats && g_cheats->physicsShapes_; }
bool Cheats::quadTreeOutlinesOn() { return g_cheats && g_cheats->quadTreeOutlines_; }
int Cheats::overlayCounter() { return g_cheats ? g_cheats->overlayCounter_ : 0; }
