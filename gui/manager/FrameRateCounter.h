#pragma once
// Counts events (update ticks or drawn frames) over windows of at least one
// second of real frame time and keeps the last rate.
class FrameRateCounter {
public:
  void countFrame() { ++count_; }
  // Adds the frame clock's raw frame time; after a second or more the rate
  // is computed and the window starts again.
  void update(double rawFrameTime);
  double getRate() const { return rate_; }

private:
  int count_ = 0;
  double time_ = 0.0;
  double rate_ = 0.0;
};
