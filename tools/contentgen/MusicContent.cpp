#include "tools/contentgen/MusicContent.h"

#include "tools/contentgen/AudioEncoding.h"
#include "tools/contentgen/Content.h"
#include "tools/contentgen/SoundSynth.h"

#include "engine/platform/KRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace contentgen {

namespace {

// Soft, filtered voices need no more; half the samples of the effects'
// streams keep the build quick. The menu loop is made at the mixer's own
// rate: resampled, its end would not lead on to its start.
const int kRate = 22050;
const int kLoopRate = 44100;
const float kQuality = 0.1f;
// The loudness (RMS over the whole track, dBFS) every track is made to, so
// the effects can be levelled against it.
const double kTrackRms = -20.0;
const double kCeiling = 0.89;

const Wave Sine = Wave::Sine, Tri = Wave::Triangle, Square = Wave::Square, Saw = Wave::Saw;

double noteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// A voice: one or two oscillators through a low-pass whose cut-off (a
// multiple of the note's pitch) closes over the note, under an envelope.
struct Instrument {
  Wave wave = Sine;
  double attack = 0.01, decay = 0.3, sustain = 0.5, release = 0.15;
  double bright = 0, dark = 0; // cut-off at the start and end, times the pitch; 0: none
  double level = 0.3;
  double vibratoHz = 0, vibratoDepth = 0;
  Wave second = Sine;
  double ratio = 0, secondLevel = 0; // a second oscillator at ratio x pitch
  double breath = 0;                 // a breathy noise at twice the pitch
};

std::vector<Layer> noteLayers(const Instrument &in, int midi, double seconds, int rate) {
  const double hz = noteHz(midi);
  const double length = seconds + in.release;
  auto shape = [&](Layer l) {
    l = l.rise(in.attack).hold(in.sustain).fade(in.release).vibrato(in.vibratoHz, in.vibratoDepth);
    l.decay = in.decay;
    return l;
  };
  const double top = rate * 0.45;
  std::vector<Layer> layers;
  Layer main = shape(tone(in.wave, hz, hz, length));
  if (in.bright > 0)
    main = main.filter(std::min(top, hz * in.bright), std::min(top, hz * in.dark));
  layers.push_back(main);
  if (in.ratio > 0) {
    Layer second =
        shape(tone(in.second, hz * in.ratio, hz * in.ratio, length)).gain(in.secondLevel);
    if (in.bright > 0)
      second = second.filter(std::min(top, hz * in.ratio * in.bright),
                             std::min(top, hz * in.ratio * in.dark));
    layers.push_back(second);
  }
  if (in.breath > 0)
    layers.push_back(
        shape(noise(std::min(top, hz * 2), std::min(top, hz * 2), length)).gain(in.breath));
  return layers;
}

enum Drum { Kick, Snare, Hat, TomLow, TomHigh, Rim, Shaker, Clap, Bell, kDrums };

std::vector<Layer> drumLayers(Drum drum) {
  switch (drum) {
  case Kick:
    return {tone(Sine, 130, 45, 0.3, 0.09), noise(300, 150, 0.05, 0.015).gain(0.3)};
  case Snare:
    return {noise(2800, 1600, 0.18, 0.05).gain(0.7), tone(Tri, 210, 170, 0.1, 0.03).gain(0.5)};
  case Hat:
    return {hiss(7000, 7000, 0.05, 0.012).gain(0.5)};
  case TomLow:
    return {tone(Sine, 95, 60, 0.4, 0.14), noise(400, 200, 0.06, 0.02).gain(0.3)};
  case TomHigh:
    return {tone(Sine, 170, 120, 0.3, 0.1), noise(900, 500, 0.04, 0.015).gain(0.3)};
  case Rim:
    return {tone(Sine, 1700, 1500, 0.04, 0.01).gain(0.5), hiss(4000, 4000, 0.015, 0.004).gain(0.4)};
  case Shaker:
    return {hiss(5000, 6500, 0.08, 0.03).rise(0.02).gain(0.45)};
  case Clap:
    return {noise(1800, 1400, 0.03, 0.008).repeat(3, 0.011, 1.0).gain(0.6),
            noise(1600, 1200, 0.2, 0.05).at(0.033).gain(0.5)};
  case Bell:
    return {tone(Sine, 3150, 3150, 0.6, 0.22).gain(0.25),
            tone(Sine, 4420, 4420, 0.5, 0.15).gain(0.15)};
  default:
    return {};
  }
}

// Seconds until the drum's last layer ends.
double drumLength(Drum drum) {
  double end = 0.02;
  for (const Layer &l : drumLayers(drum))
    end = std::max(end, l.start + l.every * (l.repeats - 1) + l.length);
  return end;
}

// A part of a drum pattern: 16 steps a 4/4 bar (12 a 3/4 one), "x" a full
// hit, "o" a soft one.
struct DrumLine {
  Drum drum;
  const char *light, *full;
};

struct Section {
  char tune; // 'A' or 'B', 0 for none
  int bars;
  int chords;   // 0, 1 or 2: which progression
  bool lead2;   // the tune on the second lead
  int octave;   // the tune's shift in octaves
  bool counter; // the other lead a third below
  bool arp, pad, bass;
  int drums; // 0 none, 1 light, 2 full
};

struct Song {
  const char *file;
  uint32_t seed;
  double bpm;
  int beats; // a bar
  int root;  // MIDI note of the key
  std::vector<int> scale;
  std::vector<int> progressions[3]; // a scale degree a bar
  Instrument lead, lead2, arp, pad, bass;
  std::vector<DrumLine> drums;
  int arpSteps; // steps between arpeggio notes
  const char
      *bassPattern; // a step list like the drums': "x" the root, "f" the fifth, "o" the octave
  std::vector<Section> form;
  bool loop;
};

Song songIn(const char *file, uint32_t seed, double bpm, int beats, int root,
            std::vector<int> scale, std::vector<std::vector<int>> progressions) {
  Song s;
  s.file = file;
  s.seed = seed;
  s.bpm = bpm;
  s.beats = beats;
  s.root = root;
  s.scale = std::move(scale);
  for (size_t i = 0; i < 3; ++i)
    s.progressions[i] = progressions[i];
  s.arpSteps = 2;
  s.bassPattern = "x...............";
  s.loop = false;
  return s;
}

// The usual form: an opening, tune A, tune B, A again on the other voice,
// a break on the arpeggios, B higher, A with a second voice, and an ending.
std::vector<Section> fullForm(bool drums) {
  const int d = drums ? 2 : 0, l = drums ? 1 : 0;
  return {
      {0, 4, 0, false, 0, false, true, true, false, l},
      {'A', 8, 0, false, 0, false, false, true, true, l},
      {'B', 8, 1, false, 0, false, true, true, true, d},
      {'A', 8, 0, true, 0, false, true, false, true, d},
      {0, 8, 2, false, 0, false, true, true, true, d},
      {'B', 8, 1, true, 1, false, false, true, true, l},
      {'A', 8, 0, false, 0, true, true, true, true, d},
      {0, 4, 0, false, 0, false, false, true, true, 0},
  };
}

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};
const std::vector<int> kMinorPentatonic = {0, 3, 5, 7, 10};
const std::vector<int> kInScale = {0, 1, 5, 7, 8};

