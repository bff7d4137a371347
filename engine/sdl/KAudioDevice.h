#pragma once
// The process-wide SDL_mixer device. When no real device opens (a machine
// without sound, a headless run), sound goes to SDL's dummy driver, so
// samples and music still load and play, silently.
namespace KAudioDevice {

// Opens the device unless it is open already; true when it is open. One
// log line when it fell back to the dummy driver, or when even that failed
// (the game then runs without sound).
bool open();

} // namespace KAudioDevice
