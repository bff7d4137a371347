#pragma once
// The composition root: puts the game's implementations behind the host
// interfaces of the framework and the world. Called once by the program
// entry before the shell starts; each subsystem that lands changes its own
// install line here.
namespace Composition {

void install();

} // namespace Composition
