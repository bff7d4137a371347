#pragma once
// Pieces the front-end dialogs share: captioned buttons laid out by margins,
// the darkened screen behind a dialog, their transitions, and the way the
// settings sub-windows hand the screen back to the options window.
#include <string>

namespace HGUI {
class CheckBox;
class FancyWindow;
class Listener;
class TextButton;
class Transition;
class Window;
} // namespace HGUI

namespace FrontEndWidgets {

// A style-0 captioned button with the string-table text of key (and of
// tooltipKey unless empty), its width, margins and alignment codes, added to
// parent with listener.
HGUI::TextButton *addTextButton(HGUI::Window *parent, HGUI::Listener *listener,
                                const std::string &key, const std::string &tooltipKey, int width,
                                int marginX, int marginY, int horizontal, int vertical);
// A large check box with its label and tooltip texts (no tooltip when
// empty) at the margins from the top left, added to parent with listener.
HGUI::CheckBox *addCheckBox(HGUI::Window *parent, HGUI::Listener *listener, const std::string &label,
                            const std::string &tooltip, int marginX, int marginY);
// Fixed pixel layout: size and margins with alignment codes.
void place(HGUI::Window *window, int width, int height, int marginX, int marginY, int horizontal,
           int vertical);
// The whole screen in black at factor times the window's effective alpha.
void dimScreen(HGUI::Window &window, double factor);
HGUI::Transition *makeTransition(int type, int secondary, double angle, double seconds);
// Slide-and-fade out of a settings sub-window; the options window takes the
// focus back and draws itself again.
void returnToOptions(HGUI::Window &window);
// The frame around a screen laid out smaller than the screen, added to it
// but left to the screen to draw; null when the screen fills the screen.
HGUI::FancyWindow *addLayoutFrame(HGUI::Window &window);
// The options window draws nothing while a sub-window covers it.
void setOptionsSuppressDraw(bool suppress);

} // namespace FrontEndWidgets
