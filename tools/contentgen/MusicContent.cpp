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
#include <memory>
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
  char tune; // 'A', 'B', 'C' (A's opening carried on anew), 0 for none
  int bars;
  int chords;   // 0, 1 or 2: which progression; 3: the key's chord alone
  bool lead2;   // the tune on the second lead
  int octave;   // the tune's shift in octaves
  bool counter; // the other lead a third below
  bool arp, pad, bass;
  int drums; // 0 none, 1 light, 2 full
};

// A stretch of a track with its own key, mode, pace, metre, tunes and
// arrangement, so the track goes on for minutes without coming round to
// the same music.
struct Movement {
  int key; // semitones above the song's root
  std::vector<int> scale;
  double pace;                      // times the song's tempo
  int beats;                        // a bar
  std::vector<int> progressions[3]; // a scale degree a bar
  int arpSteps;                     // steps between arpeggio notes
  // A step list like the drums': "x" the root, "f" the fifth, "o" the octave.
  const char *bassPattern;
  int figure; // which arpeggio figure
  std::vector<Section> form;
};

struct Song {
  const char *file;
  uint32_t seed;
  double bpm;
  int root; // MIDI note of the first movement's key
  Instrument lead, lead2, arp, pad, bass;
  std::vector<DrumLine> drums; // a 3/4 bar plays the first 12 steps
  std::vector<Movement> movements;
  bool loop;
};

// A movement's form: an opening on the key's chord, three tunes over its
// three progressions, and a close on the key's chord again; `style` turns the voices and the
// arrangement round, so neighbouring movements sound unlike.
std::vector<Section> movementForm(int style) {
  const bool second = style % 2 == 1; // the tune's first voice
  return {
      {0, 4, 3, false, 0, false, true, style != 1, style != 3, style == 2 ? 0 : 1},
      {'A', 8, 0, second, style == 3 ? 1 : 0, false, style >= 2, true, true, 1},
      {'B', 8, 1, !second, style == 0 ? 1 : 0, false, true, style % 2 == 0, true, 2},
      {'C', 8, 2, second, 0, true, style != 2, true, true, style == 1 ? 1 : 2},
      {0, 2, 3, false, 0, false, style % 2 == 0, true, true, 0},
  };
}

Movement movement(int key, std::vector<int> scale, double pace, int beats,
                  std::vector<std::vector<int>> progressions, int arpSteps, const char *bassPattern,
                  int style) {
  Movement m;
  m.key = key;
  m.scale = std::move(scale);
  m.pace = pace;
  m.beats = beats;
  for (size_t i = 0; i < 3; ++i)
    m.progressions[i] = progressions[i];
  m.arpSteps = arpSteps;
  m.bassPattern = bassPattern;
  m.figure = style;
  m.form = movementForm(style);
  return m;
}

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kLydian = {0, 2, 4, 6, 7, 9, 11};
const std::vector<int> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};
const std::vector<int> kDoubleHarmonic = {0, 1, 4, 5, 7, 8, 11};
const std::vector<int> kMinorPentatonic = {0, 3, 5, 7, 10};
const std::vector<int> kMajorPentatonic = {0, 2, 4, 7, 9};
const std::vector<int> kEgyptianPentatonic = {0, 2, 5, 7, 10};
const std::vector<int> kInScale = {0, 1, 5, 7, 8};
const std::vector<int> kYoScale = {0, 2, 5, 7, 9};
const std::vector<int> kRyukyu = {0, 4, 5, 7, 11};

Song songIn(const char *file, uint32_t seed, double bpm, int root) {
  Song s;
  s.file = file;
  s.seed = seed;
  s.bpm = bpm;
  s.root = root;
  s.loop = false;
  return s;
}

