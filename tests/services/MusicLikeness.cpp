#include "tests/services/MusicLikeness.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <future>
#include <thread>
#include <utility>

namespace musictest {

namespace {

const int kAnalysisRate = 11025;
const int kWindow = 2048; // 0.19 s: fine enough for a semitone from 120 Hz

// Twiddle factors of an FFT of kWindow points.
const std::vector<std::complex<double>> &twiddles() {
  static const std::vector<std::complex<double>> table = [] {
    std::vector<std::complex<double>> t(kWindow / 2);
    for (size_t k = 0; k < t.size(); ++k)
      t[k] = std::polar(1.0, -2 * M_PI * double(k) / kWindow);
    return t;
  }();
  return table;
}

// x holds kWindow points.
void fft(std::vector<std::complex<double>> &x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(x[i], x[j]);
  }
  const std::vector<std::complex<double>> &w = twiddles();
  for (size_t len = 2; len <= n; len <<= 1) {
    const size_t stride = n / len;
    for (size_t i = 0; i < n; i += len)
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w[k * stride];
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
  }
}

NoteFrame normalised(NoteFrame f) {
  double mean = 0;
  for (float v : f)
    mean += v / 12.0;
  double length = 0;
  for (float &v : f) {
    v = float(v - mean);
    length += double(v) * v;
  }
  length = std::sqrt(length);
  for (float &v : f)
    v = length > 1e-9 ? float(v / length) : 0.0f;
  return f;
}

// What a stretch holds all along (the key's chord on a pad, a drone) says
// little about its tune: each frame less the mean of the frames round it.
std::vector<NoteFrame> movingParts(const std::vector<NoteFrame> &frames) {
  const size_t around = 25;
  std::vector<NoteFrame> moving(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const size_t from = i > around ? i - around : 0, to = std::min(frames.size(), i + around + 1);
    NoteFrame mean{};
    for (size_t j = from; j < to; ++j)
      for (size_t p = 0; p < 12; ++p)
        mean[p] += frames[j][p] / float(to - from);
    NoteFrame f = frames[i];
    for (size_t p = 0; p < 12; ++p)
      f[p] -= mean[p];
    moving[i] = normalised(f);
  }
  return moving;
}

} // namespace

std::vector<NoteFrame> noteFrames(const std::vector<float> &samples, int rate) {
  // Down to a quarter of the mixer's rate: the notes' pitches lie far below.
  const int factor = std::max(1, rate / kAnalysisRate);
  std::vector<float> low(samples.size() / size_t(factor));
  for (size_t i = 0; i < low.size(); ++i) {
    float sum = 0;
    for (int k = 0; k < factor; ++k)
      sum += samples[i * size_t(factor) + size_t(k)];
    low[i] = sum / float(factor);
  }
  const double analysisRate = double(rate) / factor;
  // Each bin's note, from 120 Hz (below, the bins are wider than a
  // semitone) to 3 kHz; -1 for the others.
  std::vector<int> noteOfBin(kWindow / 2, -1);
  for (int b = 1; b < kWindow / 2; ++b) {
    const double hz = b * analysisRate / kWindow;
    if (hz >= 120 && hz <= 3000)
      noteOfBin[size_t(b)] = int(std::lround(12 * std::log2(hz / 440.0) + 69)) % 12;
  }
  std::vector<double> hann(kWindow);
  for (int i = 0; i < kWindow; ++i)
    hann[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kWindow - 1));
  const size_t hop = size_t(std::lround(kFrameSeconds * analysisRate));
  std::vector<NoteFrame> frames;
  std::vector<std::complex<double>> x(kWindow);
  for (size_t at = 0; at + kWindow <= low.size(); at += hop) {
    double energy = 0;
    for (size_t i = 0; i < size_t(kWindow); ++i) {
      x[i] = low[at + i] * hann[i];
      energy += double(low[at + i]) * low[at + i];
    }
    NoteFrame f{};
    if (energy / kWindow > 1e-8) { // quieter than -80 dBFS: silence
      fft(x);
      for (size_t b = 1; b < size_t(kWindow / 2); ++b)
        if (noteOfBin[b] >= 0)
          f[size_t(noteOfBin[b])] += float(std::abs(x[b]));
      f = normalised(f);
    }
    frames.push_back(f);
  }
  return frames;
}

