/*
 * Builds and lays out dialog widgets, and passes focus and drawing between the options window and
 * the windows opened over it. The add functions set up a new widget, attach it to its parent last
 * and return it for further changes; nothing here deletes what it makes. returnToOptions also
 * lifts the suppression that setOptionsSuppressDraw(true) puts on the options window.
 */
#include "frontend/widgets/FrontEndWidgets.h"

#include "frontend/options/OptionsWindow.h"
#include "gui/data/StringTable.h"
#include "gui/manager/Manager.h"
#include "gui/shapes/Shapes.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/FancyWindow.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "gui/window/Window.h"
#include "services/options/Options.h"

namespace FrontEndWidgets {

// Takes string-table keys, not texts, and fixes the height at 30.
HGUI::TextButton *addTextButton(HGUI::Window *parent, HGUI::Listener *listener,
                                const std::string &key, const std::string &tooltipKey, int width,
                                int marginX, int marginY, int horizontal, int vertical) {
  StringTable *strings = StringTable::getInstance();
  HGUI::TextButton *button = new HGUI::TextButton(0);
  button->setText(strings->getString(key));
  if (!tooltipKey.empty())
    button->setTooltip(true, strings->getString(tooltipKey));
  place(button, width, 30, marginX, marginY, horizontal, vertical);
  button->setListener(listener);
  parent->addChild(button);
  return button;
}

// Unlike addTextButton, takes finished texts, so the caller does any string-table lookup. No size
// is set here either.
HGUI::CheckBox *addCheckBox(HGUI::Window *parent, HGUI::Listener *listener, const std::string &label,
                            const std::string &tooltip, int marginX, int marginY) {
  HGUI::CheckBox *box = new HGUI::CheckBox(0);
  box->setLabel(label);
  if (!tooltip.empty())
    box->setTooltip(true, tooltip);
  box->setUseRelativePosition(false, false);
  box->setMargins(marginX, marginY);
  box->setAlignment(HGUI::Window::AlignLeft, HGUI::Window::AlignTop);
  box->setListener(listener);
  parent->addChild(box);
  return box;
}

void place(HGUI::Window *window, int width, int height, int marginX, int marginY, int horizontal,
           int vertical) {
  window->setUseRelativePosition(false, false);
  window->setUseRelativeSize(false, false);
  window->setSize(width, height);
  window->setMargins(marginX, marginY);
  window->setAlignment(horizontal, vertical);
}

// The colour is the Manager's default one. The darkening follows the window's own fade: an
// effective alpha of 0.5 with factor 0.6 fills at 0.3.
void dimScreen(HGUI::Window &window, double factor) {
  Manager *manager = Manager::peekInstance();
  if (!manager)
    return;
  Shapes::getInstance()->fillRect(nullptr, 0, 0, manager->getScreenWidth(),
                                  manager->getScreenHeight(), manager->getDefaultRed(),
                                  manager->getDefaultGreen(), manager->getDefaultBlue(),
                                  window.getEffectiveAlpha() * factor);
}

HGUI::Transition *makeTransition(int type, int secondary, double angle, double seconds) {
  HGUI::Transition *t = new HGUI::Transition();
  t->setType(type);
  t->setSecondaryType(secondary);
  t->setAngle(angle);
  t->setDuration(seconds);
  return t;
}

// The window gives up the focus lock before the options window takes it. The window still leaves
// when no options window is found.
void returnToOptions(HGUI::Window &window) {
  window.setTransition(makeTransition(7, 10, 90, 0.25));
  window.setFocusLock(false);
  Manager *manager = Manager::peekInstance();
  HGUI::Window *options = manager ? manager->findWindow("optionswindow") : nullptr;
  if (!options)
    return;
  options->setFocusLock(true);
  // WindowTable::replaceFactory can put another class under this name; such a window gets the
  // focus lock but has no drawing to switch back on.
  if (OptionsWindow *o = dynamic_cast<OptionsWindow *>(options))
    o->setSuppressDraw(false);
}

void setOptionsSuppressDraw(bool suppress) {
  Manager *manager = Manager::peekInstance();
  HGUI::Window *options = manager ? manager->findWindow("optionswindow") : nullptr;
  // The cast of a null pointer is null, so a missing Manager, a missing window and another class
  // all end here without effect.
  if (OptionsWindow *o = dynamic_cast<OptionsWindow *>(options))
    o->setSuppressDraw(suppress);
}

// Only a window that reaches the screen in both directions goes without a frame: on an 800 by 600
// screen, one of 800 by 500 still gets a frame of 814 by 514. Callers must check for null before
// drawing it.
HGUI::FancyWindow *addLayoutFrame(HGUI::Window &window) {
  Options *options = Options::getInstance();
  if (window.getWidth() >= options->getWidth() && window.getHeight() >= options->getScreenHeight())
    return nullptr;
  auto *frame = new HGUI::FancyWindow(1, false, "");
  // Centred on the window, the extra 14 leaves 7 pixels on each side.
  frame->setSize(window.getWidth() + 14, window.getHeight() + 14);
  frame->setAlignment(HGUI::Window::AlignCentre, HGUI::Window::AlignCentre);
  frame->setInputTransparent(true);
  frame->setFilled(false);
  frame->setDrawable(false);
  frame->setScreenSizeInset(true);
  window.addChild(frame);
  return frame;
}

} // namespace FrontEndWidgets