std::vector<Song> songs() {
  std::vector<Song> all;
  {
    // The menu: slow and gentle, joined end to start.
    Song s = songIn("alwaysloop.ogg", 101, 84, 58);
    s.lead = {Sine, 0.02, 0.5, 0.4, 0.3, 0, 0, 0.32, 5, 0.004, Sine, 2, 0.12};
    s.lead2 = {Tri, 0.005, 0.35, 0.2, 0.3, 5, 1.5, 0.26};
    s.arp = {Tri, 0.004, 0.2, 0.0, 0.2, 4, 1.2, 0.14};
    s.pad = {Saw, 0.8, 0, 1, 0.8, 1.6, 1.6, 0.07, 0, 0, Saw, 1.006, 0.8};
    s.bass = {Sine, 0.01, 0.4, 0.5, 0.2, 0, 0, 0.35, 0, 0, Tri, 2, 0.15};
    Movement m = movement(0, kMajor, 1.0, 4, {{0, 5, 3, 4}, {3, 4, 5, 4}, {0, 3, 4, 0}}, 4,
                          "x.......f.......", 0);
    m.form = {{'A', 8, 0, false, 0, false, true, true, true, 0},
              {'B', 8, 1, true, 0, false, true, true, true, 0}};
    s.movements = {m};
    s.loop = true;
    all.push_back(s);
  }
  // The level tracks: each era's instruments and drums through four
  // movements (three for the slow one) of four minutes and more in all.
  {
    // "redcat", the future: arpeggiated synthesisers over electric drums.
    Song s = songIn("a.ogg", 201, 122, 45);
    s.lead = {Square, 0.01, 0.4, 0.5, 0.15, 3, 1.6, 0.22, 5.5, 0.006};
    s.lead2 = {Saw, 0.03, 0.5, 0.6, 0.2, 2.2, 1.4, 0.2, 5, 0.005, Saw, 1.005, 0.7};
    s.arp = {Square, 0.002, 0.1, 0.0, 0.08, 7, 1.3, 0.13};
    s.pad = {Saw, 0.6, 0, 1, 0.6, 1.8, 1.8, 0.06, 0, 0, Saw, 1.007, 0.9};
    s.bass = {Saw, 0.004, 0.15, 0.3, 0.08, 5, 1.0, 0.3};
    s.drums = {{Kick, "x.......x.......", "x.....x...x....."},
               {Clap, "................", "....x.......x..."},
               {Hat, "..o...o...o...o.", "o.o.o.o.o.o.o.oo"}};
    s.movements = {
        movement(0, kMinor, 1.0, 4, {{0, 5, 2, 6}, {3, 0, 4, 4}, {5, 3, 0, 6}}, 1,
                 "x.x.x.x.x.x.o.x.", 0),
        movement(5, kDorian, 0.9, 4, {{0, 3, 0, 4}, {6, 5, 3, 4}, {1, 3, 4, 0}}, 2,
                 "x...x.o.x...x.o.", 1),
        movement(-2, kHarmonicMinor, 1.08, 4, {{0, 3, 4, 0}, {5, 1, 4, 4}, {3, 5, 4, 0}}, 1,
                 "x..x..x.x..x..x.", 2),
        movement(3, kPhrygian, 0.84, 4, {{0, 1, 0, 6}, {5, 6, 1, 0}, {3, 1, 6, 0}}, 2,
                 "x.......x.x.....", 3),
    };
    all.push_back(s);
  }
  {
    // "meditation", old Japan: a bamboo flute and a plucked zither over
    // big drums, in the old scales.
    Song s = songIn("b.ogg", 202, 78, 57);
    s.lead = {Sine, 0.12, 0.6, 0.6, 0.25, 0, 0, 0.33, 4.5, 0.014, Sine, 2, 0.06, 0.22};
    s.lead2 = {Tri, 0.003, 0.35, 0.05, 0.3, 6, 1.5, 0.3, 0, 0, Sine, 2, 0.2};
    s.arp = {Tri, 0.003, 0.25, 0.0, 0.25, 6, 1.5, 0.16, 0, 0, Sine, 2, 0.2};
    s.pad = {Sine, 1.2, 0, 1, 1.0, 0, 0, 0.07, 0, 0, Tri, 2, 0.3};
    s.bass = {Sine, 0.01, 0.5, 0.3, 0.2, 0, 0, 0.3};
    s.drums = {{TomLow, "x...............", "x.......x.....o."},
               {Rim, "............x...", "....x.......x.x."}};
    s.movements = {
        movement(0, kInScale, 1.0, 4, {{0, 0, 3, 4}, {2, 3, 1, 0}, {0, 4, 3, 0}}, 2,
                 "x...............", 0),
        movement(-4, kYoScale, 1.15, 3, {{0, 3, 2, 0}, {1, 3, 4, 0}, {3, 2, 1, 0}}, 2,
                 "x.......f...", 1),
        movement(3, kRyukyu, 0.9, 4, {{0, 3, 1, 0}, {4, 3, 0, 0}, {1, 0, 3, 4}}, 4,
                 "x.......x.......", 3),
    };
    all.push_back(s);
  }
  {
    // "sparky", the laboratory: bells and plucks over soft electronic drums,
    // bright and curious.
    Song s = songIn("d.ogg", 203, 108, 60);
    s.lead = {Sine, 0.004, 0.45, 0.15, 0.3, 0, 0, 0.3, 0, 0, Sine, 2.76, 0.18};
    s.lead2 = {Square, 0.004, 0.25, 0.3, 0.15, 4, 1.5, 0.22};
    s.arp = {Tri, 0.002, 0.08, 0.0, 0.06, 0, 0, 0.14};
    s.pad = {Saw, 0.5, 0, 1, 0.5, 2.2, 2.2, 0.05, 0, 0, Tri, 2, 0.4};
    s.bass = {Sine, 0.006, 0.3, 0.5, 0.1, 0, 0, 0.34, 0, 0, Tri, 2, 0.25};
    s.drums = {{Kick, "x.......x.......", "x...x...x...x..."},
               {Hat, "....o.......o...", "..o...o...o...o."},
               {Rim, "............x...", "....x.......x..."}};
    s.movements = {
        movement(0, kLydian, 1.0, 4, {{0, 5, 3, 4}, {3, 4, 2, 5}, {5, 3, 0, 4}}, 2,
                 "x...x...f...x...", 0),
        movement(-3, kMixolydian, 0.88, 3, {{0, 6, 3, 0}, {4, 3, 6, 0}, {5, 6, 0, 0}}, 2,
                 "x...f...o...", 1),
        movement(4, kMajor, 1.1, 4, {{0, 3, 1, 4}, {5, 2, 3, 4}, {3, 4, 5, 0}}, 1,
                 "x.....x.x...f...", 2),
        movement(2, kDorian, 0.92, 4, {{0, 3, 0, 3}, {6, 3, 4, 0}, {2, 3, 6, 0}}, 2,
                 "x.......f.....o.", 3),
    };
    all.push_back(s);
  }
  {
    // "2oclock", old Egypt: a reed flute and a lute over a drone, hand
    // drums and finger cymbals.
    Song s = songIn("e.ogg", 204, 100, 52);
    s.lead = {Sine, 0.07, 0.5, 0.6, 0.2, 0, 0, 0.3, 5.5, 0.012, Sine, 2, 0.08, 0.18};
    s.lead2 = {Saw, 0.003, 0.18, 0.1, 0.15, 6, 1.2, 0.24};
    s.arp = {Tri, 0.002, 0.12, 0.0, 0.1, 5, 1.5, 0.14};
    s.pad = {Saw, 1.0, 0, 1, 0.8, 1.3, 1.3, 0.06, 0, 0, Sine, 1.5, 0.6};
    s.bass = {Tri, 0.005, 0.25, 0.2, 0.12, 0, 0, 0.34};
    s.drums = {{TomLow, "x.....x.........", "x.....x...x....."},
               {Rim, "....x.......x...", "...ox..o.o..x.o."},
               {Bell, "................", "x..............."}};
    s.movements = {
        movement(0, kPhrygianDominant, 1.0, 4, {{0, 0, 1, 0}, {6, 5, 1, 0}, {3, 1, 0, 0}}, 2,
                 "x.....x...x.....", 0),
        movement(5, kDoubleHarmonic, 0.85, 4, {{0, 1, 0, 4}, {3, 4, 1, 0}, {5, 4, 3, 1}}, 4,
                 "x.......x.......", 1),
        movement(-3, kEgyptianPentatonic, 1.12, 3, {{0, 2, 0, 3}, {3, 1, 2, 0}, {1, 3, 4, 0}}, 2,
                 "x.....x.....", 2),
        movement(2, kHarmonicMinor, 0.92, 4, {{0, 5, 4, 0}, {3, 4, 1, 0}, {5, 1, 4, 0}}, 2,
                 "x...x.....x.f...", 3),
    };
    all.push_back(s);
  }
  {
    // "boulangerie", Rome: horns and a lyre over a marching drum.
    Song s = songIn("f.ogg", 205, 112, 55);
    s.lead = {Saw, 0.06, 0.6, 0.7, 0.15, 2.6, 1.6, 0.2, 5, 0.004, Saw, 1.004, 0.6};
    s.lead2 = {Tri, 0.003, 0.3, 0.1, 0.25, 6, 1.6, 0.28, 0, 0, Sine, 2, 0.25};
    s.arp = {Tri, 0.003, 0.2, 0.0, 0.15, 6, 1.6, 0.14};
    s.pad = {Square, 0.3, 0, 1, 0.4, 1.6, 1.6, 0.06, 0, 0, Sine, 2, 0.4};
    s.bass = {Saw, 0.005, 0.2, 0.4, 0.1, 3, 1.2, 0.28};
    s.drums = {{Kick, "x.......x.......", "x.......x......."},
               {Snare, "....x.......x...", "....x.oo....x.ox"}};
    s.movements = {
        movement(0, kMajor, 1.0, 4, {{0, 3, 4, 0}, {5, 3, 1, 4}, {0, 5, 3, 4}}, 2,
                 "x.......f.......", 0),
        movement(-5, kDorian, 0.86, 3, {{0, 3, 0, 6}, {2, 3, 4, 0}, {5, 3, 6, 0}}, 4,
                 "x...f...f...", 1),
        movement(5, kMixolydian, 1.06, 4, {{0, 6, 3, 0}, {3, 4, 6, 0}, {1, 4, 6, 0}}, 2,
                 "x...f...x...f...", 2),
        movement(-3, kMinor, 0.9, 4, {{0, 5, 6, 0}, {3, 6, 4, 0}, {5, 2, 4, 4}}, 2,
                 "x.......x...f...", 3),
    };
    all.push_back(s);
  }
  {
    // "muito", the land of the dinosaurs: a bone flute and a log marimba
    // over a drone, toms and a shaker.
    Song s = songIn("g.ogg", 206, 92, 50);
    s.lead = {Sine, 0.06, 0.5, 0.6, 0.2, 0, 0, 0.3, 5, 0.01, Sine, 2, 0.05, 0.16};
    s.lead2 = {Tri, 0.002, 0.2, 0.0, 0.2, 4, 1.2, 0.3, 0, 0, Sine, 4, 0.1};
    s.arp = {Tri, 0.002, 0.15, 0.0, 0.15, 4, 1.2, 0.15};
    s.pad = {Saw, 1.2, 0, 1, 1.0, 1.2, 1.2, 0.07, 0, 0, Saw, 0.5, 0.5};
    s.bass = {Sine, 0.01, 0.4, 0.4, 0.2, 0, 0, 0.36};
    s.drums = {{TomLow, "x.........x.....", "x.....x...x....."},
               {TomHigh, "................", "....x.......x.o."},
               {Shaker, "..o...o...o...o.", "o.o.o.o.o.o.o.o."}};
    s.movements = {
        movement(0, kMinorPentatonic, 1.0, 4, {{0, 0, 3, 2}, {1, 0, 3, 4}, {0, 2, 3, 0}}, 4,
                 "x.........x.....", 0),
        movement(5, kMajorPentatonic, 1.12, 3, {{0, 3, 1, 0}, {2, 3, 4, 0}, {4, 3, 1, 0}}, 2,
                 "x.....f.....", 1),
        movement(-2, kDorian, 0.88, 4, {{0, 3, 0, 6}, {5, 3, 4, 0}, {2, 3, 6, 0}}, 2,
                 "x.......x.x.....", 2),
        movement(3, kEgyptianPentatonic, 1.04, 4, {{0, 3, 2, 0}, {4, 2, 3, 0}, {1, 3, 4, 0}}, 4,
                 "x.....x...x.....", 3),
    };
    all.push_back(s);
  }
  return all;
}

