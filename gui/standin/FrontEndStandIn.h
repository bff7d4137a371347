#pragma once
// Stand-in for the game's start-up, shut-down and event hooks until the
// front end exists. Start-up opens the engine window through the Manager,
// loads what the framework can already load while the boot bar fills, adds
// one empty top-level window and ends the boot bar; shut-down writes the
// settings, deletes that window, closes the script host and deletes the
// game's singletons and the Manager.
struct GuiEvent;

namespace FrontEndStandIn {

// The boot bar steps a full start-up takes.
constexpr int kBootSteps = 17;

void gameStartUp();
void gameShutDown();
// After the console or the window tree has had the event.
void gameOnEvent(GuiEvent *event);

} // namespace FrontEndStandIn
