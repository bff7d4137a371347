#pragma once
// A set of buttons of which exactly one is selected, like radio buttons. The
// group owns its buttons, is their parent and their listener; a click
// selects the clicked one, which then shows pressed. The group tells nobody:
// its users read the selected index.
#include <vector>

#include "gui/widgets/Listener.h"
#include "gui/window/Window.h"

namespace HGUI {

class Button;

class ToggleButtonGroup : public Window, public Listener {
public:
  ToggleButtonGroup();
  ~ToggleButtonGroup() override;

  void update() override;
  void draw() override;

  // Takes ownership; the first button added becomes the selected one.
  void addButton(Button *button);
  // Removes and deletes every button; nothing is selected.
  void clearButtons();
  // Clamped to the buttons (-1 when there are none); shows every button up
  // until the next tick shows the selected one pressed.
  void setSelectedIndex(int index);
  int getSelectedIndex() const { return selected_; }
  Button *getSelectedButton() const { return getButton(selected_); }
  // Null outside the list.
  Button *getButton(int index) const;
  int getButtonCount() const { return static_cast<int>(buttons_.size()); }

  void onButtonClicked(Window *source) override;

private:
  std::vector<Button *> buttons_;
  int selected_ = -1;
};

} // namespace HGUI
