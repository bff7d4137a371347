#include "tools/contentgen/SoundSynth.h"

#include "engine/platform/KRandom.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

const double kTwoPi = 6.283185307179586;

// The step of a saw or square wave, smoothed over one sample on either
// side of the jump (polyBLEP), so high notes do not alias into whistles.
double stepCorrection(double p, double dt) {
  if (p < dt) {
    const double x = p / dt;
    return x + x - x * x - 1;
  }
  if (p > 1 - dt) {
    const double x = (p - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

// One period of a wave at phase 0..1; dt is the phase step per sample.
double waveAt(Wave wave, double phase, double dt) {
  const double p = phase - std::floor(phase);
  switch (wave) {
  case Wave::Sine:
    return std::sin(kTwoPi * p);
  case Wave::Triangle:
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
  case Wave::Saw:
    return 2 * p - 1 - stepCorrection(p, dt);
  case Wave::Square: {
    const double half = p + 0.5 - std::floor(p + 0.5);
    const double v = (p < 0.5 ? 1.0 : -1.0) + stepCorrection(p, dt) - stepCorrection(half, dt);
    return 0.7 * v; // as loud to the ear as the others
  }
  default:
    return 0;
  }
}

double whiteNoise() { return KRandom::next() / double(KRandom::kMax) * 2.0 - 1.0; }

// One sounding of a layer, added into out from sample `first` on.
void addLayer(const Layer &layer, double level, double start, const RenderSettings &s,
              std::vector<double> &out) {
  const double rate = s.sampleRate;
  const long first = std::lround(start * rate);
  const long count = std::lround(layer.length * rate);
  const bool noisy = layer.wave == Wave::Noise || layer.wave == Wave::Hiss;
  const double from = layer.from * (noisy ? 1.0 : s.pitchScale);
  const double to = layer.to * (noisy ? 1.0 : s.pitchScale);
  // A layer that fills a whole loop joins itself: no fades. Any other
  // ends with a short fade, so it stops without a click.
  const bool endless = s.loop && first == 0 && count >= long(out.size());
  const double fadeOut = endless ? 0.0 : std::min(0.006, layer.length / 4);
  const double attack = endless ? 0.0 : layer.attack;
  double phase = 0, lowPass = 0;
  for (long i = 0; i < count; ++i) {
    const double t = i / rate;
    const double along = layer.length > 0 ? t / layer.length : 0;
    double freq = from * std::pow(to / from, along);
    if (layer.vibratoDepth > 0)
      freq *= 1 + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);
    double v;
    if (noisy) {
      const double a = 1 - std::exp(-kTwoPi * std::min(freq, rate / 2) / rate);
      const double x = whiteNoise();
      lowPass += a * (x - lowPass);
      // A low cut-off leaves little of the noise: bring it back up.
      v = layer.wave == Wave::Noise ? lowPass * std::sqrt((2 - a) / a) * 0.6 : (x - lowPass) * 0.7;
    } else {
      const double dt = std::min(0.5, freq / rate);
      v = waveAt(layer.wave, phase, dt);
      phase += dt;
    }
    double envelope = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (layer.decay > 0 && t > attack)
      envelope *= std::exp(-(t - attack) / layer.decay);
    if (layer.length - t < fadeOut)
      envelope *= std::max(0.0, (layer.length - t) / fadeOut);
    if (layer.tremoloHz > 0)
      envelope *= 0.5 + 0.5 * std::cos(kTwoPi * layer.tremoloHz * t);
    long at = first + i;
    if (s.loop)
      at %= long(out.size());
    else if (at >= long(out.size()))
      break;
    out[size_t(at)] += v * envelope * level;
  }
}

} // namespace

Layer tone(Wave wave, double from, double to, double length, double decay) {
  Layer l;
  l.wave = wave;
  l.from = from;
  l.to = to;
  l.length = length;
  l.decay = decay;
  return l;
}

Layer noise(double cutFrom, double cutTo, double length, double decay) {
  return tone(Wave::Noise, cutFrom, cutTo, length, decay);
}

Layer hiss(double cutFrom, double cutTo, double length, double decay) {
  return tone(Wave::Hiss, cutFrom, cutTo, length, decay);
}

std::vector<float> render(const std::vector<Layer> &layers, const RenderSettings &s) {
  const size_t count = size_t(std::max(1L, std::lround(s.length * s.sampleRate)));
  std::vector<double> mix(count, 0.0);
  // Each sound's noise starts from its own seed, so no sound depends on
  // the order they are made in.
  KRandom::seed(s.seed);
  for (const Layer &layer : layers) {
    double level = layer.level;
    for (int r = 0; r < std::max(1, layer.repeats); ++r) {
      addLayer(layer, level, layer.start + r * layer.every, s, mix);
      level *= layer.repeatLevel;
    }
  }
  double loudest = 0;
  for (double v : mix)
    loudest = std::max(loudest, std::fabs(v));
  const double scale = s.peak > 0 && loudest > 0 ? s.peak / loudest : 1.0;
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i)
    out[i] = float(mix[i] * scale);
  if (!s.loop) {
    // Whatever still sounds at the end fades over the last 10 ms.
    const size_t fade = std::min(count, size_t(s.sampleRate / 100));
    for (size_t i = 0; i < fade; ++i)
      out[count - 1 - i] *= float(i) / float(fade);
  }
  return out;
}

} // namespace contentgen
