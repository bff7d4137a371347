#pragma once
// The generator's synthesiser: a sound is a list of layers (a tone or a
// filtered noise with a pitch sweep, a low-pass sweep, an envelope, vibrato,
// tremolo and repeats) mixed into mono samples. Effects, loops and the
// music's notes are all made of layers.
#include <cstdint>
#include <vector>

namespace contentgen {

enum class Wave {
  Sine,
  Triangle,
  Square,
  Saw,
  Noise, // white noise through a low-pass at the layer's "pitch"
  Hiss,  // the part of white noise above the layer's "pitch"
};

struct Layer {
  Wave wave = Wave::Sine;
  // Hz at the layer's start and end, swept exponentially; for the noises
  // the filter's cut-off.
  double from = 440, to = 440;
  double start = 0, length = 0.2; // seconds into the sound
  double level = 1;
  double attack = 0.004; // seconds to full level
  // Seconds for the level to fall to 1/e of the way down to the sustain
  // level after the attack; 0 holds it.
  double decay = 0;
  double sustain = 0;     // a fraction of the full level
  double release = 0.006; // the fade at the layer's end, seconds
  // A low-pass (12 dB an octave) on a tone, its cut-off swept from one Hz
  // to the other; 0 leaves the tone bright.
  double cutFrom = 0, cutTo = 0;
  double vibratoHz = 0, vibratoDepth = 0; // depth: a fraction of the pitch
  double tremoloHz = 0;                   // level swings fully at this rate
  int repeats = 1;                        // sounds again every `every` seconds,
  double every = 0, repeatLevel = 0.8;    // each time at repeatLevel of the last

  // Copies with one setting changed, so a recipe reads as one expression.
  Layer at(double seconds) const {
    return with([&](Layer &l) { l.start = seconds; });
  }
  Layer gain(double value) const {
    return with([&](Layer &l) { l.level = value; });
  }
  Layer rise(double seconds) const {
    return with([&](Layer &l) { l.attack = seconds; });
  }
  Layer hold(double fraction) const {
    return with([&](Layer &l) { l.sustain = fraction; });
  }
  Layer fade(double seconds) const {
    return with([&](Layer &l) { l.release = seconds; });
  }
  Layer filter(double fromHz, double toHz) const {
    return with([&](Layer &l) {
      l.cutFrom = fromHz;
      l.cutTo = toHz;
    });
  }
  Layer vibrato(double hz, double depth) const {
    return with([&](Layer &l) {
      l.vibratoHz = hz;
      l.vibratoDepth = depth;
    });
  }
  Layer tremolo(double hz) const {
    return with([&](Layer &l) { l.tremoloHz = hz; });
  }
  Layer repeat(int times, double seconds, double level = 0.8) const {
    return with([&](Layer &l) {
      l.repeats = times;
      l.every = seconds;
      l.repeatLevel = level;
    });
  }

private:
  template <class Change> Layer with(Change change) const {
    Layer l = *this;
    change(l);
    return l;
  }
};

// A tone or noise layer of the given length; decay 0 holds the level.
Layer tone(Wave wave, double from, double to, double length, double decay = 0);
Layer noise(double cutFrom, double cutTo, double length, double decay = 0);
Layer hiss(double cutFrom, double cutTo, double length, double decay = 0);

struct RenderSettings {
  int sampleRate = 22050;
  double length = 1.0; // seconds
  uint32_t seed = 1;   // of the noise
  double pitchScale = 1.0;
  double peak = 0.8; // the loudest sample after scaling (0: no scaling)
  // When not 0: the loudness (dBFS of the loudest 50 ms) to scale to
  // instead, the peak then only a ceiling.
  double loudness = 0;
  // A loop: what sounds past the end wraps round to the start, the layers
  // that last the whole loop cross-fade their end into their start and the
  // end is not faded, so the sound joins itself without a step.
  bool loop = false;
};

std::vector<float> render(const std::vector<Layer> &layers, const RenderSettings &settings);

// The loudness of samples as a listener hears a short sound: the RMS of
// the loudest 50 ms, in dB of full scale (-120 for silence).
double loudnessOf(const std::vector<float> &samples, int sampleRate);
// Scales the samples to that loudness, then down again if the peak would
// go past `ceiling`.
void scaleToLoudness(std::vector<float> &samples, int sampleRate, double dbfs, double ceiling);

} // namespace contentgen
