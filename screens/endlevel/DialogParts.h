#pragma once
// Pieces the in-game dialogs share: their captioned buttons, their
// transitions, their place on the screen and the window lookups.
#include <string>

namespace HGUI {
class Listener;
class TextButton;
class Transition;
class Window;
} // namespace HGUI

namespace DialogParts {

// A style-0 captioned button with the string-table text of key (and the
// tooltip of tooltipKey unless empty), width, margins and alignment codes,
// added to parent and reporting to listener.
HGUI::TextButton *addButton(HGUI::Window *parent, HGUI::Listener *listener, const std::string &key,
                            const std::string &tooltipKey, int width, int marginX, int marginY,
                            int horizontal, int vertical);
HGUI::Transition *makeTransition(int type, int secondary, double angle, double seconds);
// The top-level window of that name; null without one (or without a Manager).
HGUI::Window *find(const char *name);
// The dialog's own layout: pixels, that size, centred on the screen.
void placeCentred(HGUI::Window &dialog, int width, int height);

} // namespace DialogParts
