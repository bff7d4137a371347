#pragma once
// Shut-down of the entity singletons, for the game's shut-down hook: the
// definition store, the gallery catalogue and the type-name table, in that
// order, each after its line in the debug log.
namespace EntitySingletons {

void deleteAll();

} // namespace EntitySingletons
