#pragma once
// The engine's sound interface. The operations keep this order: it is the
// order callers were written against.

class KSoundBase {
public:
  virtual ~KSoundBase() {}
  // Plays the selected music once, or forever when loop is set.
  virtual void playStream(bool loop) = 0;
  virtual void stopStream() = 0;
  // Streaming from a callback is not provided.
  virtual bool initStream(long a, long b, long c, long d, long e, long f, long g) = 0;
  virtual void pause(bool paused) = 0;
};
