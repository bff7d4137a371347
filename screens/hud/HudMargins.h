#pragma once
// Distances of the heads-up pieces from the screen's edges: 10 pixels plus
// any safe-area inset, and 10 before the Manager exists.
namespace HudMargins {

int left();
int right();
int top();
int bottom();

} // namespace HudMargins
