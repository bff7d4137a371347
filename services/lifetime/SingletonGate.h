#pragma once
// Once the game's shut-down has begun deleting its singletons, the
// singletons that read and write the user's files are not built again on
// a late request: a revived settings object would rewrite "options.xml"
// and count an extra run. Start-up opens the gate again.
namespace SingletonGate {

void open();
void close();
bool isClosed();
// True (with one log line naming the singleton) when the gate is closed.
bool refuse(const char *singletonName);

} // namespace SingletonGate