std::vector<Song> songs() {
  std::vector<Song> all;
  {
    // The menu: slow and gentle, joined end to start.
    Song s = songIn("alwaysloop.ogg", 101, 84, 4, 58, kMajor,
                    {{0, 5, 3, 4}, {3, 4, 5, 4}, {0, 3, 4, 0}});
    s.lead = {Sine, 0.02, 0.5, 0.4, 0.3, 0, 0, 0.32, 5, 0.004, Sine, 2, 0.12};
    s.lead2 = {Tri, 0.005, 0.35, 0.2, 0.3, 5, 1.5, 0.26};
    s.arp = {Tri, 0.004, 0.2, 0.0, 0.2, 4, 1.2, 0.14};
    s.pad = {Saw, 0.8, 0, 1, 0.8, 1.6, 1.6, 0.07, 0, 0, Saw, 1.006, 0.8};
    s.bass = {Sine, 0.01, 0.4, 0.5, 0.2, 0, 0, 0.35, 0, 0, Tri, 2, 0.15};
    s.arpSteps = 4;
    s.bassPattern = "x.......f.......";
    s.form = {{'A', 8, 0, false, 0, false, true, true, true, 0},
              {'B', 8, 1, true, 0, false, true, true, true, 0}};
    s.loop = true;
    all.push_back(s);
  }
  {
    // "redcat", the future: arpeggiated synthesisers over electric drums.
    Song s = songIn("a.ogg", 201, 122, 4, 45, kMinor, {{0, 5, 2, 6}, {3, 0, 4, 4}, {5, 3, 0, 6}});
    s.lead = {Square, 0.01, 0.4, 0.5, 0.15, 3, 1.6, 0.22, 5.5, 0.006};
    s.lead2 = {Saw, 0.03, 0.5, 0.6, 0.2, 2.2, 1.4, 0.2, 5, 0.005, Saw, 1.005, 0.7};
    s.arp = {Square, 0.002, 0.1, 0.0, 0.08, 7, 1.3, 0.13};
    s.pad = {Saw, 0.6, 0, 1, 0.6, 1.8, 1.8, 0.06, 0, 0, Saw, 1.007, 0.9};
    s.bass = {Saw, 0.004, 0.15, 0.3, 0.08, 5, 1.0, 0.3};
    s.drums = {{Kick, "x.......x.......", "x.....x...x....."},
               {Clap, "........", "....x.......x..."},
               {Hat, "..o...o...o...o.", "o.o.o.o.o.o.o.oo"}};
    s.arpSteps = 1;
    s.bassPattern = "x.x.x.x.x.x.o.x.";
    s.form = fullForm(true);
    all.push_back(s);
  }
  {
    // "meditation", old Japan: a bamboo flute and a plucked zither over
    // big drums, in the in scale.
    Song s = songIn("b.ogg", 202, 78, 4, 57, kInScale, {{0, 0, 3, 4}, {2, 3, 1, 0}, {0, 4, 3, 0}});
    s.lead = {Sine, 0.12, 0.6, 0.6, 0.25, 0, 0, 0.33, 4.5, 0.014, Sine, 2, 0.06, 0.22};
    s.lead2 = {Tri, 0.003, 0.35, 0.05, 0.3, 6, 1.5, 0.3, 0, 0, Sine, 2, 0.2};
    s.arp = {Tri, 0.003, 0.25, 0.0, 0.25, 6, 1.5, 0.16, 0, 0, Sine, 2, 0.2};
    s.pad = {Sine, 1.2, 0, 1, 1.0, 0, 0, 0.07, 0, 0, Tri, 2, 0.3};
    s.bass = {Sine, 0.01, 0.5, 0.3, 0.2, 0, 0, 0.3};
    s.drums = {{TomLow, "x...............", "x.......x.....o."},
               {Rim, "............x...", "....x.......x.x."}};
    s.arpSteps = 2;
    s.bassPattern = "x...............";
    s.form = fullForm(true);
    s.form.pop_back();
    s.form.pop_back(); // slower, so shorter
    s.form.push_back({0, 4, 0, false, 0, false, false, true, true, 0});
    all.push_back(s);
  }
  {
    // "sparky", the laboratory: bells and plucks over soft electronic drums,
    // bright and curious.
    Song s = songIn("d.ogg", 203, 108, 4, 60, kLydian, {{0, 5, 3, 4}, {3, 4, 2, 5}, {5, 3, 0, 4}});
    s.lead = {Sine, 0.004, 0.45, 0.15, 0.3, 0, 0, 0.3, 0, 0, Sine, 2.76, 0.18};
    s.lead2 = {Square, 0.004, 0.25, 0.3, 0.15, 4, 1.5, 0.22};
    s.arp = {Tri, 0.002, 0.08, 0.0, 0.06, 0, 0, 0.14};
    s.pad = {Saw, 0.5, 0, 1, 0.5, 2.2, 2.2, 0.05, 0, 0, Tri, 2, 0.4};
    s.bass = {Sine, 0.006, 0.3, 0.5, 0.1, 0, 0, 0.34, 0, 0, Tri, 2, 0.25};
    s.drums = {{Kick, "x.......x.......", "x...x...x...x..."},
               {Hat, "....o.......o...", "..o...o...o...o."},
               {Rim, "............x...", "....x.......x..."}};
    s.arpSteps = 2;
    s.bassPattern = "x...x...f...x...";
    s.form = fullForm(true);
    all.push_back(s);
  }
  {
    // "2oclock", old Egypt: a reed flute and a lute over a drone, hand
    // drums and finger cymbals.
    Song s = songIn("e.ogg", 204, 100, 4, 52, kPhrygianDominant,
                    {{0, 0, 1, 0}, {6, 5, 1, 0}, {3, 1, 0, 0}});
    s.lead = {Sine, 0.07, 0.5, 0.6, 0.2, 0, 0, 0.3, 5.5, 0.012, Sine, 2, 0.08, 0.18};
    s.lead2 = {Saw, 0.003, 0.18, 0.1, 0.15, 6, 1.2, 0.24};
    s.arp = {Tri, 0.002, 0.12, 0.0, 0.1, 5, 1.5, 0.14};
    s.pad = {Saw, 1.0, 0, 1, 0.8, 1.3, 1.3, 0.06, 0, 0, Sine, 1.5, 0.6};
    s.bass = {Tri, 0.005, 0.25, 0.2, 0.12, 0, 0, 0.34};
    s.drums = {{TomLow, "x.....x.........", "x.....x...x....."},
               {Rim, "....x.......x...", "...ox..o.o..x.o."},
               {Bell, "................", "x..............."}};
    s.arpSteps = 2;
    s.bassPattern = "x.....x...x.....";
    s.form = fullForm(true);
    all.push_back(s);
  }
  {
    // "boulangerie", Rome: horns and a lyre over a marching drum.
    Song s = songIn("f.ogg", 205, 112, 4, 55, kMajor, {{0, 3, 4, 0}, {5, 3, 1, 4}, {0, 5, 3, 4}});
    s.lead = {Saw, 0.06, 0.6, 0.7, 0.15, 2.6, 1.6, 0.2, 5, 0.004, Saw, 1.004, 0.6};
    s.lead2 = {Tri, 0.003, 0.3, 0.1, 0.25, 6, 1.6, 0.28, 0, 0, Sine, 2, 0.25};
    s.arp = {Tri, 0.003, 0.2, 0.0, 0.15, 6, 1.6, 0.14};
    s.pad = {Square, 0.3, 0, 1, 0.4, 1.6, 1.6, 0.06, 0, 0, Sine, 2, 0.4};
    s.bass = {Saw, 0.005, 0.2, 0.4, 0.1, 3, 1.2, 0.28};
    s.drums = {{Kick, "x.......x.......", "x.......x......."},
               {Snare, "....x.......x...", "....x.oo....x.ox"}};
    s.arpSteps = 2;
    s.bassPattern = "x.......f.......";
    s.form = fullForm(true);
    all.push_back(s);
  }
  {
    // "muito", the land of the dinosaurs: a bone flute and a log marimba
    // over a drone, toms and a shaker.
    Song s = songIn("g.ogg", 206, 92, 4, 50, kMinorPentatonic,
                    {{0, 0, 3, 2}, {1, 0, 3, 4}, {0, 2, 3, 0}});
    s.lead = {Sine, 0.06, 0.5, 0.6, 0.2, 0, 0, 0.3, 5, 0.01, Sine, 2, 0.05, 0.16};
    s.lead2 = {Tri, 0.002, 0.2, 0.0, 0.2, 4, 1.2, 0.3, 0, 0, Sine, 4, 0.1};
    s.arp = {Tri, 0.002, 0.15, 0.0, 0.15, 4, 1.2, 0.15};
    s.pad = {Saw, 1.2, 0, 1, 1.0, 1.2, 1.2, 0.07, 0, 0, Saw, 0.5, 0.5};
    s.bass = {Sine, 0.01, 0.4, 0.4, 0.2, 0, 0, 0.36};
    s.drums = {{TomLow, "x.........x.....", "x.....x...x....."},
               {TomHigh, "................", "....x.......x.o."},
               {Shaker, "..o...o...o...o.", "o.o.o.o.o.o.o.o."}};
    s.arpSteps = 4;
    s.bassPattern = "x.........x.....";
    s.form = fullForm(true);
    all.push_back(s);
  }
  return all;
}

