/*
 * Works out rates from real elapsed time: 90 counts over 1.5 seconds give 60.
 */
#include "gui/manager/FrameRateCounter.h"

void FrameRateCounter::update(double rawFrameTime) {
  time_ += rawFrameTime;
  if (time_ >= 1.0) {
    rate_ = count_ / time_;
    count_ = 0;
    time_ = 0.0;
  }
}
