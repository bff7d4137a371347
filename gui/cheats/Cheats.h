#pragma once
// Typed cheat codes and the developer flags. Every input event passes here
// after the window tree (the game's event hook hands it on). Of the last
// eight typed characters, "quibzel" toggles the developer mode and "gromph"
// unlocks every level. In developer mode, Tab + a digit key toggles a debug
// drawing flag and the grave accent key opens and closes the console.
//
// The flags last for the run and are never saved. Readers (physics, camera,
// entities, the manager's safe-frame overlay) go through peekInstance: with
// no cheat object every flag reads as off.
#include <string>

struct GuiEvent;

class Cheats {
public:
  // The typed codes.
  static constexpr const char *kDeveloperCode = "quibzel";
  static constexpr const char *kUnlockCode = "gromph";
  static constexpr int kTypedLength = 8;

  // Developer keys (input key indices, pressed while Tab is held).
  static constexpr int kKeyDebugDrawing = 53;     // "2"
  static constexpr int kKeyDebugLines = 54;       // "3"
  static constexpr int kKeyPhysicsShapes = 55;    // "4"
  static constexpr int kKeyQuadTreeOutlines = 56; // "5"
  static constexpr int kKeyOverlay = 57;          // "6"

  // Created on first use (by the game's start-up hook).
  static Cheats *getInstance();
  // The cheat object, or null when there is none.
  static Cheats *peekInstance();
  // Deletes it (by the game's shut-down hook).
  static void destroy();

  void onEvent(const GuiEvent *event);
  // Empty per-tick hook the manager calls.
  void update() {}

  // Sets the levels-unlocked flag and refreshes the level select and the
  // bonus-mode locks (also the script function "gromph").
  void unlockAllLevels();
  // True unless a reserved flag is set; nothing sets them, so the
  // level-progress store always records results.
  bool noDebugFlagsSet() const;

  bool isDeveloperMode() const { return developerMode_; }
  bool areLevelsUnlocked() const { return levelsUnlocked_; }
  bool isDebugDrawing() const { return debugDrawing_; }
  bool isDebugLines() const { return debugLines_; }
  // Box2D debug drawing of the physics bodies.
  bool isPhysicsShapes() const { return physicsShapes_; }
  // Outlines of the element engine's quadtree nodes.
  bool isQuadTreeOutlines() const { return quadTreeOutlines_; }
  // 0..2; 1 and 2 draw the safe-frame overlay and make the camera act as if
  // the view were 800 x 600.
  int getOverlayCounter() const { return overlayCounter_; }
  // The last eight accepted characters (blanks at first).
  const std::string &getTypedBuffer() const { return typed_; }

  // For tools and tests that need a flag without typing the keys.
  void setDeveloperMode(bool on) { developerMode_ = on; }
  void setDebugDrawing(bool on) { debugDrawing_ = on; }
  void setDebugLines(bool on) { debugLines_ = on; }
  void setPhysicsShapes(bool on) { physicsShapes_ = on; }
  void setQuadTreeOutlines(bool on) { quadTreeOutlines_ = on; }
  // Values outside 0..2 are ignored.
  void setOverlayCounter(int counter);

  // Readers' shortcuts: off (0) when there is no cheat object.
  static bool debugDrawingOn();
  static bool debugLinesOn();
  static bool physicsShapesOn();
  static bool quadTreeOutlinesOn();
  static int overlayCounter();

private:
  Cheats();
  Cheats(const Cheats &) = delete;
  Cheats &operator=(const Cheats &) = delete;

  void handleDeveloperKey(int key, bool tabHeld);
  void acceptCharacter(unsigned char c);
  void resetTyped() { typed_ = blank_; }

  std::string typed_;
  const std::string blank_;
  bool developerMode_ = false;
  bool levelsUnlocked_ = false;
  bool debugDrawing_ = false;
  bool debugLines_ = false;
  bool physicsShapes_ = false;
  bool quadTreeOutlines_ = false;
  int overlayCounter_ = 0;
  bool reserved_[4] = {false, false, false, false};
};
