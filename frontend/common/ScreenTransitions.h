#pragma once
// How the front-end screens hand over to each other: one window goes out
// with a transition whose chained transition brings the next one in.
namespace HGUI {
class Transition;
class Window;
} // namespace HGUI

namespace ScreenTransitions {

HGUI::Transition *make(int type, int secondaryType, double angle, double seconds);

// Locks the next window's focus (when there is one), chains in after out
// with the next window as its target, attaches out to the window and
// unlocks the window's focus.
void handOver(HGUI::Window &window, HGUI::Transition *out, HGUI::Transition *in,
              HGUI::Window *next);

// The top-level window of that name, or null (also without a Manager).
HGUI::Window *find(const char *name);

} // namespace ScreenTransitions
