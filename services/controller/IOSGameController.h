#pragma once
// One-tick requests ("back" and the like) that a platform's game-controller
// layer could raise for the screens. Windows poll it during their update and
// the Manager clears it at the end of every tick. Nothing on the desktop
// raises a request, so every query answers false.
class IOSGameController {
public:
  // Created on first use.
  static IOSGameController *getInstance();
  static void destroyInstance();

  bool isAvailable() const { return available_; }
  // Back was requested this tick.
  bool isRequested() const { return backRequested_; }
  // The query of the menus and the in-game panels; no platform here maps a
  // request to it.
  bool isOtherRequested() const { return false; }
  // Ends this tick's requests; availability stays.
  void clear();

private:
  IOSGameController() = default;

  bool available_ = true;
  bool backRequested_ = false;
  bool otherRequests_[8] = {};
};
