/*
 * Keeps one index, selected_, as the truth about the selection and sets the buttons' states from
 * it. Clicks arrive through the listener interface and change the index; update() presses the
 * selected button again on each tick, before the base class updates.
 */
#include "gui/widgets/ToggleButtonGroup.h"

#include <algorithm>

#include "gui/widgets/Button.h"

namespace HGUI {

ToggleButtonGroup::ToggleButtonGroup() = default;

ToggleButtonGroup::~ToggleButtonGroup() { clearButtons(); }

void ToggleButtonGroup::addButton(Button *button) {
  if (!button)
    return;
  buttons_.push_back(button);
  button->setListener(this);
  addChild(button);
  if (buttons_.size() == 1)
    selected_ = 0;
}

void ToggleButtonGroup::clearButtons() {
  // The list is emptied and the selection reset before a button is removed or deleted, so code
  // reached from those calls finds an empty group and no dangling pointers.
  std::vector<Button *> buttons = std::move(buttons_);
  buttons_.clear();
  selected_ = -1;
  for (Button *button : buttons) {
    removeChild(button);
    delete button;
  }
}

void ToggleButtonGroup::setSelectedIndex(int index) {
  for (Button *button : buttons_)
    button->setState(Button::StateUp);
  if (buttons_.empty())
    selected_ = -1;
  else
    selected_ = std::clamp(index, 0, getButtonCount() - 1);
}

Button *ToggleButtonGroup::getButton(int index) const {
  if (index < 0 || index >= getButtonCount())
    return nullptr;
  return buttons_[size_t(index)];
}

void ToggleButtonGroup::onButtonClicked(Window *source) {
  auto it = std::find(buttons_.begin(), buttons_.end(), source);
  // A source outside the list gives -1, which leaves every button up.
  selected_ = it == buttons_.end() ? -1 : static_cast<int>(it - buttons_.begin());
  for (int i = 0; i < getButtonCount(); ++i)
    buttons_[size_t(i)]->setState(i == selected_ ? Button::StateDown : Button::StateUp);
}

void ToggleButtonGroup::update() {
  if (Button *button = getSelectedButton())
    button->setState(Button::StateDown);
  Window::update();
}

void ToggleButtonGroup::draw() { Window::draw(); }

} // namespace HGUI
