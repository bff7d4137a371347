/*
 * Answers the goo's input questions either from the framework's Input singleton or from a source
 * set with install. Callers go through current, which picks the source on each call. The methods
 * here are the framework's answers, so an installed subclass that overrides only some of them
 * still reads real devices for the others.
 */
#include "entities/controllers/GooInput.h"

#include "gui/input/Input.h"
#include "gui/window/WindowHost.h"

using HGUI::Input;

namespace {

const GooInput framework;
// Only the pointer is kept, so an installed source must outlive its use or be replaced by null
// first.
const GooInput *installed = nullptr;

} // namespace

const GooInput &GooInput::current() { return installed ? *installed : framework; }
void GooInput::install(const GooInput *source) { installed = source; }

bool GooInput::isKeyDown(int key) const { return Input::getInstance()->isKeyDown(key); }

bool GooInput::isConsoleOpen() const {
  const HGUI::WindowHost *host = HGUI::WindowHost::current();
  // With no current window host the console counts as closed.
  return host && host->isConsoleOpen();
}

Point GooInput::getMouseMotion() const {
  const Input *input = Input::getInstance();
  return Point(input->getRelativeMouseX(), input->getRelativeMouseY());
}

Point GooInput::getMousePosition() const {
  const Input *input = Input::getInstance();
  return Point(input->getMouseX(), input->getMouseY());
}

bool GooInput::isLeftButtonDown() const { return Input::getInstance()->isMouseDown(); }
bool GooInput::isRightButtonDown() const { return Input::getInstance()->isRightButtonDown(); }

Point GooInput::getLeftStick(int slot) const {
  const Input *input = Input::getInstance();
  return Point(input->getLeftStickX(slot), input->getLeftStickY(slot));
}

// The d-pad is read as ordinary controller buttons, whose indices Input itself supplies, so no
// button numbers are fixed here.
bool GooInput::isDpadLeft(int slot) const {
  const Input *input = Input::getInstance();
  return input->isControllerButtonDown(slot, input->getDpadLeftButton());
}

bool GooInput::isDpadRight(int slot) const {
  const Input *input = Input::getInstance();
  return input->isControllerButtonDown(slot, input->getDpadRightButton());
}

bool GooInput::isDpadUp(int slot) const {
  const Input *input = Input::getInstance();
  return input->isControllerButtonDown(slot, input->getDpadUpButton());
}

bool GooInput::isDpadDown(int slot) const {
  const Input *input = Input::getInstance();
  return input->isControllerButtonDown(slot, input->getDpadDownButton());
}
