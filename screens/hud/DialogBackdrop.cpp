/*
 * Shared drawing and widget set-up for small dialogs. draw shades the screen and is meant to run
 * before the dialog's own picture, while makeButton and makeText return new, configured widgets
 * that are not yet attached to any window, so the caller must add them and see to their deletion.
 */
#include "screens/hud/DialogBackdrop.h"

#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Window.h"

namespace DialogBackdrop {

void draw(HGUI::Window &dialog, double factor) {
  Manager *manager = Manager::peekInstance();
  if (!manager)
    return;
  // The shade follows the dialog's fade: factor 0.75 with the dialog at alpha 0.5 gives 0.375.
  Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                  manager->getScreenHeight(), 0, 0, 0,
                                  factor * dialog.getEffectiveAlpha());
}

HGUI::TextButton *makeButton(HGUI::Listener *listener, const std::string &key, int width,
                             int marginX, int marginY, int horizontal, int vertical) {
  auto *button = new HGUI::TextButton(0);
  button->setText(StringTable::getInstance()->getString(key));
  button->setSize(width, 0);
  button->setMargins(marginX, marginY);
  button->setAlignment(horizontal, vertical);
  button->setListener(listener);
  return button;
}

HGUI::TextBox *makeText(const std::string &text, int width, int height, int marginY) {
  // Centred both ways, clear of the frame above and the buttons below.
  auto *box = new HGUI::TextBox(HGUI::Window::AlignCentre, HGUI::Window::AlignCentre);
  // Alpha 0 makes the background invisible, so the white given here does not show.
  box->setBackgroundColour(1, 1, 1, 0);
  box->setText(text);
  box->setSize(width, height);
  box->setMargins(0, marginY);
  box->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignTop);
  return box;
}

} // namespace DialogBackdrop
