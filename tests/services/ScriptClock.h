#pragma once
// A clock for the script host that the test drives: each read moves it on
// by a step of the test's choosing, so a script's running time is the
// test's and not the machine's.
#include "services/script/ScriptManager.h"

#include <chrono>

namespace scriptclock {

using Clock = std::chrono::steady_clock;

inline Clock::time_point now;
inline Clock::duration step{};

inline Clock::time_point read() {
  now += step;
  return now;
}

// The host reads this clock from now on, moving it by readStep per read
// (zero: time stands still for the scripts).
inline void drive(std::chrono::duration<double> readStep) {
  step = std::chrono::duration_cast<Clock::duration>(readStep);
  ScriptManager::setClock(&read);
}

// Time a game function takes, as the host will read it.
inline void advance(std::chrono::duration<double> by) {
  now += std::chrono::duration_cast<Clock::duration>(by);
}

inline void release() { ScriptManager::setClock(nullptr); }

} // namespace scriptclock
