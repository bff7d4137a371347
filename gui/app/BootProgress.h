#pragma once
// The boot loading bar as the loaders see it: each finished piece of
// start-up loading is one step, until the game's windows are found. The
// Manager draws the bar: it installs its drawing here when it opens the
// engine window, and each counted step is drawn at once.
namespace BootProgress {

using DrawHook = void (*)(int steps);

void setDrawHook(DrawHook hook);
// One step; nothing once finished.
void step();
int count();
// The windows are found: later steps count nothing.
void finish();
// Back to no steps, not finished (tests).
void reset();

} // namespace BootProgress
