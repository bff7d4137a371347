#pragma once
// Stand-in for the game's start-up, shut-down and event hooks until the
// front end exists. Start-up opens the engine window through the Manager,
// loads what the framework can already load while the boot bar fills, adds
// one top-level window (the first screen) and ends the boot bar; shut-down
// writes the settings, deletes that window, runs the services' shut-down
// step (the script host and the audio) and deletes the game's singletons
// and the Manager.
struct GuiEvent;

namespace HGUI {
class Window;
}

namespace FrontEndStandIn {

// The boot bar steps a full start-up takes.
constexpr int kBootSteps = 17;

// Makes the first screen; the program entry installs one before the shell
// runs (the levels live above this library). Without one, or when it makes
// nothing, the first screen is an empty black window.
using FirstScreenFactory = HGUI::Window *(*)();
void setFirstScreenFactory(FirstScreenFactory factory);

// The services' own steps (they live above this library): start-up runs
// once the Manager exists, shut-down after the first screen is deleted.
// None by default.
using ServicesStep = void (*)();
void setServicesSteps(ServicesStep startUp, ServicesStep shutDown);

void gameStartUp();
void gameShutDown();
// After the console or the window tree has had the event.
void gameOnEvent(GuiEvent *event);

} // namespace FrontEndStandIn
