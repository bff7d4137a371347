#pragma once
// Countdown timers advanced by the game step. A started timer sits in the
// EggTimers list, which the Manager ticks once per update tick; when its
// elapsed time reaches its duration, expired() is called and the timer
// leaves the list (it stays marked running until stop()).
#include <list>

namespace HGUI {

class EggTimer {
public:
  EggTimer() = default;
  // Virtual: sound samples derive from timers and are deleted through them.
  virtual ~EggTimer();

  // Restarts the count.
  void setDuration(double seconds) {
    duration_ = seconds;
    elapsed_ = 0.0;
  }
  double getDuration() const { return duration_; }
  void reset() { elapsed_ = 0.0; }
  // Lists the timer (again, when already listed) and marks it running; the
  // elapsed time is kept, so callers reset() first.
  void start();
  // When running: unlists the timer and clears running.
  void stop();
  bool isRunning() const { return running_; }
  double getElapsed() const { return elapsed_; }

  // Adds dt; when the duration is used up calls expired() and answers true.
  bool advance(double dt);

  // Called from EggTimers::tick; must not start or stop timers.
  virtual void expired() {}

private:
  double duration_ = 1.0;
  double elapsed_ = 0.0;
  bool running_ = false;
};

// The running timers (not owned), in start order.
class EggTimers {
public:
  static EggTimers *getInstance();
  static void destroy();
  // Whether the list exists (so a late timer destructor does not create it).
  static bool exists();

  void add(EggTimer *timer);
  // Removes every entry of the timer.
  void remove(EggTimer *timer);
  // Advances every listed timer by the game step; expired ones leave the list.
  void tick();

private:
  EggTimers() = default;

  std::list<EggTimer *> timers_;
  // While tick() walks the list, removals only blank their entries so the
  // walk never steps on a freed node.
  bool ticking_ = false;
};

} // namespace HGUI
