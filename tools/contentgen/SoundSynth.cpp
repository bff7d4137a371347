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

// One sounding of a layer, added into out from sample `first` on; past
// the end it wraps round when `wrap` is set and is cut off otherwise. A
// layer that is `endless` fills the buffer without fading in or out.
void addLayer(const Layer &layer, double level, double start, const RenderSettings &s, bool wrap,
              bool endless, std::vector<double> &out) {
  const double rate = s.sampleRate;
  const long first = std::lround(start * rate);
  const long count = endless ? long(out.size()) : std::lround(layer.length * rate);
  if (count <= 0 || out.empty())
    return;
  const bool noisy = layer.wave == Wave::Noise || layer.wave == Wave::Hiss;
  const double from = layer.from * (noisy ? 1.0 : s.pitchScale);
  const double to = layer.to * (noisy ? 1.0 : s.pitchScale);
  // Any layer but an endless one ends with a short fade, so it stops
  // without a click.
  const double fadeOut = endless ? 0.0 : std::min(layer.release, layer.length / 2);
  const double attack = endless ? 0.0 : layer.attack;
  // Sweeps and the decay go by a factor a sample rather than a power each.
  const double sweep = std::pow(to / from, 1.0 / double(count));
  const bool filtered = !noisy && layer.cutFrom > 0;
  const double cutSweep = filtered ? std::pow(layer.cutTo / layer.cutFrom, 1.0 / double(count)) : 1;
  const double decayStep = layer.decay > 0 ? std::exp(-1.0 / (layer.decay * rate)) : 1;
  const double sustain = layer.decay > 0 ? layer.sustain : 1;
  const double attackSamples = attack * rate;
  const double fadeSamples = fadeOut * rate;
  double freq = from, cut = filtered ? layer.cutFrom : 0, fall = 1;
  double phase = 0, lowPass = 0, pole1 = 0, pole2 = 0, a = 1;
  for (long i = 0; i < count; ++i) {
    double hz = freq;
    freq *= sweep;
    if (layer.vibratoDepth > 0)
      hz *= 1 + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * (i / rate));
    double v;
    if (noisy) {
      // The filter's coefficient changes slowly: worked out every 32 samples.
      if ((i & 31) == 0)
        a = 1 - std::exp(-kTwoPi * std::min(hz, rate / 2) / rate);
      const double x = whiteNoise();
      lowPass += a * (x - lowPass);
      // A low cut-off leaves little of the noise: bring it back up.
      v = layer.wave == Wave::Noise ? lowPass * std::sqrt((2 - a) / a) * 0.6 : (x - lowPass) * 0.7;
    } else {
      const double dt = std::min(0.5, hz / rate);
      v = waveAt(layer.wave, phase, dt);
      phase += dt;
      if (phase >= 1)
        phase -= 1;
      if (filtered) {
        // Two one-pole stages; the coefficient is close enough to the
        // exact one below a quarter of the rate.
        const double a = std::min(1.0, kTwoPi * cut / rate);
        cut *= cutSweep;
        pole1 += a * (v - pole1);
        pole2 += a * (pole1 - pole2);
        v = pole2;
      }
    }
    double envelope = 1;
    if (i < attackSamples) {
      envelope = i / attackSamples;
    } else if (layer.decay > 0) {
      envelope = sustain + (1 - sustain) * fall;
      fall *= decayStep;
    }
    if (count - i < fadeSamples)
      envelope *= std::max(0.0, (count - i) / fadeSamples);
    if (layer.tremoloHz > 0)
      envelope *= 0.5 + 0.5 * std::cos(kTwoPi * layer.tremoloHz * (i / rate));
    long at = first + i;
    if (at >= long(out.size())) {
      if (!wrap)
        break;
      at %= long(out.size());
    }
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
  // A loop's whole-length layers run on past the end for the cross-fade.
  const size_t crossFade = s.loop ? std::min(count / 4, size_t(s.sampleRate / 20)) : 0;
  std::vector<double> endless(s.loop ? count + crossFade : 0, 0.0);
  // Each sound's noise starts from its own seed, so no sound depends on
  // the order they are made in.
  KRandom::seed(s.seed);
  for (const Layer &layer : layers) {
    const bool whole = s.loop && layer.start <= 0 && layer.repeats <= 1 &&
                       std::lround(layer.length * s.sampleRate) >= long(count);
    if (whole) {
      addLayer(layer, layer.level, 0, s, false, true, endless);
      continue;
    }
    double level = layer.level;
    for (int r = 0; r < std::max(1, layer.repeats); ++r) {
      addLayer(layer, level, layer.start + r * layer.every, s, s.loop, false, mix);
      level *= layer.repeatLevel;
    }
  }
  if (s.loop) {
    // The run past the end fades out over the start as the start fades in,
    // so the last sample leads on to the first as to any other.
    for (size_t i = 0; i < count; ++i) {
      double v = endless[i];
      if (i < crossFade) {
        const double w = double(i) / double(crossFade);
        v = v * w + endless[count + i] * (1 - w);
      }
      mix[i] += v;
    }
  }
  double loudest = 0;
  for (double v : mix)
    loudest = std::max(loudest, std::fabs(v));
  const double scale = s.loudness == 0 && s.peak > 0 && loudest > 0 ? s.peak / loudest : 1.0;
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i)
    out[i] = float(mix[i] * scale);
  if (!s.loop) {
    // Whatever still sounds at the end fades over the last 10 ms.
    const size_t fade = std::min(count, size_t(s.sampleRate / 100));
    for (size_t i = 0; i < fade; ++i)
      out[count - 1 - i] *= float(i) / float(fade);
  }
  if (s.loudness != 0)
    scaleToLoudness(out, s.sampleRate, s.loudness, s.peak > 0 ? s.peak : 1.0);
  return out;
}

double loudnessOf(const std::vector<float> &samples, int sampleRate) {
  const size_t window = std::max<size_t>(1, size_t(sampleRate / 20));
  double sum = 0, best = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    sum += double(samples[i]) * samples[i];
    if (i >= window)
      sum -= double(samples[i - window]) * samples[i - window];
    best = std::max(best, sum);
  }
  const double rms = std::sqrt(std::max(0.0, best) /
                               double(std::min(window, std::max<size_t>(1, samples.size()))));
  return rms > 1e-6 ? 20 * std::log10(rms) : -120;
}

void scaleToLoudness(std::vector<float> &samples, int sampleRate, double dbfs, double ceiling) {
  const double now = loudnessOf(samples, sampleRate);
  if (now <= -120)
    return;
  double scale = std::pow(10.0, (dbfs - now) / 20);
  float peak = 0;
  for (float v : samples)
    peak = std::max(peak, std::fabs(v));
  if (peak * scale > ceiling)
    scale = ceiling / peak;
  for (float &v : samples)
    v = float(v * scale);
}

} // namespace contentgen
