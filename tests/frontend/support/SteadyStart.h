#pragma once
// A game started in a process that may have run one before: the settings
// and display modes read again from the user folder, the shell's switches
// and boot progress reset, the composition root installed, and the frame
// timer on a clock that moves one game step (16 ms) a tick, so that fades
// and slides take the same ticks on a fast or a busy machine.

namespace steadystart {

// Everything above, before the game starts.
void prepare();
// The frame timer on the steady clock alone, from tick 0.
void useSteadyClock();
// After the game has shut down: the real clock, and the settings and
// switches forgotten.
void release();

} // namespace steadystart
