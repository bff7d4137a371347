#pragma once
// The composition root: puts the game's implementations behind the host
// interfaces of the framework and the world. Called once by the program
// entry before the shell starts; each subsystem that lands changes its own
// install line here.
class GameStartUp;

namespace Composition {

void install();
// The game's start-up hook that install() put in place.
GameStartUp &startUp();

} // namespace Composition