// A movement's key: its root and scale.
struct Key {
  int root;
  const std::vector<int> *scale;
};

// The scale's note at a degree, which may run past the octave either way.
int scaleNote(const Key &key, int degree) {
  const int size = int(key.scale->size());
  const int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
  return key.root + 12 * octave + (*key.scale)[size_t(degree - octave * size)];
}

struct Note {
  int step, steps; // start and length in sixteenths of a beat's quarter
  int degree;
};

int randomBelow(int n) { return n > 0 ? KRandom::next() % n : 0; }

// An eight-bar tune over a progression: a two-bar motif, the motif moved
// onto the next chords, a new two bars, and a close on the key note. Given
// an opening (another tune's motif), the tune starts with it, moved onto
// these chords, and goes on afresh.
std::vector<Note> makeTune(const Movement &m, const std::vector<int> &chords,
                           const std::vector<Note> *opening = nullptr, int openingChord = 0) {
  const int stepsPerBar = m.beats * 4;
  // Rhythms of a bar, on a 16-step grid (a 3/4 bar uses the first 12).
  static const char *const kRhythms[] = {"x...x...x.x.x...", "x.x.x...x...x...",
                                         "x.....x.x...x...", "x...x.x.x...x.x.",
                                         "x.......x...x...", "x..x..x.x...x..."};
  // Degrees run over the scale, whatever its size: n is an octave.
  const int n = int(m.scale.size());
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
  if (opening) {
    // On the same chord the motif goes up a third, so it is heard anew.
    const int shift = chords[0] != openingChord ? chords[0] - openingChord : 2;
    for (Note o : *opening)
      if (o.step < 2 * stepsPerBar) {
        o.degree = std::clamp(o.degree + shift, n - 4, 2 * n + 1);
        motif.push_back(o);
        degree = o.degree;
      }
    tune = motif;
    for (int b = 2; b < 4; ++b)
      for (const Note &x : bar(b, kRhythms[b == 2 ? r3 : r2]))
        tune.push_back(x);
  } else {
    for (int b = 0; b < 2; ++b)
      for (const Note &x : bar(b, kRhythms[b == 0 ? r1 : r2]))
        motif.push_back(x);
    tune = motif;
    // The motif again, shifted as the chords move.
    const int shift = chords[2 % chords.size()] - chords[0];
    for (Note x : motif) {
      x.step += 2 * stepsPerBar;
      x.degree = std::clamp(x.degree + shift, n - 4, 2 * n + 1);
      tune.push_back(x);
    }
  }
  for (int b = 4; b < 6; ++b)
    for (const Note &x : bar(b, kRhythms[b == 4 ? r3 : r1]))
      tune.push_back(x);
  for (const Note &x : bar(6, kRhythms[r2]))
    tune.push_back(x);
  tune.push_back({7 * stepsPerBar, stepsPerBar - 2, n}); // home
  // Each note lasts until the next, a half-bar at most.
  for (size_t i = 0; i + 1 < tune.size(); ++i)
    tune[i].steps = std::clamp(tune[i + 1].step - tune[i].step, 1, stepsPerBar / 2);
  return tune;
}