// The scale's note at a degree, which may run past the octave either way.
int scaleNote(const Song &song, int degree) {
  const int size = int(song.scale.size());
  const int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
  return song.root + 12 * octave + song.scale[size_t(degree - octave * size)];
}

struct Note {
  int step, steps; // start and length in sixteenths of a beat's quarter
  int degree;
};

int randomBelow(int n) { return n > 0 ? KRandom::next() % n : 0; }

// An eight-bar tune over a progression: a two-bar motif, the motif moved
// onto the next chords, a new two bars, and a close on the key note.
std::vector<Note> makeTune(const Song &song, const std::vector<int> &chords) {
  const int stepsPerBar = song.beats * 4;
  // Rhythms of a bar, on a 16-step grid (a 3/4 bar uses the first 12).
  static const char *const kRhythms[] = {"x...x...x.x.x...", "x.x.x...x...x...",
                                         "x.....x.x...x...", "x...x.x.x...x.x.",
                                         "x.......x...x...", "x..x..x.x...x..."};
  // Degrees run over the scale, whatever its size: n is an octave.
  const int n = int(song.scale.size());
  std::vector<Note> motif, tune;
  int degree = n + 2 * randomBelow(2);
  auto bar = [&](int b, const char *rhythm) {
    const int chord = chords[size_t(b) % chords.size()];
    std::vector<Note> notes;
    for (int st = 0; st < stepsPerBar; ++st) {
      if (rhythm[st] != 'x')
        continue;
      if (st % 4 == 0) {
        // On the beat: the nearest note of the chord.
        int best = degree, bestDistance = 99;
        for (int k = -1; k <= 2; ++k)
          for (int t : {0, 2, 4}) {
            const int d = chord + n * k + t;
            if (std::abs(d - degree) < bestDistance && d >= n - 3 && d <= 2 * n) {
              best = d;
              bestDistance = std::abs(d - degree);
            }
          }
        degree = best;
      } else {
        degree += randomBelow(2) ? 1 : -1;
      }
      degree = std::clamp(degree, n - 3, 2 * n);
      notes.push_back({b * stepsPerBar + st, 1, degree});
    }
    return notes;
  };
  const int r1 = randomBelow(6), r2 = randomBelow(6), r3 = randomBelow(6);
  for (int b = 0; b < 2; ++b)
    for (const Note &m : bar(b, kRhythms[b == 0 ? r1 : r2]))
      motif.push_back(m);
  tune = motif;
  // The motif again, shifted as the chords move.
  const int shift = chords[2 % chords.size()] - chords[0];
  for (Note m : motif) {
    m.step += 2 * stepsPerBar;
    m.degree = std::clamp(m.degree + shift, n - 4, 2 * n + 1);
    tune.push_back(m);
  }
  for (int b = 4; b < 6; ++b)
    for (const Note &m : bar(b, kRhythms[b == 4 ? r3 : r1]))
      tune.push_back(m);
  for (const Note &m : bar(6, kRhythms[r2]))
    tune.push_back(m);
  tune.push_back({7 * stepsPerBar, stepsPerBar - 2, n}); // home
  // Each note lasts until the next, a half-bar at most.
  for (size_t i = 0; i < tune.size(); ++i) {
    const int next = i + 1 < tune.size() ? tune[i + 1].step : tune[i].step + tune[i].steps;
    if (i + 1 < tune.size())
      tune[i].steps = std::clamp(next - tune[i].step, 1, stepsPerBar / 2);
  }
  return tune;
}

