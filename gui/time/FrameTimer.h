#pragma once
// The two clocks of the game. The frame time is the real time between two
// update ticks, clamped to 0.001..0.04 s; widget animation advances by it.
// The game step is the simulated time of one tick, 0.016 s times the game
// speed whatever real time passed; physics, timers, animations, particles
// and time-outs advance by it, so a slow machine plays slower, not coarser.
#include <cstdint>

// The game step, published by FrameTimer::tick at the start of every update
// tick. Before the first tick it is 0.01 s.
extern double g_gameStep;
extern float g_gameStepFloat;     // the same, for the physics step and particles
extern double g_inverseGameStep;  // 1 / g_gameStep

class FrameTimer {
public:
  // Milliseconds since some fixed start, wrapping at 2^32.
  using Clock = uint32_t (*)();

  static FrameTimer *getInstance();
  static void destroy();

  // The clock every timer created afterwards reads (SDL_GetTicks unless a
  // test installs its own); nullptr restores SDL_GetTicks.
  static void setClock(Clock clock);

  // Once per update tick: measures the frame time and publishes the step.
  void tick();

  // 0.016 x speed; follows a speed change at once.
  double getStep() const { return 0.016 * speed_; }
  double getFrameTime() const { return frameTime_; }
  double getRawFrameTime() const { return rawFrameTime_; }
  double getPreviousFrameTime() const { return previousFrameTime_; }
  double getSpeed() const { return speed_; }
  // Speeds outside kMinSpeed..kMaxSpeed (and non-finite ones) are refused
  // with a log line, for the first kMostRefusalsLogged (a script may ask
  // in a loop), then one line more; the game step changes at the next tick.
  void setSpeed(double speed);
  static constexpr int kMostRefusalsLogged = 10;

  static constexpr double kMinSpeed = 1e-8;
  // A step of 1.6 s: far beyond any fast-forward yet still a step the
  // physics and the level clock can take.
  static constexpr double kMaxSpeed = 100.0;

private:
  FrameTimer();

  Clock clock_;
  double rawFrameTime_ = 0.0;
  double frameTime_ = 0.0;
  double previousFrameTime_ = 0.0;
  double speed_ = 1.0;
  int refusals_ = 0;
  uint32_t lastTick_;
};