// Renders each different note once and remembers where its copies sound:
// a track has thousands of notes but only a few hundred different ones.
// The rendering uses the game's one random generator (the noises), so it
// runs on one thread; the mixing, which does not, may run on any.
class NoteMixer {
public:
  NoteMixer(double seconds, int rate, bool loop)
      : length_(size_t(std::lround(seconds * rate))), rate_(rate), loop_(loop) {}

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
    placed_.push_back(
        {&found->second, size_t(std::max(0L, std::lround(at * rate_))), float(level)});
  }

  // The track: every note mixed in, made as loud as every other track and
  // faded at the very end.
  std::vector<float> finish() const {
    std::vector<float> mix(length_, 0.0f);
    for (const Placed &p : placed_) {
      const std::vector<float> &note = *p.note;
      size_t from = p.from, done = 0;
      // A loop's notes that run past the end go on at the start.
      while (done < note.size() && from < mix.size()) {
        const size_t n = std::min(note.size() - done, mix.size() - from);
        float *out = mix.data() + from;
        const float *in = note.data() + done;
        for (size_t i = 0; i < n; ++i)
          out[i] += in[i] * p.level;
        done += n;
        from = 0;
        if (!loop_)
          break;
      }
    }
    double sum = 0;
    for (double v : mix)
      sum += v * v;
    const double rms = std::sqrt(sum / double(std::max<size_t>(1, mix.size())));
    double scale = rms > 0 ? std::pow(10.0, kTrackRms / 20) / rms : 1.0;
    double peak = 0;
    for (double v : mix)
      peak = std::max(peak, std::fabs(v));
    if (peak * scale > kCeiling)
      scale = kCeiling / peak;
    for (float &v : mix)
      v = float(v * scale);
    if (!loop_) {
      const size_t fade = std::min(mix.size(), size_t(rate_ / 10));
      for (size_t i = 0; i < fade; ++i)
        mix[mix.size() - 1 - i] *= float(i) / float(fade);
    }
    return mix;
  }

