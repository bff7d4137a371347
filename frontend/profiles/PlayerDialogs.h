#pragma once
// What the name and delete dialogs share: how they hand the focus back to
// the change player window, and that window itself.
namespace HGUI {
class Window;
}
class ChangePlayerWindow;

namespace PlayerDialogs {

// Fade-and-slide out; the change player window gets the focus lock.
void close(HGUI::Window &dialog);
// The change player window, or null.
ChangePlayerWindow *changePlayerWindow();
// Refreshes the change player window's list and gives it the focus lock.
void refreshChangePlayer(bool selectLast);

} // namespace PlayerDialogs
