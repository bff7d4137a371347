/*
 * Keeps started timers in one list and advances them by the global game step. A timer that expires
 * is dropped by tick but keeps its running mark, so a later stop or destructor still asks for its
 * removal, which then finds no entry.
 */
#include "gui/time/EggTimer.h"

#include "gui/time/FrameTimer.h"

#include <algorithm>

namespace HGUI {

EggTimer::~EggTimer() {
  if (running_ && EggTimers::exists())
    EggTimers::getInstance()->remove(this);
}

void EggTimer::start() {
  EggTimers::getInstance()->add(this);
  running_ = true;
}

void EggTimer::stop() {
  if (!running_)
    return;
  if (EggTimers::exists())
    EggTimers::getInstance()->remove(this);
  running_ = false;
}

bool EggTimer::advance(double dt) {
  // Time counts up: a duration of 0.04 with steps of 0.016 expires on the third call, at 0.048.
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    expired();
    return true;
  }
  return false;
}

namespace {
EggTimers *g_timers = nullptr;
}

EggTimers *EggTimers::getInstance() {
  if (!g_timers)
    g_timers = new EggTimers();
  return g_timers;
}

void EggTimers::destroy() {
  delete g_timers;
  g_timers = nullptr;
}

bool EggTimers::exists() { return g_timers != nullptr; }

void EggTimers::add(EggTimer *timer) { timers_.push_back(timer); }

void EggTimers::remove(EggTimer *timer) {
  if (ticking_)
    std::replace(timers_.begin(), timers_.end(), timer, static_cast<EggTimer *>(nullptr));
  else
    timers_.remove(timer);
}

void EggTimers::tick() {
  ticking_ = true;
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    // The null test skips entries that a removal blanked earlier in this walk.
    if (*it && (*it)->advance(g_gameStep))
      *it = nullptr;
  }
  ticking_ = false;
  timers_.remove(nullptr);
}

} // namespace HGUI
