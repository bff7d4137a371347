#pragma once
// SDL_mixer, loaded at run time rather than at exec: it and the libraries
// it pulls in (MIDI, codecs, sound servers) are most of the game's loading
// before main. The game starts the load on a thread of its own as it
// starts, so the library is ready by the time the boot bar plays the intro
// loop. The Mix_ calls the game makes are defined here and go to the
// library, waiting for its load when it is still under way. When it cannot
// be loaded there is one log line and every call fails (no device opens,
// nothing loads or plays): the game runs silent.
namespace KMixerLibrary {

// Starts loading the library on its own thread, once; later calls do
// nothing.
void loadAhead();

// Whether the library is loaded, loading it here when nothing started it
// and waiting for a load under way.
bool isLoaded();

// The library's function of that name, null when it is not loaded.
void *function(const char *name);

// For tests: the file the next load opens (null: the usual library),
// forgetting the library loaded so far. Nothing may be loading.
void useLibraryFile(const char *file);

} // namespace KMixerLibrary