// Renders each different note once and mixes copies of it: a track has
// thousands of notes but only a few hundred different ones.
class NoteMixer {
public:
  NoteMixer(double seconds, int rate, bool loop)
      : mix_(size_t(std::lround(seconds * rate)), 0.0f), rate_(rate), loop_(loop) {}

  // Adds the note of that key, made by `layers` the first time it is asked
  // for.
  template <class Layers>
  void add(const std::string &key, Layers layers, double seconds, double at, double level) {
    auto found = cache_.find(key);
    if (found == cache_.end()) {
      RenderSettings settings;
      settings.sampleRate = rate_;
      settings.length = seconds;
      settings.peak = 0;
      uint32_t seed = 2166136261u;
      for (char c : key)
        seed = (seed ^ uint8_t(c)) * 16777619u;
      settings.seed = seed;
      found = cache_.emplace(key, render(layers(), settings)).first;
    }
    const std::vector<float> &note = found->second;
    const size_t size = mix_.size();
    size_t from = size_t(std::max(0L, std::lround(at * rate_)));
    size_t done = 0;
    // A loop's notes that run past the end go on at the start.
    while (done < note.size() && from < size) {
      const size_t n = std::min(note.size() - done, size - from);
      float *out = mix_.data() + from;
      const float *in = note.data() + done;
      const float gain = float(level);
      for (size_t i = 0; i < n; ++i)
        out[i] += in[i] * gain;
      done += n;
      from = 0;
      if (!loop_)
        break;
    }
  }