private:
  struct Placed {
    const std::vector<float> *note;
    size_t from;
    float level;
  };
  size_t length_;
  int rate_;
  bool loop_;
  std::map<std::string, std::vector<float>> cache_;
  std::vector<Placed> placed_;
};

// A little life in the playing: each note a touch louder or softer.
double humanise(double level) { return level * (0.88 + 0.0024 * randomBelow(100)); }

int intoRange(int midi, int low, int high) {
  while (midi > high)
    midi -= 12;
  while (midi < low)
    midi += 12;
  return midi;
}

// A movement's key near the song's own, so every voice keeps its range.
Key keyOf(const Song &song, const Movement &m) {
  return {intoRange(song.root + m.key, song.root - 5, song.root + 6), &m.scale};
}

double barSeconds(const Song &song, const Movement &m) {
  return m.beats * 60.0 / (song.bpm * m.pace);
}

// Plays the song's movements one after the other, each led into the next by
// a bar on the next key's dominant; the last ends on its key's chord.
std::unique_ptr<NoteMixer> perform(const Song &song) {
  KRandom::seed(song.seed);
  const double ring = song.loop ? 0.0 : 3.0; // the last chord rings on
  double length = ring;
  for (size_t i = 0; i < song.movements.size(); ++i) {
    int bars = 0;
    for (const Section &s : song.movements[i].form)
      bars += s.bars;
    if (i + 1 < song.movements.size())
      ++bars; // the bar leading on
    length += bars * barSeconds(song, song.movements[i]);
  }
  const int rate = song.loop ? kLoopRate : kRate;
  auto mixer = std::make_unique<NoteMixer>(length, rate, song.loop);

  auto play = [&](const char *voice, const Instrument &in, int midi, double seconds, double at,
                  double level) {
    const std::string key = std::string(voice) + ":" + std::to_string(midi) + ":" +
                            std::to_string(std::lround(seconds * 1000));
    mixer->add(
        key, [&] { return noteLayers(in, midi, seconds, rate); }, seconds + in.release + 0.02, at,
        humanise(level));
  };
  // A chord's notes on the pad sound as one.
  auto playChord = [&](const std::vector<int> &midis, double seconds, double at) {
    std::string key = "pad";
    for (int midi : midis)
      key += ":" + std::to_string(midi);
    key += ":" + std::to_string(std::lround(seconds * 1000));
    mixer->add(
        key,
        [&] {
          std::vector<Layer> layers;
          for (int midi : midis)
            for (const Layer &l : noteLayers(song.pad, midi, seconds, rate))
              layers.push_back(l);
          return layers;
        },
        seconds + song.pad.release + 0.02, at, humanise(1.0));
  };
  auto hit = [&](Drum drum, double at, double level) {
    const std::string key =
        "drum:" + std::to_string(int(drum)) + ":" + std::to_string(randomBelow(3));
    mixer->add(
        key, [&] { return drumLayers(drum); }, drumLength(drum), at, humanise(level));
  };

  double t = 0; // where the movement starts
  for (size_t mi = 0; mi < song.movements.size(); ++mi) {
    const Movement &m = song.movements[mi];
    const Key key = keyOf(song, m);
    const double step = barSeconds(song, m) / (m.beats * 4);
    const int stepsPerBar = m.beats * 4;
    // Where each voice sits: a bass in the second octave, pads and tunes
    // round the middle whatever the key.
    const int n = int(m.scale.size());
    const int fifth = n == 5 ? 3 : 4;
    const int lift = key.root < 52 ? 12 : 0;
    auto chordOf = [&](int degree) {
      std::vector<int> midis;
      for (int k : {0, 2, 4})
        midis.push_back(scaleNote(key, degree + k) + lift);
      return midis;
    };
    std::vector<Note> a = makeTune(m, m.progressions[0]);
    std::vector<Note> b = makeTune(m, m.progressions[1]);
    std::vector<Note> c = makeTune(m, m.progressions[2], &a, m.progressions[0][0]);
    static const int kFigures[4][6] = {
        {0, 2, 4, 7, 4, 2}, {0, 4, 2, 7, 2, 4}, {7, 4, 2, 0, 2, 4}, {0, 2, 4, 9, 7, 4}};
    const int *figure = kFigures[m.figure % 4];
    auto figureDegree = [&](int k) {
      const int f = figure[k % 6];
      return f == 7 ? n : f == 9 ? n + 2 : f; // 7: the octave, 9: the tenth
    };

    int barAt = 0;
    for (const Section &section : m.form) {
      const std::vector<int> home = {m.progressions[0][0]};
      const std::vector<int> &chords = section.chords < 3 ? m.progressions[section.chords] : home;
      for (int bi = 0; bi < section.bars; ++bi) {
        const int bar = barAt + bi;
        const double t0 = t + bar * stepsPerBar * step;
        const int chord = chords[size_t(bi) % chords.size()];
        if (section.pad)
          playChord(chordOf(chord), stepsPerBar * step * 0.92, t0);
        if (section.bass)
          for (int st = 0; st < stepsPerBar; ++st) {
            const char ch = m.bassPattern[st];
            if (ch == '.')
              continue;
            const int degree = chord + (ch == 'f' ? fifth : ch == 'o' ? n : 0);
            int len = 1;
            while (st + len < stepsPerBar && m.bassPattern[st + len] == '.')
              ++len;
            play("bass", song.bass,
                 intoRange(scaleNote(key, degree), 33, 52) + (ch == 'o' ? 12 : 0),
                 len * step * 0.92, t0 + st * step, 1.0);
          }
        if (section.arp)
          for (int st = 0, k = bar * 3; st < stepsPerBar; st += m.arpSteps, ++k)
            play("arp", song.arp, scaleNote(key, chord + n + figureDegree(k)) + lift,
                 m.arpSteps * step * 0.92, t0 + st * step, st % 4 == 0 ? 1.0 : 0.75);
        if (section.drums > 0)
          for (const DrumLine &line : song.drums) {
            const char *pattern = section.drums == 2 ? line.full : line.light;
            for (int st = 0; st < stepsPerBar && pattern[st]; ++st)
              if (pattern[st] == 'x' || pattern[st] == 'o')
                hit(line.drum, t0 + st * step, pattern[st] == 'x' ? 1.0 : 0.5);
          }
      }
      if (section.tune) {
        const std::vector<Note> &tune = section.tune == 'A' ? a : section.tune == 'B' ? b : c;
        const Instrument &voice = section.lead2 ? song.lead2 : song.lead;
        const Instrument &other = section.lead2 ? song.lead : song.lead2;
        const char *name = section.lead2 ? "lead2" : "lead";
        const char *otherName = section.lead2 ? "lead" : "lead2";
        for (int repeat = 0; repeat * 8 < section.bars; ++repeat)
          for (const Note &note : tune) {
            const double at = t + ((barAt + repeat * 8) * stepsPerBar + note.step) * step;
            const int midi = scaleNote(key, note.degree) + lift + 12 * section.octave;
            play(name, voice, midi, note.steps * step * 0.92, at, 1.0);
            if (section.counter && note.step % 4 == 0)
              play(otherName, other, scaleNote(key, note.degree - 2) + lift - 12,
                   std::max(note.steps, 4) * step * 0.92, at, 0.6);
          }
      }
      barAt += section.bars;
    }
    t += barAt * stepsPerBar * step;
    if (mi + 1 < song.movements.size()) {
      // A bar on the next key's dominant leads into it, whatever its pace.
      const Key next = keyOf(song, song.movements[mi + 1]);
      const int nextLift = next.root < 52 ? 12 : 0;
      const int dominant = next.root + 7;
      const double bar = stepsPerBar * step;
      playChord({intoRange(dominant + nextLift, 55, 66), intoRange(dominant + 4 + nextLift, 59, 70),
                 intoRange(dominant + 7 + nextLift, 62, 73)},
                bar * 0.96, t);
      play("bass", song.bass, intoRange(dominant, 33, 52), bar * 0.96, t, 1.0);
      for (int k = 0; k < 4; ++k)
        play("arp", song.arp,
             intoRange(dominant + nextLift + (k == 3 ? 4 : 0), 60, 72) + 12 * (k / 2),
             bar / 4 * 0.92, t + k * bar / 4, 0.8);
      t += bar;
    } else if (!song.loop) {
      const int home = m.progressions[0][0];
      playChord(chordOf(home), ring, t);
      play("bass", song.bass, intoRange(scaleNote(key, home), 33, 52), ring, t, 1.0);
    }
  }
  return mixer;
}

} // namespace

void writeMusicContent(Content &content) {
  // The performances use the game's one random generator, so they run one
  // after the other; the mixing and the encoding, the larger part of the
  // work, run on every core.
  std::vector<std::pair<std::string, std::future<std::string>>> files;
  for (const Song &song : songs()) {
    std::shared_ptr<NoteMixer> mixer = perform(song);
    const int rate = song.loop ? kLoopRate : kRate;
    files.emplace_back(song.file, std::async(std::launch::async, [mixer, rate] {
                         return oggVorbisFile(mixer->finish(), rate, kQuality);
                       }));
  }
  for (auto &file : files)
    content.writeFile("sounds/" + file.first, file.second.get());
}

} // namespace contentgen
