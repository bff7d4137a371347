#pragma once
// What every small modal dialog shares: the darkened screen behind it, and
// the buttons and text boxes of its standard look.
#include <string>

namespace HGUI {
class Listener;
class TextBox;
class TextButton;
class Window;
} // namespace HGUI

namespace DialogBackdrop {

// The whole screen in black at that fraction of the dialog's alpha.
void draw(HGUI::Window &dialog, double factor = 0.75);
// A large captioned button (the style's own height), text from the string table.
HGUI::TextButton *makeButton(HGUI::Listener *listener, const std::string &key, int width,
                             int marginX, int marginY, int horizontal, int vertical);
// Centred text on a clear background.
HGUI::TextBox *makeText(const std::string &text, int width, int height, int marginY);

} // namespace DialogBackdrop