  std::vector<float> finish() const {
    double sum = 0;
    for (double v : mix_)
      sum += v * v;
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, mix_.size())));
    double scale = rms > 0 ? std::pow(10.0, kTrackRms / 20) / rms : 1.0;
    double peak = 0;
    for (double v : mix_)
      peak = std::max(peak, std::fabs(v));
    if (peak * scale > kCeiling)
      scale = kCeiling / peak;
    std::vector<float> out(mix_.size());
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = float(mix_[i] * scale);
    if (!loop_) {
      const size_t fade = std::min(out.size(), size_t(rate_ / 10));
      for (size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= float(i) / float(fade);
    }
    return out;
  }

private:
  std::vector<float> mix_;
  int rate_;
  bool loop_;
  std::map<std::string, std::vector<float>> cache_;
};

// A little life in the playing: each note a touch louder or softer.
double humanise(double level) { return level * (0.88 + 0.0024 * randomBelow(100)); }

std::vector<float> perform(const Song &song) {
  KRandom::seed(song.seed);
  const double step = 60.0 / song.bpm / 4;
  const int stepsPerBar = song.beats * 4;
  std::vector<Note> tunes[2] = {makeTune(song, song.progressions[0]),
                                makeTune(song, song.progressions[1])};
  int bars = 0;
  for (const Section &s : song.form)
    bars += s.bars;
  const double ring = song.loop ? 0.0 : 3.0; // the last chord rings on
  const double length = bars * stepsPerBar * step + ring;
  const int rate = song.loop ? kLoopRate : kRate;
  NoteMixer mixer(length, rate, song.loop);

  // Where each voice sits: a bass in the second octave, pads and tunes
  // round the middle whatever the key.
  const int n = int(song.scale.size());
  const int fifth = n == 5 ? 3 : 4;
  const int lift = song.root < 52 ? 12 : 0;
  auto intoRange = [](int midi, int low, int high) {
    while (midi > high)
      midi -= 12;
    while (midi < low)
      midi += 12;
    return midi;
  };
  auto play = [&](const char *voice, const Instrument &in, int midi, int steps, double at,
                  double level) {
    const double seconds = steps * step * 0.92;
    const std::string key =
        std::string(voice) + ":" + std::to_string(midi) + ":" + std::to_string(steps);
    mixer.add(
        key, [&] { return noteLayers(in, midi, seconds, rate); }, seconds + in.release + 0.02, at,
        humanise(level));
  };
  // The pad's three notes sound as one.
  auto playChord = [&](int degree, int steps, double at) {
    const double seconds = steps * step * 0.92;
    mixer.add(
        "pad:" + std::to_string(degree) + ":" + std::to_string(steps),
        [&] {
          std::vector<Layer> layers;
          for (int k : {0, 2, 4})
            for (const Layer &l :
                 noteLayers(song.pad, scaleNote(song, degree + k) + lift, seconds, rate))
              layers.push_back(l);
          return layers;
        },
        seconds + song.pad.release + 0.02, at, humanise(1.0));
  };
  auto hit = [&](Drum drum, double at, double level) {
    const std::string key =
        "drum:" + std::to_string(int(drum)) + ":" + std::to_string(randomBelow(3));
    mixer.add(
        key, [&] { return drumLayers(drum); }, drumLength(drum), at, humanise(level));
  };

  int barAt = 0;
  for (const Section &section : song.form) {
    const std::vector<int> &chords = song.progressions[section.chords];
    for (int b = 0; b < section.bars; ++b) {
      const int bar = barAt + b;
      const double t0 = bar * stepsPerBar * step;
      const int chord = chords[size_t(b) % chords.size()];
      if (section.pad)
        playChord(chord, stepsPerBar, t0);
      if (section.bass)
        for (int st = 0; st < stepsPerBar; ++st) {
          const char c = song.bassPattern[st];
          if (c == '.')
            continue;
          const int degree = chord + (c == 'f' ? fifth : c == 'o' ? n : 0);
          int len = 1;
          while (st + len < stepsPerBar && song.bassPattern[st + len] == '.')
            ++len;
          play("bass", song.bass, intoRange(scaleNote(song, degree), 33, 52) + (c == 'o' ? 12 : 0),
               len, t0 + st * step, 1.0);
        }
      if (section.arp) {
        const int order[] = {0, 2, 4, n, 4, 2};
        for (int st = 0, k = bar * 3; st < stepsPerBar; st += song.arpSteps, ++k)
          play("arp", song.arp, scaleNote(song, chord + n + order[k % 6]) + lift, song.arpSteps,
               t0 + st * step, st % 4 == 0 ? 1.0 : 0.75);
      }
      if (section.drums > 0)
        for (const DrumLine &line : song.drums) {
          const char *pattern = section.drums == 2 ? line.full : line.light;
          for (int st = 0; st < stepsPerBar && pattern[st]; ++st)
            if (pattern[st] == 'x' || pattern[st] == 'o')
              hit(line.drum, t0 + st * step, pattern[st] == 'x' ? 1.0 : 0.5);
        }
    }
    if (section.tune) {
      const std::vector<Note> &tune = tunes[section.tune == 'A' ? 0 : 1];
      const Instrument &voice = section.lead2 ? song.lead2 : song.lead;
      const Instrument &other = section.lead2 ? song.lead : song.lead2;
      const char *name = section.lead2 ? "lead2" : "lead";
      const char *otherName = section.lead2 ? "lead" : "lead2";
      for (int repeat = 0; repeat * 8 < section.bars; ++repeat)
        for (const Note &note : tune) {
          const double at = (barAt + repeat * 8) * stepsPerBar * step + note.step * step;
          const int midi = scaleNote(song, note.degree) + lift + 12 * section.octave;
          play(name, voice, midi, note.steps, at, 1.0);
          if (section.counter && note.step % 4 == 0)
            play(otherName, other, scaleNote(song, note.degree - 2) + lift - 12,
                 std::max(note.steps, 4), at, 0.6);
        }
    }
    barAt += section.bars;
  }
  if (!song.loop) {
    const int home = song.progressions[0][0];
    const double t = bars * stepsPerBar * step;
    const int steps = int(ring / step);
    playChord(home, steps, t);
    play("bass", song.bass, intoRange(scaleNote(song, home), 33, 52), steps, t, 1.0);
  }
  return mixer.finish();
}

} // namespace

void writeMusicContent(Content &content) {
  // The performances use the game's one random generator, so they run one
  // after the other; the encoding, the larger part of the work, runs on
  // every core.
  std::vector<std::pair<std::string, std::future<std::string>>> files;
  for (const Song &song : songs()) {
    std::vector<float> samples = perform(song);
    const int rate = song.loop ? kLoopRate : kRate;
    files.emplace_back(song.file,
                       std::async(std::launch::async, [samples = std::move(samples), rate] {
                         return oggVorbisFile(samples, rate, kQuality);
                       }));
  }
  for (auto &file : files)
    content.writeFile("sounds/" + file.first, file.second.get());
}

} // namespace contentgen
