/*
 * Keeps the keyboard, mouse and controller state that the game polls, on top of the engine's
 * static KInput calls. Key queries go straight to the engine through the key table, while the left
 * button and the controller buttons change only in update, so they hold still for a whole tick.
 * The manager queues left-button events between ticks and must call update before it reads the
 * button. The host, if set, decides whether keys count and hides the drawn pointer during relative
 * mouse mode.
 */
#include "gui/input/Input.h"
#include "gui/host/GameHost.h"

#include "gui/app/DebugFile.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KEvent.h"
#include "engine/sdl/KInput.h"

#include <string>

namespace HGUI {

namespace {
Input *g_instance = nullptr;
} // namespace

Input *Input::getInstance() {
  if (!g_instance)
    g_instance = new Input();
  return g_instance;
}

void Input::destroy() {
  if (!g_instance)
    return;
  DebugFile::getInstance()->write("Delete HGUI::Input");
  g_instance->disableJoysticks();
  delete g_instance;
  g_instance = nullptr;
}

Input::Input() {
  // An empty switch installs the engine's own functions, so update can call relative_.isOn without
  // a null check.
  setRelativeModeSwitch({});
  for (int i = 0; i < kKeyCount; ++i)
    keyTable_[i] = i;
  // Unmapped here so that keyIndexOf, which returns the first match, reports the grave accent as
  // kKeyGrave.
  keyTable_[K_VK_GRAVE] = -1;
  // Index 100 stands for "no key"; the grave accent moves to the end.
  keyTable_[kKeyNone] = K_VK_ERROR;
  keyTable_[kKeyGrave] = K_VK_GRAVE;

  firstRun_ = HGUI::settings().getNumRuns() <= 1;
  if (HGUI::settings().isJoystickOnNew()) {
    enableJoystick(0);
    enableJoystick(1);
  }
}

bool Input::isKeyDown(int keyIndex) const {
  if (keyIndex < 0 || keyIndex >= kKeyCount)
    return false;
  if (host_ && !host_->hasInputFocus())
    return false;
  return KInput::isKeyDown(keyTable_[keyIndex]);
}

int Input::getEngineKey(int keyIndex) const {
  if (keyIndex < 0 || keyIndex >= kKeyCount)
    return -1;
  return keyTable_[keyIndex];
}

int Input::keyIndexOf(int engineKey) const {
  for (int i = 0; i < kKeyCount; ++i)
    if (keyTable_[i] == engineKey)
      return i;
  return -1;
}

int Input::getMouseX() const { return KInput::getMouseX(); }
int Input::getMouseY() const { return KInput::getMouseY(); }
int Input::getRelativeMouseX() const { return KInput::getRelativeMouseX(); }
int Input::getRelativeMouseY() const { return KInput::getRelativeMouseY(); }

void Input::queueLeftButton(bool down) {
  // Once the queue is over the limit the whole burst is dropped at the next
  // tick, so what arrives after that need not be kept.
  if (leftQueueLength_ > kMaxQueuedLeftButtonChanges)
    return;
  // The array holds seven entries. The seventh takes the length over the limit of six, and the
  // check above then refuses an eighth.
  leftQueue_[leftQueueLength_++] = down;
}

int Input::getQueuedLeftButtonChanges() const { return leftQueueLength_; }

void Input::update() {
  if (relative_.isOn())
    KInput::updateRelativeMouse();

  for (int slot = 0; slot < kControllerSlots; ++slot)
    for (int button = 0; button < kControllerButtons; ++button) {
      // The old state must be copied before the new one is read, or wentDown would never see a
      // difference.
      previousButtons_[slot][button] = buttons_[slot][button];
      buttons_[slot][button] = KInput::isControllerButtonDown(slot, button);
    }

  if (leftQueueLength_ > kMaxQueuedLeftButtonChanges)
    leftQueueLength_ = 0;
  // One change per tick: a press and release queued together give true on this tick and false on
  // the next.
  if (leftQueueLength_ > 0) {
    leftButton_ = leftQueue_[0];
    for (int i = 1; i < leftQueueLength_; ++i)
      leftQueue_[i - 1] = leftQueue_[i];
    --leftQueueLength_;
  }
}

bool Input::isControllerButtonDown(int slot, int button) const {
  if (!validSlot(slot) || button < 0 || button >= kControllerButtons)
    return false;
  return buttons_[slot][button];
}

// Does not check its arguments: callers pass fixed slots or test them with validSlot first.
bool Input::wentDown(int slot, int button) const {
  return buttons_[slot][button] && !previousButtons_[slot][button];
}

bool Input::wasAnyControllerAPressed() const {
  return wentDown(0, kButtonA) || wentDown(1, kButtonA);
}

bool Input::wasControllerStartPressed(int slot) const {
  return validSlot(slot) && wentDown(slot, kButtonStart);
}

double Input::getLeftStickX(int slot) const {
  // Maps an axis centred on 32768 to a range around zero: 0 gives -1, 32768 gives 0 and 49152
  // gives 0.5.
  return (KInput::getControllerAxisX(slot, 0) - 32768) / 32768.0;
}

double Input::getLeftStickY(int slot) const {
  return (KInput::getControllerAxisY(slot, 0) - 32768) / 32768.0;
}

void Input::enableJoystick(int slot) {
  DebugFile *log = DebugFile::getInstance();
  log->write("Enabling Joystick " + std::to_string(slot));
  // The engine opens controllers by itself as they are plugged in.
  log->write(KInput::enableJoystick(slot) ? "KInput Enable Success" : "KInput Enable Fail");
  std::string name = KInput::getControllerName(slot);
  std::string company = KInput::getControllerCompanyName(slot);
  KEngine::log("joyName: %s", name.c_str());
  KEngine::log("companyName: %s", company.c_str());
  if (validSlot(slot)) {
    controllerNames_[slot] = name;
    companyNames_[slot] = company;
  }
}

void Input::enableJoysticks() {
  enableJoystick(0);
  enableJoystick(1);
}

std::string Input::getControllerName(int slot) const {
  return validSlot(slot) ? controllerNames_[slot] : std::string();
}

std::string Input::getCompanyName(int slot) const {
  return validSlot(slot) ? companyNames_[slot] : std::string();
}

// The two members fall back separately, so a caller may replace just one.
void Input::setRelativeModeSwitch(const RelativeModeSwitch &relativeSwitch) {
  relative_.isOn = relativeSwitch.isOn ? relativeSwitch.isOn : &KInput::getRelativeMouseMode;
  relative_.set = relativeSwitch.set ? relativeSwitch.set : &KInput::setRelativeMouseMode;
}

void Input::setRelativeMouseMode(bool on) {
  // Acts only on a real change, so repeated calls neither touch the drawn pointer nor centre the
  // mouse again.
  bool current = relative_.isOn();
  if (on && !current) {
    relative_.set(true);
    if (host_)
      host_->hideDrawnCursor();
  } else if (!on && current) {
    relative_.set(false);
    if (host_)
      host_->showDrawnCursor();
    KInput::centerMouse();
  }
}

void Input::hideSystemCursor() { KInput::hideCursor(); }
void Input::showSystemCursor() { KInput::showCursor(); }

bool Input::isPrintableCharacter(unsigned char c) { return c >= 32 && c <= 126 && c != '\\'; }

} // namespace HGUI
