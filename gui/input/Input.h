#pragma once
// The framework's view of the keyboard, the mouse and two game controllers.
// Keys are addressed by a key index of our own, mapped through a table onto
// the engine's key codes. Left-button changes routed in by the manager are
// queued and handed out one per update tick, so a click that starts and ends
// between two ticks is still seen as a press followed by a release.
// Controller buttons keep the previous tick's state for edge detection.
#include <string>

namespace HGUI {

// What the input state needs of the manager that owns it: its input focus
// and its drawn mouse pointer (the manager forwards the two cursor calls to
// its mouse cursors). Without a host the game always has the input focus and
// there is no drawn pointer to hide.
class InputHost {
public:
  virtual ~InputHost() = default;
  // False while the game window does not have the keyboard focus.
  virtual bool hasInputFocus() const = 0;
  // The pointer the game draws itself; hidden while the mouse is relative.
  virtual void hideDrawnCursor() = 0;
  virtual void showDrawnCursor() = 0;
};

class Input {
public:
  static constexpr int kKeyCount = 102;
  static constexpr int kControllerSlots = 2;
  static constexpr int kControllerButtons = 16;
  // More left-button changes than this within one tick are dropped together.
  static constexpr int kMaxQueuedLeftButtonChanges = 6;

  // Key indices the framework uses.
  static constexpr int kKeyLeftShift = 5;
  static constexpr int kKeyRightShift = 6;
  static constexpr int kKeyRightControl = 8;
  static constexpr int kKeyLeftControl = 9;
  static constexpr int kKeyTab = 23;
  static constexpr int kKeyDigit0 = 51; // the digits 0..9 follow in order
  static constexpr int kKeyNone = 100;
  static constexpr int kKeyGrave = 101;

  // Controller buttons.
  static constexpr int kButtonA = 0;
  static constexpr int kButtonStart = 6;

  // Created on first use.
  static Input *getInstance();
  // Logs, frees the singleton and clears it; the next getInstance builds anew.
  static void destroy();

  // The manager hands itself in here; nullptr (the start) means no host.
  void setHost(InputHost *host) { host_ = host; }

  // Whether the settings' run counter said this is the game's first run when
  // the input state was created.
  bool isFirstRun() const { return firstRun_; }

  bool isKeyDown(int keyIndex) const;
  // The engine key code of a key index; -1 for an index outside the table.
  int getEngineKey(int keyIndex) const;
  // The first key index mapped onto the engine key, or -1.
  int keyIndexOf(int engineKey) const;

  int getMouseX() const;
  int getMouseY() const;
  int getRelativeMouseX() const;
  int getRelativeMouseY() const;

  bool isMouseDown() const { return leftButton_; }
  bool isRightButtonDown() const { return rightButton_; }
  bool isMiddleButtonDown() const { return middleButton_; }
  // Called by the manager for left press (true) and release (false) events.
  void queueLeftButton(bool down);
  void setRightButton(bool down) { rightButton_ = down; }
  void setMiddleButton(bool down) { middleButton_ = down; }
  // Pending left-button changes; a burst already over the limit counts as
  // one over it.
  int getQueuedLeftButtonChanges() const;

  // Once per update tick, early.
  void update();

  bool isControllerButtonDown(int slot, int button) const;
  // Button A went down this tick on either controller.
  bool wasAnyControllerAPressed() const;
  bool wasControllerStartPressed(int slot) const;
  // -1..1, 0 at rest.
  double getLeftStickX(int slot) const;
  double getLeftStickY(int slot) const;
  int getDpadUpButton() const { return 11; }
  int getDpadDownButton() const { return 12; }
  int getDpadLeftButton() const { return 13; }
  int getDpadRightButton() const { return 14; }

  void enableJoystick(int slot);
  void enableJoysticks();
  // Controllers stay open; the engine manages them as they come and go.
  void disableJoysticks() {}
  // Empty for a slot outside 0..1 or never enabled.
  std::string getControllerName(int slot) const;
  std::string getCompanyName(int slot) const;

  // Relative (captured) mouse motion; the drawn pointer is hidden meanwhile.
  void setRelativeMouseMode(bool on);
  // The engine's relative-mode switch. Video drivers without relative mode
  // (the headless one among them) never report it on, so tests install
  // their own; nullptr members restore the engine's.
  struct RelativeModeSwitch {
    bool (*isOn)() = nullptr;
    void (*set)(bool on) = nullptr;
  };
  void setRelativeModeSwitch(const RelativeModeSwitch &relativeSwitch);
  void hideSystemCursor();
  void showSystemCursor();

  // Typed bytes the console and the text fields accept: 32..126 but the
  // backslash.
  static bool isPrintableCharacter(unsigned char c);

private:
  Input();
  Input(const Input &) = delete;
  Input &operator=(const Input &) = delete;

  static bool validSlot(int slot) { return slot >= 0 && slot < kControllerSlots; }
  bool wentDown(int slot, int button) const;

  int keyTable_[kKeyCount];
  InputHost *host_ = nullptr;
  RelativeModeSwitch relative_;
  bool firstRun_ = false;
  bool leftButton_ = false;
  bool rightButton_ = false;
  bool middleButton_ = false;
  // Pending left-button changes, oldest first.
  bool leftQueue_[kMaxQueuedLeftButtonChanges + 1];
  int leftQueueLength_ = 0;
  bool buttons_[kControllerSlots][kControllerButtons] = {};
  bool previousButtons_[kControllerSlots][kControllerButtons] = {};
  std::string controllerNames_[kControllerSlots];
  std::string companyNames_[kControllerSlots];
};

} // namespace HGUI
