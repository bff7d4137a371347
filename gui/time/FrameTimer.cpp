/*
 * Measures the real time between ticks and publishes the simulated step in three globals that
 * other code reads directly. A new speed reaches those globals only through tick.
 */
#include "gui/time/FrameTimer.h"

#include "engine/src/generic/KEngine.h"

#include <SDL.h>

#include <cmath>

double g_gameStep = 0.01;
float g_gameStepFloat = 0.01f;
double g_inverseGameStep = 100.0;

namespace {

FrameTimer *g_instance = nullptr;

uint32_t sdlTicks() { return SDL_GetTicks(); }

FrameTimer::Clock g_clock = &sdlTicks;

} // namespace

FrameTimer *FrameTimer::getInstance() {
  if (!g_instance)
    g_instance = new FrameTimer();
  return g_instance;
}

void FrameTimer::destroy() {
  delete g_instance;
  g_instance = nullptr;
}

void FrameTimer::setClock(Clock clock) { g_clock = clock ? clock : &sdlTicks; }

// The first reading goes through clock_, so that field must stay declared before lastTick_.
FrameTimer::FrameTimer() : clock_(g_clock), lastTick_(clock_()) {}

void FrameTimer::tick() {
  uint32_t now = clock_();
  previousFrameTime_ = frameTime_;
  // Unsigned difference: the counter's wrap does no harm.
  rawFrameTime_ = static_cast<uint32_t>(now - lastTick_) / 1000.0;
  // A pause of 2.5 s counts as 0.04, and two ticks within one millisecond as 0.001, never zero.
  frameTime_ = rawFrameTime_ < 0.001 ? 0.001 : (rawFrameTime_ > 0.04 ? 0.04 : rawFrameTime_);
  lastTick_ = now;
  g_gameStep = getStep();
  g_inverseGameStep = 1.0 / g_gameStep;
  g_gameStepFloat = static_cast<float>(g_gameStep);
}

void FrameTimer::setSpeed(double speed) {
  // A huge speed would hand the physics a step it turns into positions
  // that are no numbers.
  if (speed >= kMinSpeed && speed <= kMaxSpeed) {
    speed_ = speed;
    return;
  }
  if (refusals_ < kMostRefusalsLogged)
    KEngine::log("Game speed %.9g refused; it stays %g", speed, speed_);
  else if (refusals_ == kMostRefusalsLogged)
    KEngine::log("Further refused game speeds are not logged");
  // Stops at 11, so the closing line is logged once, on the eleventh refusal, and the counter
  // cannot overflow.
  if (refusals_ <= kMostRefusalsLogged)
    ++refusals_;
}