Likeness mostAlikeStretches(const std::vector<NoteFrame> &notes, double seconds) {
  // Compared at half the frames' rate (each pair as one), which a repeat
  // still matches within a frame's spacing, at a quarter of the work.
  const std::vector<NoteFrame> moving = movingParts(notes);
  std::vector<NoteFrame> frames(moving.size() / 2);
  for (size_t i = 0; i < frames.size(); ++i) {
    for (size_t p = 0; p < 12; ++p)
      frames[i][p] = moving[2 * i][p] + moving[2 * i + 1][p];
    frames[i] = normalised(frames[i]);
  }
  const double spacing = 2 * kFrameSeconds;
  const size_t n = frames.size();
  const size_t w = size_t(std::max(1L, std::lround(seconds / spacing)));
  std::vector<float> doubled(n * 24); // each frame twice over: a rotation is a slice
  for (size_t i = 0; i < n; ++i)
    for (size_t p = 0; p < 24; ++p)
      doubled[i * 24 + p] = frames[i][p % 12];
  // The lags between the stretches, shared out over the cores.
  auto search = [&](size_t firstLag, size_t lagStep) {
    Likeness best;
    best.score = -1;
    // The dot products of the frames a lag apart at each transposition,
    // summed over a running window of w frames.
    std::vector<float> ring(w * 12);
    for (size_t d = firstLag; d + w <= n; d += lagStep) {
      double sum[12] = {};
      for (size_t i = 0; i + d < n; ++i) {
        const float *a = doubled.data() + i * 24, *b = doubled.data() + (i + d) * 24;
        float *c = ring.data() + (i % w) * 12;
        for (size_t k = 0; k < 12; ++k) {
          float dot = 0;
          for (size_t p = 0; p < 12; ++p)
            dot += a[p] * b[p + k];
          if (i >= w)
            sum[k] -= c[k];
          c[k] = dot;
          sum[k] += dot;
        }
        if (i + 1 < w)
          continue;
        for (size_t k = 0; k < 12; ++k)
          if (sum[k] / double(w) > best.score) {
            best.score = sum[k] / double(w);
            best.first = double(i + 1 - w) * spacing;
            best.second = double(i + 1 - w + d) * spacing;
            best.semitones = int(k);
          }
      }
    }
    return best;
  };
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::future<Likeness>> parts;
  for (size_t t = 0; t < threads; ++t)
    parts.push_back(std::async(std::launch::async, search, w + t, threads));
  Likeness best;
  best.score = -1;
  for (auto &part : parts) {
    const Likeness l = part.get();
    if (l.score > best.score)
      best = l;
  }
  return best;
}

std::vector<double> biggestChanges(const std::vector<NoteFrame> &frames, double seconds,
                                   double apart, int count) {
  const size_t w = size_t(std::max(1L, std::lround(seconds / kFrameSeconds)));
  std::vector<std::pair<double, size_t>> change; // unlikeness, frame
  for (size_t t = w; t + w <= frames.size(); ++t) {
    NoteFrame before{}, after{};
    for (size_t i = 0; i < w; ++i)
      for (size_t p = 0; p < 12; ++p) {
        before[p] += frames[t - w + i][p];
        after[p] += frames[t + i][p];
      }
    before = normalised(before);
    after = normalised(after);
    double dot = 0;
    for (size_t p = 0; p < 12; ++p)
      dot += double(before[p]) * after[p];
    change.push_back({1 - dot, t});
  }
  std::sort(change.begin(), change.end(), [](const auto &a, const auto &b) { return a > b; });
  std::vector<double> times;
  for (const auto &c : change) {
    const double at = double(c.second) * kFrameSeconds;
    if (int(times.size()) >= count)
      break;
    if (std::all_of(times.begin(), times.end(),
                    [&](double t) { return std::fabs(t - at) >= apart; }))
      times.push_back(at);
  }
  std::sort(times.begin(), times.end());
  return times;
}

} // namespace musictest
